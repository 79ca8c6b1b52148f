// Time that only moves forward and stands still while the machine sleeps:
// the countdown and the period timer both count on it, so that a change of
// the wall clock moves neither and they always agree.
#pragma once

#include <cstdint>
#include <functional>

int64_t MonotonicMilliseconds();
// Tests replace the clock through InstalledHooks().MonotonicClock.
