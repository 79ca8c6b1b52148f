// The test's folder on Windows: the profile's folders point into it, and a
// registry key of its own stands in for the user's and the machine's.
#include <cstdlib>
#include <filesystem>
#include <random>

#include "platform/Application.h"
#include "support/TempHome.h"
#include "support/WindowsSystem.h"

namespace {

void setVariable(const char* name, const AnsiString& value) { ::_putenv_s(name, value.c_str()); }

}  // namespace

AnsiString ProgramIn(const AnsiString& folder) { return folder + "\\respito.exe"; }

AnsiString UseDataFolder(const AnsiString& folder) {
  setVariable("LOCALAPPDATA", folder);
  return folder + "\\Respito\\record.txt";
}

void TempHome::enter() {
  std::random_device seed;
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  for (int attempt = 0; root.empty(); ++attempt) {
    const AnsiString name = "respito-test-" + std::to_string(seed() % 1000000000u);
    const std::filesystem::path folder = base / name;
    if (std::filesystem::create_directory(folder)) {
      root = folder.string();
      name_ = name;
    }
    if (attempt == 100) std::abort();
  }
  appDir = root + "\\app\\";
  exeName = appDir + "respito.exe";
  MakeFolders(root + "\\app");
  MakeFolders(root + "\\home\\AppData\\Local");
  MakeFolders(root + "\\home\\AppData\\Roaming");
  setVariable("USERPROFILE", root + "\\home");
  setVariable("LOCALAPPDATA", root + "\\home\\AppData\\Local");
  setVariable("APPDATA", root + "\\home\\AppData\\Roaming");
  RedirectRegistry(name_, true);
}

void TempHome::leave() { RedirectRegistry(name_, false); }

// Mounting a small file system needs an administrator and a tool of its own.
SmallDisk::SmallDisk(const AnsiString& where, int) : folder(where) { MakeFolders(folder); }

SmallDisk::~SmallDisk() {}
