// What the core needs of the application object: its title, the running
// executable, the user's folders and a message box that the program wires
// to a real one.
#pragma once

#include "platform/RunTimeHooks.h"
#include "platform/SysUtils.h"

constexpr int MB_OK = 0x00;
constexpr int MB_YESNO = 0x04;
// The icon of a box's kind, as the system's boxes have them.
constexpr int MB_ICONERROR = 0x10;
constexpr int MB_ICONQUESTION = 0x20;
constexpr int MB_ICONWARNING = 0x30;
constexpr int MB_ICONINFORMATION = 0x40;
constexpr int MB_ICONMASK = 0xF0;
// The second button (No) is the default; otherwise the first (Yes or OK).
constexpr int MB_DEFBUTTON2 = 0x100;
constexpr int IDOK = 1;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

extern AnsiString ApplicationTitle;

// The file beside the record file whose lock tells that a copy of the
// program works with that record file.
constexpr const char* InstanceLockName = ".respito.lock";

// The running executable's full path; tests may set another one through
// InstalledHooks().ExePath.
AnsiString ExeName();
// The running executable's path as the system reports it.
AnsiString RunningProgramPath();
// The program's path from what the system reports of the running program.
AnsiString ProgramPathOf(const AnsiString& reported);

// The folder the record file lives in, with its trailing separator: the
// executable's own folder where it may be written (a portable copy),
// otherwise UserDataFolder(), made when missing.
AnsiString DataFolder();
// The record file in a data folder given with its trailing separator.
AnsiString RecordFileIn(const AnsiString& dataFolder);
// The user's own folder for the program's data, with its trailing separator:
// $XDG_DATA_HOME/respito/ (~/.local/share/respito/ by default); on Windows
// %LOCALAPPDATA%\Respito\.
AnsiString UserDataFolder();
// Why the executable's folder may not keep the record file ("" when it may):
// the user cannot write it, it is a shared temporary folder such as /tmp,
// where anyone could put a record file of their own in its place, another
// user could replace the files in it, or it lies under /usr, where the
// installed program lives. On Windows: the user cannot write it, or it lies
// under %LOCALAPPDATA%\Programs\, where a per-user installation lives.
AnsiString UnusableExeFolderReason(const AnsiString& folder);

// Who besides the user (and root) may add names to a folder.
enum class FolderAccess {
  Private,
  // Others may add names, but the sticky bit and the user's ownership keep
  // them from removing or renaming the user's own.
  Guarded,
  // Others may replace what is in it.
  Open,
};
// Windows keeps this in access control lists: every folder counts as private.
FolderAccess AccessOf(const AnsiString& folder);
// Why the user's data may not be kept in that file ("" when it may): its
// folder, or the folder of a link's target, is open to others, or a link
// lies where others may have put it. Such links are never followed.
AnsiString UnsafeFileReason(const AnsiString& fileName);
// Linux: the folder an XDG variable names, without a trailing "/"; where it
// is unset or relative, the fallback under HOME, or "" when there is none.
AnsiString XdgFolder(const char* variable, const char* fallbackUnderHome);
// $XDG_CONFIG_HOME, or ~/.config, without a trailing "/"; on Windows %APPDATA%.
AnsiString ConfigHome();
// $XDG_CACHE_HOME, or ~/.cache, without a trailing "/"; on Windows
// %LOCALAPPDATA%.
AnsiString CacheHome();

// Makes the folder and its parents, private to the user; false when it
// cannot exist.
bool MakeFolders(const AnsiString& folder);

// Shows a message box through the handler the program installed in
// InstalledHooks().MessageBoxes.
int ApplicationMessageBox(const AnsiString& text, const AnsiString& caption, int flags);
