#include "platform/Application.h"
#include "platform/Translate.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

AnsiString homeFolder() {
  const char* home = std::getenv("HOME");
  return home != nullptr && *home != '\0' ? AnsiString(home) : AnsiString("/");
}

// A group that holds the user alone, as a user private group does, lets no one
// else in.
bool groupOfTheUserAlone(gid_t group) {
  const uid_t user = ::geteuid();
  const passwd* account = ::getpwuid(user);
  if (account == nullptr || account->pw_gid != group) return false;
  const AnsiString name = account->pw_name;
  const struct group* entry = ::getgrgid(group);
  if (entry == nullptr) return false;
  for (char** member = entry->gr_mem; *member != nullptr; ++member)
    if (name != *member) return false;
  bool alone = true;
  ::setpwent();
  while (const passwd* other = ::getpwent())
    if (other->pw_gid == group && other->pw_uid != user) alone = false;
  ::endpwent();
  return alone;
}

AnsiString folderOfPath(const AnsiString& path) {
  const AnsiString folder = ExtractFilePath(path);
  return folder.empty() ? AnsiString("./") : folder;
}

}  // namespace

AnsiString RunningProgramPath() {
  char path[PATH_MAX];
  ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return AnsiString();
  return ProgramPathOf(AnsiString(path, static_cast<std::size_t>(length)));
}

AnsiString ProgramPathOf(const AnsiString& reported) {
  // An upgrade that replaced the running program leaves its old file unlinked,
  // and the system marks its name so; the new program stands at the real path.
  const AnsiString mark = " (deleted)";
  if (reported.size() > mark.size() && reported.compare(reported.size() - mark.size(), mark.size(), mark) == 0 &&
      ::access(reported.c_str(), F_OK) != 0)
    return reported.substr(0, reported.size() - mark.size());
  return reported;
}

bool MakeFolders(const AnsiString& folder) {
  AnsiString partial;
  std::size_t at = 0;
  while (at <= folder.size()) {
    std::size_t slash = folder.find('/', at);
    if (slash == AnsiString::npos) slash = folder.size();
    partial = folder.substr(0, slash);
    if (!partial.empty() && ::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return false;
    at = slash + 1;
  }
  struct stat info {};
  return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

AnsiString XdgFolder(const char* variable, const char* fallbackUnderHome) {
  const char* value = std::getenv(variable);
  // Relative values are invalid by the XDG rules and are ignored.
  if (value != nullptr && value[0] == '/') return value;
  if (fallbackUnderHome == nullptr) return AnsiString();
  AnsiString home = homeFolder();
  if (home.back() != '/') home += '/';
  return home + fallbackUnderHome;
}

AnsiString ConfigHome() { return XdgFolder("XDG_CONFIG_HOME", ".config"); }

AnsiString CacheHome() { return XdgFolder("XDG_CACHE_HOME", ".cache"); }

AnsiString UserDataFolder() { return XdgFolder("XDG_DATA_HOME", ".local/share") + "/respito/"; }

AnsiString UnusableExeFolderReason(const AnsiString& folder) {
  if (folder.empty() || ::access(folder.c_str(), W_OK) != 0) return Translate("Application", "you cannot write to its folder");
  // An installed program is every user's, root's too, and /usr is the
  // package manager's: one person's memos there would outlive its removal.
  if (folder.rfind("/usr/", 0) == 0) return Translate("Application", "its folder belongs to the installed system");
  struct stat info {};
  if (::stat(folder.c_str(), &info) == 0 && (info.st_mode & S_IWOTH) != 0 && (info.st_mode & S_ISVTX) != 0)
    return Translate("Application", "its folder is a shared temporary folder");
  // Another user could put a link to one of the user's own files in place of
  // the record file, and the next save would write memos into it.
  if (AccessOf(folder) == FolderAccess::Open) return Translate("Application", "others can write to its folder");
  return AnsiString();
}

FolderAccess AccessOf(const AnsiString& folder) {
  struct stat info {};
  // A folder that is not there holds nothing anyone could have put there.
  if (::stat(folder.c_str(), &info) != 0) return FolderAccess::Private;
  const uid_t user = ::geteuid();
  const bool othersWrite = (info.st_mode & S_IWOTH) != 0 ||
                           ((info.st_mode & S_IWGRP) != 0 && !groupOfTheUserAlone(info.st_gid));
  // Root may write anywhere already; any other owner is another user.
  const bool trustedOwner = info.st_uid == user || info.st_uid == 0;
  if (!othersWrite && trustedOwner) return FolderAccess::Private;
  if ((info.st_mode & S_ISVTX) != 0 && info.st_uid == user) return FolderAccess::Guarded;
  return FolderAccess::Open;
}

AnsiString UnsafeFileReason(const AnsiString& fileName) {
  AnsiString path = fileName;
  // As many hops as the system itself follows before it gives up.
  for (int hop = 0; hop < 40; ++hop) {
    const AnsiString folder = folderOfPath(path);
    const FolderAccess access = AccessOf(folder);
    if (access == FolderAccess::Open)
      return FillIn(Translate("Application", "others can write to the folder %1"), {folder});
    char target[PATH_MAX];
    const ssize_t length = ::readlink(path.c_str(), target, sizeof target - 1);
    if (length <= 0) return AnsiString();
    if (access != FolderAccess::Private)
      return FillIn(Translate("Application", "the link %1 lies in a folder that others can write"), {path});
    const AnsiString next(target, static_cast<std::size_t>(length));
    path = next[0] == '/' ? next : ExtractFilePath(path) + next;
  }
  return AnsiString();
}
