// The start that the window and the command line share: the run time made
// ready, then the record file and the guard that keeps it to one copy.
#pragma once

#include <QCoreApplication>
#include <memory>

#include "desktop/SingleInstance.h"
#include "platform/SysUtils.h"

// The translations, the locale's formats and the program's title, once the
// application object is there.
void StartRunTime(QCoreApplication& application);

// The record file in the data folder and its guard. The start stops where
// guard->Error() says why; a guard that is not the first leaves the file
// to the running copy.
struct GuardedRecordFile {
  AnsiString recordFile;
  std::unique_ptr<SingleInstance> guard;
};
GuardedRecordFile GuardTheRecordFile(SingleInstance::Role role);

// The lock is ours: what a killed save left behind belongs to no one.
void ClaimTheRecordFile(const AnsiString& recordFile);
