// The settings record: the break interval, the autorun switch and the paths
// derived from where the program lives.
#pragma once

#include <cstdint>

#include "platform/Registry.h"

// The break interval's range in minutes.
constexpr int32_t MinimumDelay = 1;
constexpr int32_t MaximumDelay = 1440;
constexpr int32_t DefaultIdleReset = 5;

class CSetting {
 public:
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

  AnsiString DaybookFile;
  AnsiString LogFile;
  AnsiString CurDIR;
  int32_t Delay = 0;
  int32_t AutoRun = 0;
  // Minutes without input that count as a break; 0 switches it off.
  int32_t IdleReset = DefaultIdleReset;
  TRegistry* Registry;
};
