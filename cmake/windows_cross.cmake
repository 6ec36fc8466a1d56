# The Windows cross build (the windows-cross preset, MinGW-w64): the os/ part of platform/, the
# parts of text/ that need only ICU's header macros, the folder tools, a quillmore-cli.exe with
# those tools, and their tests, which CTest runs under Wine. Left out, for want of a Windows
# build of their libraries here: the rest of text/ (ICU's library), formats/ (libzip, Gumbo,
# pugixml, ICU), imaging/ and net/, the text and capture tools, and the GUI (Qt).
if(NOT WIN32 OR NOT CMAKE_CROSSCOMPILING)
  message(FATAL_ERROR "QM_WINDOWS_CROSS needs the MinGW-w64 toolchain (the windows-cross preset)")
endif()
enable_language(RC)
set(THREADS_PREFER_PTHREAD_FLAG ON)
find_package(Threads REQUIRED)
configure_file(version.h.in ${CMAKE_BINARY_DIR}/generated/version.h @ONLY)

# ICU's headers, and nothing else of the system's include folder: utf8.cpp uses only their macros.
find_path(QM_ICU_INCLUDE_DIR unicode/utf8.h PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH
          REQUIRED)
set(QM_ICU_HEADERS ${CMAKE_BINARY_DIR}/icu_headers)
file(MAKE_DIRECTORY ${QM_ICU_HEADERS})
file(CREATE_LINK ${QM_ICU_INCLUDE_DIR}/unicode ${QM_ICU_HEADERS}/unicode SYMBOLIC)

# The manifest every executable carries: the UTF-8 code page and long paths.
set(QM_MANIFEST ${PROJECT_SOURCE_DIR}/assets/windows/manifest.rc)

set(QM_PLATFORM ${PROJECT_SOURCE_DIR}/platform)
add_library(qm_platform STATIC
  ${QM_PLATFORM}/os/child_process_windows.cpp
  ${QM_PLATFORM}/os/console.cpp
  ${QM_PLATFORM}/os/console_windows.cpp
  ${QM_PLATFORM}/os/disk_usage.cpp
  ${QM_PLATFORM}/os/disk_usage_windows.cpp
  ${QM_PLATFORM}/os/entry_identity.cpp
  ${QM_PLATFORM}/os/entry_identity_windows.cpp
  ${QM_PLATFORM}/os/executable_path_windows.cpp
  ${QM_PLATFORM}/os/file_copy_windows.cpp
  ${QM_PLATFORM}/os/file_descriptor.cpp
  ${QM_PLATFORM}/os/file_descriptor_windows.cpp
  ${QM_PLATFORM}/os/file_error.cpp
  ${QM_PLATFORM}/os/file_reader.cpp
  ${QM_PLATFORM}/os/file_writer.cpp
  ${QM_PLATFORM}/os/files.cpp
  ${QM_PLATFORM}/os/files_windows.cpp
  ${QM_PLATFORM}/os/folder_entries_windows.cpp
  ${QM_PLATFORM}/os/font_config_windows.cpp
  ${QM_PLATFORM}/os/interrupt_windows.cpp
  ${QM_PLATFORM}/os/job_pool.cpp
  ${QM_PLATFORM}/os/move_by_copy.cpp
  ${QM_PLATFORM}/os/move_journal.cpp
  ${QM_PLATFORM}/os/move_journal_windows.cpp
  ${QM_PLATFORM}/os/move_record_windows.cpp
  ${QM_PLATFORM}/os/open_folder_windows.cpp
  ${QM_PLATFORM}/os/physical_memory_windows.cpp
  ${QM_PLATFORM}/os/private_folder.cpp
  ${QM_PLATFORM}/os/private_folder_windows.cpp
  ${QM_PLATFORM}/os/processors.cpp
  ${QM_PLATFORM}/os/processors_windows.cpp
  ${QM_PLATFORM}/os/replacing_file.cpp
  ${QM_PLATFORM}/os/shared_module_windows.cpp
  ${QM_PLATFORM}/os/shipped_file.cpp
  ${QM_PLATFORM}/os/terminal_windows.cpp
  ${QM_PLATFORM}/os/tree_copy.cpp
  ${QM_PLATFORM}/os/utf8_path_windows.cpp
  ${QM_PLATFORM}/os/wide_text_windows.cpp
  ${QM_PLATFORM}/text/line_reader.cpp
  ${QM_PLATFORM}/text/needle_set.cpp
  ${QM_PLATFORM}/text/utf8.cpp)
target_include_directories(qm_platform PUBLIC ${PROJECT_SOURCE_DIR})
target_include_directories(qm_platform SYSTEM PRIVATE ${QM_ICU_HEADERS})
target_compile_definitions(qm_platform PRIVATE WIN32_LEAN_AND_MEAN NOMINMAX)
target_link_libraries(qm_platform PUBLIC Threads::Threads PRIVATE qm_warnings)

add_library(qm_tools STATIC tools/run_failures.cpp tools/run_journal.cpp tools/folder/backup.cpp tools/folder/human_size.cpp
  tools/folder/organizer.cpp tools/undo/undo.cpp)
target_link_libraries(qm_tools PUBLIC qm_platform PRIVATE qm_warnings)

# Arguments arrive as UTF-16 through wmain (-municode).
add_executable(quillmore-cli cli/cli_windows.cpp cli/cli_command.cpp cli/cli_host.cpp ${QM_MANIFEST})
target_include_directories(quillmore-cli PRIVATE ${CMAKE_BINARY_DIR}/generated)
target_link_options(quillmore-cli PRIVATE -municode)
target_link_libraries(quillmore-cli PRIVATE qm_tools qm_warnings)
set_target_properties(quillmore-cli PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

if(QM_BUILD_TESTS)
  enable_testing()
  include(cmake/windows_cross_tests.cmake)
endif()
