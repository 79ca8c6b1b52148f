# The Linux desktop's back-ends, read into the desktop library's folder.
find_package(PkgConfig REQUIRED)
pkg_check_modules(IDLE REQUIRED IMPORTED_TARGET x11 xscrnsaver wayland-client)
pkg_get_variable(WAYLAND_PROTOCOLS wayland-protocols pkgdatadir)
find_program(WAYLAND_SCANNER wayland-scanner REQUIRED)

# The client side of the idle protocol of Wayland compositors.
set(IDLE_PROTOCOL ${WAYLAND_PROTOCOLS}/staging/ext-idle-notify/ext-idle-notify-v1.xml)
add_custom_command(
  OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/ext-idle-notify-v1-client-protocol.h ${CMAKE_CURRENT_BINARY_DIR}/ext-idle-notify-v1-protocol.c
  COMMAND ${WAYLAND_SCANNER} client-header ${IDLE_PROTOCOL} ${CMAKE_CURRENT_BINARY_DIR}/ext-idle-notify-v1-client-protocol.h
  COMMAND ${WAYLAND_SCANNER} private-code ${IDLE_PROTOCOL} ${CMAKE_CURRENT_BINARY_DIR}/ext-idle-notify-v1-protocol.c
  DEPENDS ${IDLE_PROTOCOL})

target_sources(respito_desktop PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Arguments.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Console.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Display.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DisplayLanguages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/IdleSources.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ListSeparator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OlderRecordFiles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PresentationWatch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QuitSignals.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Services.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SingleInstance.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SleepAndLock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WatchedNames.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WebBrowser.cpp
  ${CMAKE_CURRENT_BINARY_DIR}/ext-idle-notify-v1-protocol.c)
target_include_directories(respito_desktop PRIVATE ${CMAKE_CURRENT_BINARY_DIR})
target_link_libraries(respito_desktop PRIVATE PkgConfig::IDLE)
