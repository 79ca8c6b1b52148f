#include "platform/Application.h"

#include <cstdio>

AnsiString ApplicationTitle = "Respito";

namespace {
AnsiString exeNameOverride;
MessageBoxHandler messageBoxHandler = nullptr;
}  // namespace

AnsiString ExeName() { return exeNameOverride.empty() ? RunningProgramPath() : exeNameOverride; }

void SetExeName(const AnsiString& path) { exeNameOverride = path; }

AnsiString RecordFileIn(const AnsiString& dataFolder) { return dataFolder + "record.txt"; }

AnsiString DataFolder() {
  AnsiString exeFolder = ExtractFilePath(ExeName());
  if (UnusableExeFolderReason(exeFolder).empty()) return exeFolder;
  const AnsiString folder = UserDataFolder();
  MakeFolders(folder.substr(0, folder.size() - 1));
  return folder;
}

int ApplicationMessageBox(const AnsiString& text, const AnsiString& caption, int flags) {
  if (messageBoxHandler != nullptr) return messageBoxHandler(text, caption, flags);
  std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  return IDOK;
}

void SetMessageBoxHandler(MessageBoxHandler handler) { messageBoxHandler = handler; }
