# What `cmake --install` puts where: both programs, the banner in the data folder the desktop
# entry starts the GUI in, the desktop entry, the icon and the AppStream metainfo.
include(GNUInstallDirs)

set(QM_DESKTOP_ID io.github.quillmore.Quillmore)

install(TARGETS quillmore quillmore-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The capture module, where the programs look for it (tools/CMakeLists.txt).
install(TARGETS quillmore-capture LIBRARY DESTINATION ${QM_CAPTURE_MODULE_INSTALL_DIR})
install(FILES assets/logo.jpg DESTINATION ${CMAKE_INSTALL_DATADIR}/quillmore)

# The entry's Path= names the data folder under the prefix really installed to, which
# `cmake --install --prefix` and cpack choose only at install time.
install(CODE "
  set(QM_DATA_DIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/quillmore\")
  configure_file(\"${PROJECT_SOURCE_DIR}/assets/${QM_DESKTOP_ID}.desktop.in\"
                 \"${PROJECT_BINARY_DIR}/${QM_DESKTOP_ID}.desktop\" @ONLY)")
install(FILES ${PROJECT_BINARY_DIR}/${QM_DESKTOP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

install(FILES assets/icons/quillmore-256.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps RENAME quillmore.png)
install(FILES assets/icons/quillmore.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES assets/${QM_DESKTOP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
