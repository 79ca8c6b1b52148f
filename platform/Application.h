// What the core needs of the application object: its title, the running
// executable, the user's folders and a message box that the program wires
// to a real one.
#pragma once

#include "platform/SysUtils.h"

constexpr int MB_OK = 0x00;
constexpr int MB_YESNO = 0x04;
constexpr int MB_ICONQUESTION = 0x20;
constexpr int IDOK = 1;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

extern AnsiString ApplicationTitle;

// The running executable's full path; tests may set another one ("" restores).
AnsiString ExeName();
void SetExeName(const AnsiString& path);

// The folder the record file lives in, with its trailing "/": the
// executable's own folder where it may be written (a portable copy),
// otherwise $XDG_DATA_HOME/respito/, made when missing.
AnsiString DataFolder();
// $XDG_CONFIG_HOME, or ~/.config, without a trailing "/".
AnsiString ConfigHome();

// Makes the folder and its parents; false when it cannot exist.
bool MakeFolders(const AnsiString& folder);

using MessageBoxHandler = int (*)(const AnsiString& text, const AnsiString& caption, int flags);
// Shows a message box through the handler the program installed.
int ApplicationMessageBox(const AnsiString& text, const AnsiString& caption, int flags);
void SetMessageBoxHandler(MessageBoxHandler handler);
