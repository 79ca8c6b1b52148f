// The one point where a test stands in for what the core asks of the
// system. One set is in force in the process; a scoped one replaces it for
// its lifetime and then gives back the one before, so that no test leaves
// its fakes to the next.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/DateTime.h"

struct RunTimeHooks {
  // The clocks; an empty one is the system's. Clock: the local time, as
  // Now() tells it; MonotonicClock: as MonotonicMilliseconds() tells it;
  // SuspendedClock: the milliseconds the machine has slept since boot.
  std::function<TDateTime()> Clock;
  std::function<int64_t()> MonotonicClock;
  std::function<int64_t()> SuspendedClock;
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
