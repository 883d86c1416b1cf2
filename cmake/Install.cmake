# What `cmake --install` places under the prefix, and the .deb CPack makes of it:
#   bin/dreadmoor, bin/dreadmoor-server    (/usr/games/ for a /usr install: where Debian keeps games)
#   share/dreadmoor/assets/                (the game finds it from its own folder by itself)
#   share/applications/dreadmoor.desktop, share/metainfo/org.example.dreadmoor.metainfo.xml
#   share/icons/hicolor/{64x64,128x128,256x256,scalable}/apps/dreadmoor.{png,svg}
#   share/man/man6/dreadmoor.6.gz, dreadmoor-server.6.gz (written from the programs' --help)
#   share/doc/dreadmoor/copyright, changelog.gz
#   lib/systemd/system/dreadmoor-server.service, with its settings in etc/dreadmoor/server.conf
#   (/etc/dreadmoor/server.conf for a /usr install)
include(GNUInstallDirs)

# Decided when installing, not when configuring: `--prefix` may differ from the configured one.
install(CODE [[
  if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
    set(DREADMOOR_INSTALL_BINDIR games)
  else()
    set(DREADMOOR_INSTALL_BINDIR bin)
  endif()]])
install(TARGETS dreadmoor dreadmoor-server RUNTIME DESTINATION "\${DREADMOOR_INSTALL_BINDIR}")
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/dreadmoor/assets)

set(packaging ${CMAKE_SOURCE_DIR}/packaging)
install(FILES ${packaging}/dreadmoor.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${packaging}/org.example.dreadmoor.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
set(icons ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${CMAKE_SOURCE_DIR}/assets/icon.png DESTINATION ${icons}/64x64/apps RENAME dreadmoor.png)
foreach(size 128 256)
  install(FILES ${packaging}/icons/dreadmoor-${size}.png DESTINATION ${icons}/${size}x${size}/apps RENAME dreadmoor.png)
endforeach()
install(FILES ${packaging}/icons/dreadmoor.svg DESTINATION ${icons}/scalable/apps)

# Manual pages from each program's own --help, and the compressed changelog Debian expects.
find_program(HELP2MAN help2man)
set(docs ${CMAKE_BINARY_DIR}/packaging)
add_custom_command(OUTPUT ${docs}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${docs}
  COMMAND gzip -9n < ${packaging}/changelog > ${docs}/changelog.gz
  DEPENDS ${packaging}/changelog VERBATIM)
set(doc_outputs ${docs}/changelog.gz)
if(HELP2MAN)
  set(description_dreadmoor "first-person zombie horror-survival game")
  set(description_dreadmoor-server "room server for Dreadmoor's online games")
  foreach(program dreadmoor dreadmoor-server)
    add_custom_command(OUTPUT ${docs}/${program}.6.gz
      COMMAND ${CMAKE_SOURCE_DIR}/scripts/make-manpage.sh $<TARGET_FILE:${program}> ${PROJECT_VERSION}
              ${description_${program}} ${docs}/${program}.6.gz
      DEPENDS ${program} ${CMAKE_SOURCE_DIR}/scripts/make-manpage.sh VERBATIM)
    list(APPEND doc_outputs ${docs}/${program}.6.gz)
    install(FILES ${docs}/${program}.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
  endforeach()
else()
  message(STATUS "help2man not found: no manual pages (scripts/install-deps.sh installs it)")
endif()
add_custom_target(package_docs ALL DEPENDS ${doc_outputs})
install(FILES ${packaging}/copyright ${docs}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/dreadmoor)

install(CODE "set(DREADMOOR_PACKAGING_DIR \"${packaging}\")
              set(DREADMOOR_PACKAGING_BUILD_DIR \"${CMAKE_BINARY_DIR}/packaging\")")
install(SCRIPT ${CMAKE_CURRENT_LIST_DIR}/InstallServerService.cmake)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME dreadmoor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Dreadmoor developers <dreadmoor@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "first-person zombie horror-survival game, with its room server")
# The extended description under the summary; CPack indents it and marks the blank line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Night has fallen over the moor and the dead walk. Dreadmoor is a
first-person horror-survival game: scavenge ammunition and medicine, hold
out against the shambling dead, and make it through the campaign alive.

Play alone, or online in rooms of up to six players. The package also
carries the room server, dreadmoor-server, with a systemd unit and sample
settings, for anyone who wants to host games.")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://dreadmoor.example.org/)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Installs into a staging DESTDIR with the real prefix, so that the unit names /usr and /etc.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Directories as Debian's own packages have them (0755), whatever the builder's umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# An upgrade keeps the operator's server settings.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${packaging}/conffiles)
include(CPack)
