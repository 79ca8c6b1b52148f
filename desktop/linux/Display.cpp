/*
 * Tells from the environment and the arguments alone whether a Qt platform could start; no server
 * is contacted, so a DISPLAY that is set but dead still counts.
 */
#include "desktop/Display.h"

#include <QByteArray>
#include <QList>
#include <cstring>

namespace {

bool isSet(const char* name) { return !qEnvironmentVariableIsEmpty(name); }

// Only the X11 and Wayland platforms need a display server; offscreen,
// minimal, vnc, eglfs and the like are left to Qt.
bool platformCanStart(const QByteArray& platform, bool display) {
  const qsizetype colon = platform.indexOf(':');
  const QByteArray name = (colon < 0 ? platform : platform.left(colon)).trimmed();
  if (name == "xcb") return isSet("DISPLAY") || display;
  if (name.startsWith("wayland")) return isSet("WAYLAND_DISPLAY");
  return !name.isEmpty();
}

}  // namespace

bool DisplayReachable(int argc, char** argv) {
  QByteArray platforms = qgetenv("QT_QPA_PLATFORM");
  bool display = false;
  // An option in last place has no value and is passed over; the last -platform given wins, also
  // over QT_QPA_PLATFORM.
  for (int index = 1; index + 1 < argc; ++index) {
    const char* name = argv[index] + (std::strncmp(argv[index], "--", 2) == 0 ? 2 : 1);
    if (argv[index][0] != '-') continue;
    if (std::strcmp(name, "platform") == 0) platforms = argv[index + 1];
    if (std::strcmp(name, "display") == 0) display = true;
  }
  if (platforms.trimmed().isEmpty()) return isSet("DISPLAY") || isSet("WAYLAND_DISPLAY") || display;
  // One usable entry is enough: "wayland;xcb" with only DISPLAY set fails on wayland and passes on
  // xcb.
  for (const QByteArray& platform : platforms.split(';'))
    if (platformCanStart(platform, display)) return true;
  return false;
}
