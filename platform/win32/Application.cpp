#include "platform/Application.h"

#include <windows.h>

#include <cwchar>

#include "platform/Translate.h"
#include "platform/win32/WideText.h"

namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

AnsiString withSeparator(AnsiString folder) {
  if (!folder.empty() && !isSeparator(folder.back())) folder += '\\';
  return folder;
}

AnsiString environment(const wchar_t* name) {
  const wchar_t* value = ::_wgetenv(name);
  return value != nullptr ? Utf8OfWide(value, std::wcslen(value)) : AnsiString();
}

// Whether a file can be made in the folder: its access rules are many, and
// only trying tells.
bool folderWritable(const AnsiString& folder) {
  const std::wstring probe = WideOf(withSeparator(folder) + ".respito-write-" + IntToStr(::GetCurrentProcessId()));
  const HANDLE file = ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  ::CloseHandle(file);
  return true;
}

bool startsWithNoCase(const AnsiString& text, const AnsiString& start) {
  return !start.empty() && text.size() >= start.size() && LowerCase(text.substr(0, start.size())) == LowerCase(start);
}

}  // namespace

AnsiString RunningProgramPath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return AnsiString();
    if (length < path.size()) return Utf8OfWide(path.data(), length);
    path.resize(path.size() * 2);
  }
}

AnsiString ProgramPathOf(const AnsiString& reported) { return reported; }

bool MakeFolders(const AnsiString& folder) {
  // The drive ("C:") or the share ("\\server\share") is there or not; only
  // the folders after it are made.
  std::size_t at = 0;
  if (folder.size() >= 2 && folder[1] == ':') at = 2;
  if (folder.size() >= 2 && isSeparator(folder[0]) && isSeparator(folder[1])) {
    at = folder.find_first_of("\\/", 2);
    at = at == AnsiString::npos ? folder.size() : folder.find_first_of("\\/", at + 1);
    if (at == AnsiString::npos) at = folder.size();
  }
  while (at < folder.size()) {
    std::size_t separator = folder.find_first_of("\\/", at + 1);
    if (separator == AnsiString::npos) separator = folder.size();
    const AnsiString partial = folder.substr(0, separator);
    if (!partial.empty() && !isSeparator(partial.back()) && !::CreateDirectoryW(WideOf(partial).c_str(), nullptr) &&
        ::GetLastError() != ERROR_ALREADY_EXISTS)
      return false;
    at = separator;
  }
  const DWORD attributes = ::GetFileAttributesW(WideOf(folder).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

AnsiString ConfigHome() {
  const AnsiString roaming = environment(L"APPDATA");
  return roaming.empty() ? environment(L"USERPROFILE") + "\\AppData\\Roaming" : roaming;
}

AnsiString CacheHome() {
  const AnsiString local = environment(L"LOCALAPPDATA");
  return local.empty() ? environment(L"USERPROFILE") + "\\AppData\\Local" : local;
}

AnsiString UserDataFolder() { return withSeparator(CacheHome()) + "Respito\\"; }

AnsiString UnusableExeFolderReason(const AnsiString& folder) {
  if (folder.empty() || !folderWritable(folder)) return Translate("Application", "you cannot write to its folder");
  // A per-user installation lives here; its memos belong in the user's data,
  // not among the program's files that an update or removal replaces.
  const AnsiString local = environment(L"LOCALAPPDATA");
  if (!local.empty() && startsWithNoCase(folder, withSeparator(local) + "Programs\\"))
    return Translate("Application", "its folder belongs to the installed system");
  return AnsiString();
}

// Windows keeps who may write a folder in its access control lists, which
// the user's own folders keep private by default; the program writes only
// into the executable's folder when it can, or into the user's data folder.
FolderAccess AccessOf(const AnsiString&) { return FolderAccess::Private; }

AnsiString UnsafeFileReason(const AnsiString&) { return AnsiString(); }
