# What `cmake --install` puts where: both programs, the banner in the program's data folder
# (found from the executable as ../share/quillmore), the desktop entry, the icon and the
# AppStream metainfo.
set(QM_DESKTOP_ID io.github.quillmore.Quillmore)

install(TARGETS quillmore quillmore-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The capture and documents modules, where the programs look for them (QM_PRIVATE_LIB_DIR,
# CMakeLists.txt).
install(TARGETS quillmore-capture quillmore-documents LIBRARY DESTINATION ${QM_PRIVATE_LIB_DIR})
# The banner reader the window program starts, beside it (shell/CMakeLists.txt).
install(TARGETS quillmore-read-banner RUNTIME DESTINATION ${QM_PRIVATE_LIB_DIR})
# The page reader the news tool starts, beside the capture module (tools/CMakeLists.txt).
install(TARGETS quillmore-parse-article RUNTIME DESTINATION ${QM_PRIVATE_LIB_DIR})
install(FILES assets/logo.jpg ${PROJECT_BINARY_DIR}/share/quillmore/logo.jpg.scaled
        DESTINATION ${CMAKE_INSTALL_DATADIR}/quillmore)

install(FILES assets/${QM_DESKTOP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

install(FILES assets/icons/quillmore-256.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps RENAME quillmore.png)
install(FILES assets/icons/quillmore.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES assets/${QM_DESKTOP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# Notices that the licences of material built into the programs ask to travel with them.
install(FILES assets/THIRD-PARTY-NOTICES DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quillmore)
