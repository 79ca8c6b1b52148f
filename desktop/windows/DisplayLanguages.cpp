#include "desktop/DisplayLanguages.h"

#include <windows.h>

#include <vector>

QStringList DisplayLanguages() {
  ULONG count = 0, size = 0;
  if (!GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, nullptr, &size) || size == 0) return {};
  std::vector<wchar_t> names(size);
  if (!GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, names.data(), &size)) return {};
  // A list of names, each ended by a zero, and the list by another.
  QStringList languages;
  for (const wchar_t* name = names.data(); name < names.data() + names.size() && *name != 0;
       name += wcslen(name) + 1)
    languages << QString::fromWCharArray(name);
  return languages;
}
