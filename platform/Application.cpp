#include "platform/Application.h"

#include <cstdio>

AnsiString ApplicationTitle = "Respito";

AnsiString ExeName() {
  const AnsiString& path = InstalledHooks().ExePath;
  return path.empty() ? RunningProgramPath() : path;
}

AnsiString RecordFileIn(const AnsiString& dataFolder) { return dataFolder + "record.txt"; }

AnsiString DataFolder() {
  AnsiString exeFolder = ExtractFilePath(ExeName());
  if (UnusableExeFolderReason(exeFolder).empty()) return exeFolder;
  const AnsiString folder = UserDataFolder();
  // MakeFolders gets the path without its trailing separator; the caller gets it with one.
  MakeFolders(folder.substr(0, folder.size() - 1));
  return folder;
}

int ApplicationMessageBox(const AnsiString& text, const AnsiString& caption, int flags) {
  const MessageBoxHandler handler = InstalledHooks().MessageBoxes;
  if (handler != nullptr) return handler(text, caption, flags);
  std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  return IDOK;
}
