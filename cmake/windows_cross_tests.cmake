# The cross build's tests (cmake/windows_cross.cmake): GoogleTest from Debian's source, built
# with the same compiler, and one CTest test per executable, run under Wine through
# CMAKE_CROSSCOMPILING_EMULATOR, each in a fresh Wine prefix of its own.
set(QM_GTEST_SOURCE /usr/src/googletest/googletest CACHE PATH "GoogleTest's source (Debian package googletest)")
if(NOT EXISTS ${QM_GTEST_SOURCE}/src/gtest-all.cc)
  message(FATAL_ERROR "GoogleTest's source is not at ${QM_GTEST_SOURCE}: install googletest")
endif()
add_library(qm_gtest STATIC ${QM_GTEST_SOURCE}/src/gtest-all.cc)
target_include_directories(qm_gtest SYSTEM PUBLIC ${QM_GTEST_SOURCE}/include PRIVATE ${QM_GTEST_SOURCE})
target_link_libraries(qm_gtest PUBLIC Threads::Threads)
# Built unoptimised: optimising GoogleTest's templates would take most of this build's time.
target_compile_options(qm_gtest PRIVATE -O0)
add_library(qm_gtest_main STATIC ${QM_GTEST_SOURCE}/src/gtest_main.cc)
target_link_libraries(qm_gtest_main PUBLIC qm_gtest)

# The program the tests run, as a Windows path: Wine's drive Z: is the root of the file system.
set(QM_WINDOWS_CLI_PATH "Z:$<TARGET_FILE:quillmore-cli>")

set(QM_TESTS ${PROJECT_SOURCE_DIR}/tests)
add_library(qm_test_support STATIC ${QM_TESTS}/support/recording_host.cpp ${QM_TESTS}/support/temp_dir.cpp
  ${QM_TESTS}/support/cli_run_windows.cpp ${QM_TESTS}/support/fifo_windows.cpp ${QM_TESTS}/support/small_disk_windows.cpp)
target_link_libraries(qm_test_support PUBLIC qm_tools qm_gtest PRIVATE qm_warnings)
target_compile_definitions(qm_test_support PRIVATE QM_CLI_PATH="${QM_WINDOWS_CLI_PATH}")

# qm_add_windows_tests(NAME [EXCLUDE gtest-pattern] SOURCES file...): one test executable, run
# as one CTest test, without the cases EXCLUDE names.
function(qm_add_windows_tests name)
  cmake_parse_arguments(PARSE_ARGV 1 QM "" "EXCLUDE" "SOURCES")
  add_executable(${name} ${QM_SOURCES} ${QM_MANIFEST})
  target_link_libraries(${name} PRIVATE qm_test_support qm_gtest_main qm_warnings)
  target_compile_options(${name} PRIVATE -O0)
  # GoogleTest and the standard headers every test file reads, parsed once for all the
  # executables (they share their flags).
  if(QM_WINDOWS_PCH)
    target_precompile_headers(${name} REUSE_FROM ${QM_WINDOWS_PCH})
  else()
    target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <filesystem> <functional> <string> <vector>)
    set(QM_WINDOWS_PCH ${name} PARENT_SCOPE)
  endif()
  target_compile_definitions(${name} PRIVATE QM_CLI_PATH="${QM_WINDOWS_CLI_PATH}")
  add_dependencies(${name} quillmore-cli)
  set(filter)
  if(QM_EXCLUDE)
    set(filter --gtest_filter=-${QM_EXCLUDE})
  endif()
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1 ${filter})
  set_tests_properties(${name} PROPERTIES TIMEOUT 150 LABELS windows)
endfunction()

qm_add_windows_tests(qm_windows_platform_tests SOURCES
  ${QM_TESTS}/platform/os/file_descriptor_test.cpp
  ${QM_TESTS}/platform/os/file_error_test.cpp
  ${QM_TESTS}/platform/os/file_writer_test.cpp
  ${QM_TESTS}/platform/os/files_test.cpp
  ${QM_TESTS}/platform/os/job_pool_test.cpp
  ${QM_TESTS}/platform/os/tree_copy_test.cpp
  ${QM_TESTS}/platform/os/wide_text_windows_test.cpp
  ${QM_TESTS}/platform/text/line_reader_test.cpp
  ${QM_TESTS}/platform/text/utf8_test.cpp)
# organizer_faults_test.cpp is not built: each of its cases needs a tmpfs mount, signals or
# posix_spawn. Ten thousand entries take Wine's file calls over 90 s (each name looked up case-insensitively
# by reading the folder): the case is built but not run here (README.md, Windows).
qm_add_windows_tests(qm_windows_folder_tests EXCLUDE OrganizerHostile.TenThousandEntriesAllLand SOURCES
  ${QM_TESTS}/tools/folder/backup_faults_test.cpp
  ${QM_TESTS}/tools/folder/backup_test.cpp
  ${QM_TESTS}/tools/folder/organizer_hostile_test.cpp
  ${QM_TESTS}/tools/folder/organizer_test.cpp)
qm_add_windows_tests(qm_windows_cli_tests SOURCES
  ${QM_TESTS}/cli/cli_backup_test.cpp
  ${QM_TESTS}/cli/cli_folder_names_test.cpp
  ${QM_TESTS}/cli/cli_organize_test.cpp)
