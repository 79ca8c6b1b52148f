# The back-ends that Qt alone gives, on any system: what needs the desktop's
# own services (the idle time, sleep and lock, presentations) is not there.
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
  ${CMAKE_CURRENT_LIST_DIR}/WebBrowser.cpp)
