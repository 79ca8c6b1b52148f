// Every test runs in a folder of its own: HOME, the XDG folders and the
// executable's folder point into it, and the format settings and the clock
// are set to known values, so no test sees the user's files or locale.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/DateTime.h"

AnsiString ReadFileBytes(const AnsiString& fileName);
void WriteFileBytes(const AnsiString& fileName, const AnsiString& bytes);
bool FileExists(const AnsiString& fileName);
// Renames a file over another, as sync tools and editors replace a file.
bool RenameOver(const AnsiString& from, const AnsiString& to);

// The platform's halves (support/linux, support/windows):
// The program's file in the folder: "respito", "respito.exe" on Windows.
AnsiString ProgramIn(const AnsiString& folder);
// Points the user's data folder (XDG_DATA_HOME, LOCALAPPDATA) at the folder,
// which holds the record file by default: its path there.
AnsiString UseDataFolder(const AnsiString& folder);

// Day-month-year with a 24-hour clock, as in Britain.
TFormatSettings BritishFormat();
// The run time's defaults: month-day-two-digit-year, 12-hour clock.
TFormatSettings DefaultFormat();
// Year-month-day with "-" and a 24-hour clock with ".".
TFormatSettings IsoDotFormat();

class TempHome {
 public:
  TempHome();
  ~TempHome();
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

  AnsiString root;      // the folder itself, with no trailing separator
  AnsiString appDir;    // where the executable is taken to live, with its separator
  AnsiString exeName;   // appDir + "respito" ("respito.exe" on Windows)

  // Moves the clock to a fixed instant.
  static void SetFixedNow(TDateTime now);
  // Moves the monotonic clock to a fixed reading, in milliseconds; it starts
  // at MonotonicStart.
  static void SetFixedMonotonic(int64_t milliseconds);
  static constexpr int64_t MonotonicStart = 1000000000;

 private:
  TFormatSettings savedFormat_;
  // The folder's own name. On Windows the registry key that stands in for
  // HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE while the test runs has it too.
  AnsiString name_;
  // The platform's half (support/linux, support/windows): makes the folder
  // and points the user's folders into it; leave undoes what it must.
  void enter();
  void leave();
};

// A file system of a few kilobytes that fills up for real; mounting needs
// root, and where it is refused the caller skips.
class SmallDisk {
 public:
  SmallDisk(const AnsiString& folder, int kilobytes);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  bool mounted = false;
  AnsiString folder;
};

// The core's message boxes, recorded instead of shown while this lives.
class RecordedMessages {
 public:
  RecordedMessages();
  ~RecordedMessages();
  RecordedMessages(const RecordedMessages&) = delete;
  RecordedMessages& operator=(const RecordedMessages&) = delete;
  std::vector<AnsiString> texts;
};

class TempHomeTest : public ::testing::Test {
 protected:
  TempHome home;
};
