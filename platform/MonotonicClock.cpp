#include "platform/MonotonicClock.h"

#include <ctime>
#include <utility>

namespace {
std::function<int64_t()>& clockOverride() {
  static std::function<int64_t()> clock;
  return clock;
}
}  // namespace

int64_t MonotonicMilliseconds() {
  if (clockOverride()) return clockOverride()();
  // The clock Qt's timers run on, so that a timer and this agree.
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void SetMonotonicClock(std::function<int64_t()> clock) { clockOverride() = std::move(clock); }
