// The one point where a test, or the program's Qt side, stands in for what
// the core asks of the system and of the interface above it. One set is in force in the process; a scoped one replaces it for
// its lifetime and then gives back the one before, so that no test leaves
// its fakes to the next.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/DateTime.h"
#include "platform/SysUtils.h"

// Each write stores at most the bytes it returns for the requested count,
// or fails with the errno it sets when it returns -1.
using WriteFault = int64_t (*)(int64_t requested);
// flock as the file system offers it (POSIX only), as a network file
// system's behaves.
using LockFunction = int (*)(int fd, int operation);
// Called when a replace has written and flushed the new version and before
// it looks whether the file is still the one it locked, as a sync tool's
// rename could fall there.
using ReplaceHook = void (*)(const AnsiString& target);
// Called after each whole read of a file and before the file is looked at
// again, as another program's write could fall there.
using ReadHook = void (*)(const AnsiString& fileName);
// count is the number a counted text is about, -1 for any other text.
using Translator = std::function<AnsiString(const char* context, const char* text, int count)>;
// Shows a message box: the text, the caption and the MB_ flags in, the
// button out.
using MessageBoxHandler = int (*)(const AnsiString& text, const AnsiString& caption, int flags);

struct RunTimeHooks {
  // The clocks; an empty one is the system's. Clock: the local time, as
  // Now() tells it; MonotonicClock: as MonotonicMilliseconds() tells it;
  // SuspendedClock: the milliseconds the machine has slept since boot.
  std::function<TDateTime()> Clock;
  std::function<int64_t()> MonotonicClock;
  std::function<int64_t()> SuspendedClock;

  // The file seams; nullptr is the system's way.
  WriteFault Writes = nullptr;
  LockFunction Locks = nullptr;
  ReplaceHook Replaced = nullptr;
  ReadHook Read = nullptr;

  // The running executable's path; empty: the system's.
  AnsiString ExePath;
  // What translates the core's texts; empty: they stay English.
  Translator Translates;
  // Where the core's message boxes go; nullptr: standard error.
  MessageBoxHandler MessageBoxes = nullptr;
};

// The hooks in force.
RunTimeHooks& InstalledHooks();

class ScopedRunTimeHooks {
 public:
  // Puts the hooks in force.
  explicit ScopedRunTimeHooks(RunTimeHooks hooks);
  // Gives back the hooks that were in force before.
  ~ScopedRunTimeHooks();
  ScopedRunTimeHooks(const ScopedRunTimeHooks&) = delete;
  ScopedRunTimeHooks& operator=(const ScopedRunTimeHooks&) = delete;

 private:
  RunTimeHooks before_;
};
