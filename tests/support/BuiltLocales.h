// Locales are made by the build with localedef into its own folder
// (RESPITO_LOCALE_DIR of the test); a machine without them skips the checks
// that need them.
#pragma once

#include <cstdlib>
#include <sys/stat.h>

#include "platform/FormatSettings.h"

inline TFormatSettings fromBuiltLocale(const char* name) {
  ::setenv("LOCPATH", RESPITO_LOCALE_DIR, 1);
  TFormatSettings settings = FormatSettingsFromLocale(name);
  ::unsetenv("LOCPATH");
  return settings;
}

inline bool localeBuilt(const char* name) {
  struct stat info {};
  return ::stat((AnsiString(RESPITO_LOCALE_DIR) + "/" + name).c_str(), &info) == 0;
}
