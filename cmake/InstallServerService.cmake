# Run by `cmake --install` (and by CPack): writes the server's systemd unit for the prefix the
# install actually goes to, which may differ from the configured one (--prefix), and puts the
# sample settings beside it. A /usr install keeps its settings in /etc, any other under PREFIX/etc.
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(etc_dir /etc)
else()
  set(etc_dir ${CMAKE_INSTALL_PREFIX}/etc)
endif()
set(CMAKE_INSTALL_FULL_BINDIR ${CMAKE_INSTALL_PREFIX}/${DREADMOOR_INSTALL_BINDIR})
set(DREADMOOR_SERVER_CONFIG ${etc_dir}/dreadmoor/server.conf)
# file(INSTALL) puts DESTDIR (a package's staging folder) in front of these paths itself.
configure_file(${DREADMOOR_PACKAGING_DIR}/dreadmoor-server.service.in
               ${DREADMOOR_PACKAGING_BUILD_DIR}/dreadmoor-server.service @ONLY)
file(INSTALL ${DREADMOOR_PACKAGING_BUILD_DIR}/dreadmoor-server.service
     DESTINATION ${CMAKE_INSTALL_PREFIX}/lib/systemd/system)
# Never over an operator's own settings.
if(NOT EXISTS $ENV{DESTDIR}${DREADMOOR_SERVER_CONFIG})
  file(INSTALL ${DREADMOOR_PACKAGING_DIR}/server.conf DESTINATION ${etc_dir}/dreadmoor)
else()
  message(STATUS "Keeping: $ENV{DESTDIR}${DREADMOOR_SERVER_CONFIG}")
endif()
