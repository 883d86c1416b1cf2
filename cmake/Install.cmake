# What `cmake --install` places under the prefix, and the .deb CPack makes of it:
#   bin/dreadmoor, bin/dreadmoor-server
#   share/dreadmoor/assets/            (the game finds it from bin/ by itself)
#   share/applications/dreadmoor.desktop, share/icons/hicolor/64x64/apps/dreadmoor.png
#   lib/systemd/system/dreadmoor-server.service, with its settings in etc/dreadmoor/server.conf
#   (/etc/dreadmoor/server.conf for a /usr install)
include(GNUInstallDirs)

install(TARGETS dreadmoor dreadmoor-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/dreadmoor/assets)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/dreadmoor.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/assets/icon.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps
        RENAME dreadmoor.png)

install(CODE "set(DREADMOOR_PACKAGING_DIR \"${CMAKE_SOURCE_DIR}/packaging\")
              set(DREADMOOR_PACKAGING_BUILD_DIR \"${CMAKE_BINARY_DIR}/packaging\")")
install(SCRIPT ${CMAKE_CURRENT_LIST_DIR}/InstallServerService.cmake)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME dreadmoor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Dreadmoor developers <dreadmoor@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "First-person zombie horror-survival game, with its room server")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Installs into a staging DESTDIR with the real prefix, so that the unit names /usr and /etc.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# An upgrade keeps the operator's server settings.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_SOURCE_DIR}/packaging/conffiles)
include(CPack)
