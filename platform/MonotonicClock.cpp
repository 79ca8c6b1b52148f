#include "platform/MonotonicClock.h"

#include <ctime>
#include <utility>

#include "platform/RunTimeHooks.h"

int64_t MonotonicMilliseconds() {
  const std::function<int64_t()>& clock = InstalledHooks().MonotonicClock;
  if (clock) return clock();
  // The clock Qt's timers run on, so that a timer and this agree.
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}
