# The Debian package, built by `cpack` (or the `package` target) from the install rules.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillmore)
set(CPACK_PACKAGE_VENDOR "The Quillmore developers")
set(CPACK_PACKAGE_CONTACT "The Quillmore developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "six everyday file and text jobs in one window")
set(CPACK_PACKAGE_DESCRIPTION
    "Quillmore backs up and organizes folders, deletes a string from .txt and .docx files, reads the text of images (OCR), sorts text documents by keyword and saves news articles as text, each on a page of one Qt window. quillmore-cli runs the same jobs headless.")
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
