// The settings record: the break interval, the autorun switch and the paths
// derived from where the program lives.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Registry.h"
#include "settings/WorkingHours.h"

// The break interval's range in minutes, as Setup offers it.
constexpr int32_t MinimumDelay = 1;
constexpr int32_t MaximumDelay = 1440;
// A stored interval beyond it still counts, up to the longest period the
// timer's int milliseconds hold; 0 switches the breaks off.
constexpr int32_t LongestDelay = INT32_MAX / 60000;

class CSetting;

// One option of the record beyond the break interval and autorun: a whole
// number under its name. A value the store lacks is the default, which keeps
// a store of an older version working as it did; a stored value out of range
// reads as what Clamp makes of it, and the store keeps what it holds.
struct SettingOption {
  const char* Name;
  int32_t CSetting::*Value;
  int32_t Default;
  int32_t Minimum;
  int32_t Maximum;
  // nullptr: the nearest value of the range.
  int32_t (*Clamp)(int32_t);

  int32_t Clamped(int32_t stored) const;
  // A yes/no option: Setup shows it as a check box of that name.
  bool IsSwitch() const { return Minimum == 0 && Maximum == 1; }
};

class CSetting {
 public:
  // In the order Save writes them.
  static const std::vector<SettingOption>& Options();

  // Loads itself; a damaged value raises ERegistryException and no record is made.
  CSetting();
  ~CSetting();
  CSetting(const CSetting&) = delete;
  CSetting& operator=(const CSetting&) = delete;

  void Load();
  void Save();
  // Whether the autorun entry is there, which decides what the next login
  // does: AutoRun alone may say 1 where no entry was ever written.
  bool AutoRunEntryExists();
  // Write those values alone, as the memo store learns them; they raise
  // ERegistryException as Save does.
  void SaveKeyFormat();
  void SaveKeysNotShown();
  // Writes PauseUntil alone, or removes the value for none; raises
  // ERegistryException as Save does.
  void SavePauseUntil();

  AnsiString DaybookFile;
  AnsiString LogFile;
  AnsiString CurDIR;
  int32_t Delay = 0;
  int32_t AutoRun = 0;
  // Minutes without input that count as a break; 0 switches it off.
  int32_t IdleReset = 0;
  // Breaks only in working hours (0/1), from and to in minutes after
  // midnight, the days as weekday bits, Monday first.
  int32_t WorkOnly = 0;
  int32_t WorkFrom = DefaultWorkFrom;
  int32_t WorkTo = DefaultWorkTo;
  int32_t WorkDays = DefaultWorkDays;
  // Whether a full-screen window or a program keeping the screen on holds
  // the notice back (0/1).
  int32_t HoldBreaks = 0;
  // Whether the notice shows each hour's memo when the hour begins (0/1).
  int32_t HourMemos = 0;
  // The date-time format of the record file's keys, as FormatSettingsText
  // writes it, and the file it belongs to: a file keeps the format its keys
  // were written in. Empty until a file with memos was read or saved.
  AnsiString KeyFormat;
  AnsiString KeyFormatFile;
  // How many keys of the record file that cannot be shown the user was told
  // of, so that they are told once and not at every start.
  int32_t KeysNotShown = 0;
  // The paths the key held when it was read, as the last save wrote them:
  // at the first start after the older program, where that program kept its
  // record file. Empty where the key holds none.
  AnsiString StoredCurDIR;
  AnsiString StoredDaybookFile;
  // The wall-clock end of a timed pause that a restart takes up again while
  // it is ahead; 0 for none. Stored as local time in ISO text, which no
  // locale reads otherwise.
  TDateTime PauseUntil = 0;
  TRegistry* Registry;

  WorkingHours Hours() const { return WorkingHours(WorkOnly == 1, WorkFrom, WorkTo, WorkDays); }

 private:
  // Reads the options from the open key; nullptr gives the defaults.
  void readOptions(TRegistry* key);
  void readRecordFileValues();
  void readPauseUntil();
};
