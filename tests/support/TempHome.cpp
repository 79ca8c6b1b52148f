#include "support/TempHome.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#ifdef _WIN32
#include <random>

#include "support/WindowsSystem.h"
#else
#include <sys/mount.h>
#endif

#include "platform/Application.h"
#include "platform/MonotonicClock.h"
#include "platform/FileStream.h"

AnsiString ReadFileBytes(const AnsiString& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteFileBytes(const AnsiString& fileName, const AnsiString& bytes) {
  std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
  out << bytes;
}

bool FileExists(const AnsiString& fileName) {
  struct stat info {};
  return ::stat(fileName.c_str(), &info) == 0;
}

#ifndef _WIN32
bool RenameOver(const AnsiString& from, const AnsiString& to) { return ::rename(from.c_str(), to.c_str()) == 0; }
#endif

TFormatSettings BritishFormat() {
  TFormatSettings f;
  f.ShortDateFormat = "dd/mm/yyyy";
  f.DateSeparator = '/';
  f.LongTimeFormat = "hh:mm:ss";
  f.TimeSeparator = ':';
  f.TimeAMString = "AM";
  f.TimePMString = "PM";
  return f;
}

TFormatSettings DefaultFormat() { return TFormatSettings(); }

TFormatSettings IsoDotFormat() {
  TFormatSettings f;
  f.ShortDateFormat = "yyyy/mm/dd";
  f.DateSeparator = '-';
  f.LongTimeFormat = "hh:mm:ss";
  f.TimeSeparator = '.';
  f.TimeAMString = "";
  f.TimePMString = "";
  return f;
}

#ifdef _WIN32
namespace {

void setVariable(const char* name, const AnsiString& value) { ::_putenv_s(name, value.c_str()); }

}  // namespace

TempHome::TempHome() : savedFormat_(FormatSettings) {
  std::random_device seed;
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  for (int attempt = 0; root.empty(); ++attempt) {
    const AnsiString name = "respito-test-" + std::to_string(seed() % 1000000000u);
    const std::filesystem::path folder = base / name;
    if (std::filesystem::create_directory(folder)) {
      root = folder.string();
      registryName_ = name;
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
  RedirectRegistry(registryName_, true);
  InstalledHooks().ExePath = exeName;
  FormatSettings = BritishFormat();
  SetFixedNow(EncodeDate(2026, 12, 15) + EncodeTime(10, 30, 0, 0));
  SetFixedMonotonic(MonotonicStart);
}
#else
TempHome::TempHome() : savedFormat_(FormatSettings) {
  const char* base = std::getenv("TMPDIR");
  AnsiString pattern = AnsiString(base != nullptr && *base == '/' ? base : "/tmp") + "/respito-test-XXXXXX";
  char* made = ::mkdtemp(pattern.data());
  if (made == nullptr) std::abort();
  root = made;
  appDir = root + "/app/";
  exeName = appDir + "respito";
  MakeFolders(root + "/app");
  MakeFolders(root + "/home");
  ::setenv("HOME", (root + "/home").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (root + "/home/.config").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (root + "/home/.local/share").c_str(), 1);
  ::setenv("XDG_CACHE_HOME", (root + "/home/.cache").c_str(), 1);
  InstalledHooks().ExePath = exeName;
  FormatSettings = BritishFormat();
  SetFixedNow(EncodeDate(2026, 12, 15) + EncodeTime(10, 30, 0, 0));
  SetFixedMonotonic(MonotonicStart);
}
#endif

TempHome::~TempHome() {
#ifdef _WIN32
  RedirectRegistry(registryName_, false);
#endif
  FormatSettings = savedFormat_;
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
}

#ifdef _WIN32
// Mounting a small file system needs an administrator and a tool of its own.
SmallDisk::SmallDisk(const AnsiString& where, int) : folder(where) { MakeFolders(folder); }

SmallDisk::~SmallDisk() {}
#else
SmallDisk::SmallDisk(const AnsiString& where, int kilobytes) : folder(where) {
  MakeFolders(folder);
  // A private mode: a world-writable mount would count as a shared folder.
  const AnsiString options = "size=" + std::to_string(kilobytes) + "k,mode=0700";
  mounted = ::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

SmallDisk::~SmallDisk() {
  if (mounted) ::umount2(folder.c_str(), MNT_DETACH);
}
#endif

void TempHome::SetFixedNow(TDateTime now) {
  InstalledHooks().Clock = [now] { return now; };
}

void TempHome::SetFixedMonotonic(int64_t milliseconds) {
  InstalledHooks().MonotonicClock = [milliseconds] { return milliseconds; };
}

namespace {
RecordedMessages* recording = nullptr;
}  // namespace

RecordedMessages::RecordedMessages() {
  recording = this;
  InstalledHooks().MessageBoxes = [](const AnsiString& text, const AnsiString&, int) {
    recording->texts.push_back(text);
    return IDOK;
  };
}

RecordedMessages::~RecordedMessages() {
  recording = nullptr;
}
