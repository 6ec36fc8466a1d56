# The Debian package, built by `cpack` (or the `package` target) from the install rules.
# Its changelog, copyright file and manual pages are made and installed here, so that the
# package is lintian-clean (scripts/package_test.sh checks that).
set(QM_PACKAGE_MAINTAINER "The Quillmore developers <quillmore@users.noreply.github.com>"
    CACHE STRING "The package's Maintainer, as Name <address>")
# The date of this version, shown in the manual pages.
set(QM_RELEASE_DATE "December 2026")

# The newest entry of the changelog is this version: a release changes both.
file(STRINGS assets/debian/changelog qm_changelog_head LIMIT_COUNT 1)
if(NOT qm_changelog_head MATCHES "^quillmore \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "assets/debian/changelog starts with '${qm_changelog_head}', not with version ${PROJECT_VERSION}")
endif()

# Manual pages and changelog as Debian wants them: compressed with gzip -9n (no name, no time).
configure_file(docs/man/quillmore.1.in ${CMAKE_BINARY_DIR}/man/quillmore.1 @ONLY)
configure_file(docs/man/quillmore-cli.1.in ${CMAKE_BINARY_DIR}/man/quillmore-cli.1 @ONLY)
set(qm_compressed)
foreach(source IN ITEMS ${CMAKE_BINARY_DIR}/man/quillmore.1 ${CMAKE_BINARY_DIR}/man/quillmore-cli.1
                        ${PROJECT_SOURCE_DIR}/assets/debian/changelog)
  get_filename_component(name ${source} NAME)
  set(compressed ${CMAKE_BINARY_DIR}/compressed/${name}.gz)
  add_custom_command(OUTPUT ${compressed} DEPENDS ${source}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/compressed
                     COMMAND gzip -9n -c ${source} > ${compressed} VERBATIM)
  list(APPEND qm_compressed ${compressed})
endforeach()
add_custom_target(qm_package_docs ALL DEPENDS ${qm_compressed})
install(FILES ${CMAKE_BINARY_DIR}/compressed/quillmore.1.gz ${CMAKE_BINARY_DIR}/compressed/quillmore-cli.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The version has no Debian revision: the project is its own upstream, a native package, whose
# changelog Debian names changelog.gz.
install(FILES ${CMAKE_BINARY_DIR}/compressed/changelog.gz assets/debian/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quillmore)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillmore)
set(CPACK_PACKAGE_VENDOR "The Quillmore developers")
set(CPACK_PACKAGE_CONTACT "${QM_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "six everyday file and text jobs in one window")
# Lines of at most 79 characters (the control file indents them by one), none starting with a dot.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
       "Quillmore backs up and organizes folders, deletes a string from .txt"
       "and .docx files, reads the text of images (OCR), sorts text documents by"
       "keyword and saves news articles as text, each on a page of one Qt window."
       "quillmore-cli runs the same jobs headless.")
set(CPACK_INSTALL_PREFIX /usr)
# Install through DESTDIR so the install rules see the package's own prefix (the desktop entry's Path=).
set(CPACK_SET_DESTDIR ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# Library dependencies come from dpkg-shlibdeps; the OCR engine's English data is read at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "tesseract-ocr-eng")
include(CPack)
