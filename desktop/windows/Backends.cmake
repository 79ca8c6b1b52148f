# The Windows desktop's back-ends, read into the desktop library's folder:
# the display languages, the region's list separator, the idle time, the power and session messages, the
# guard's lock and pipe, the shell's notification state.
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
  ${CMAKE_CURRENT_LIST_DIR}/Shell.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WindowProgram.cpp)
target_link_libraries(respito_desktop PRIVATE wtsapi32 user32 shell32)
