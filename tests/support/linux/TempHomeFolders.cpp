// The test's folder on Linux: HOME and the XDG folders point into it.
#include <sys/mount.h>

#include <cstdio>
#include <cstdlib>

#include "platform/Application.h"
#include "support/TempHome.h"

// An existing target is replaced in one step: who opens the name gets the old file or the new one.
bool RenameOver(const AnsiString& from, const AnsiString& to) { return ::rename(from.c_str(), to.c_str()) == 0; }

AnsiString ProgramIn(const AnsiString& folder) { return folder + "/respito"; }

AnsiString UseDataFolder(const AnsiString& folder) {
  ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
  return folder + "/respito/record.txt";
}

void TempHome::enter() {
  const char* base = std::getenv("TMPDIR");
  // TMPDIR counts only as an absolute path; unset, empty or relative, it gives way to /tmp.
  AnsiString pattern = AnsiString(base != nullptr && *base == '/' ? base : "/tmp") + "/respito-test-XXXXXX";
  // mkdtemp writes the name it chose over the six X's, so the pattern has to be a buffer of our
  // own.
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
}

// The variables stay set; the next enter() overwrites them.
void TempHome::leave() {}

SmallDisk::SmallDisk(const AnsiString& where, int kilobytes) : folder(where) {
  MakeFolders(folder);
  // A private mode: a world-writable mount would count as a shared folder.
  const AnsiString options = "size=" + std::to_string(kilobytes) + "k,mode=0700";
  mounted = ::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

SmallDisk::~SmallDisk() {
  // Detaching takes the mount out of the tree even while a file on it is open.
  if (mounted) ::umount2(folder.c_str(), MNT_DETACH);
}
