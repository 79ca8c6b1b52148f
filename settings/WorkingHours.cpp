#include "settings/WorkingHours.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int64_t MillisecondsPerDay = 86400000;
constexpr int64_t MillisecondsPerMinute = 60000;

// Whole milliseconds, so that an instant at a start compares equal to it
// whatever the rounding of its fraction.
int64_t millisecondsOf(TDateTime local) { return std::llround(local * MillisecondsPerDay); }

int64_t dayOf(int64_t milliseconds) {
  return milliseconds >= 0 ? milliseconds / MillisecondsPerDay : (milliseconds + 1) / MillisecondsPerDay - 1;
}

TDateTime dateTimeOf(int64_t milliseconds) {
  const int64_t day = dayOf(milliseconds);
  return static_cast<TDateTime>(day) +
         static_cast<TDateTime>(milliseconds - day * MillisecondsPerDay) / MillisecondsPerDay;
}

// Day 0, 1899-12-30, was a Saturday.
int weekdayBit(int64_t day) { return 1 << static_cast<int>(((day + 5) % 7 + 7) % 7); }

}  // namespace

WorkingHours::WorkingHours(bool on, int32_t from, int32_t to, int32_t days)
    : on_(on), from_(ClampFrom(from)), to_(ClampTo(to)), days_(ClampDays(days)) {}

int32_t WorkingHours::ClampFrom(int32_t from) { return std::clamp(from, 0, MinutesPerDay - 1); }

int32_t WorkingHours::ClampTo(int32_t to) { return std::clamp(to, 0, MinutesPerDay); }

int32_t WorkingHours::ClampDays(int32_t days) {
  days &= EveryDay;
  return days == 0 ? DefaultWorkDays : days;
}

namespace {

struct Span {
  int64_t start;
  int64_t end;
};

// The working hours that start on the day, if it is a working day.
bool spanOf(int64_t day, int32_t from, int32_t to, int32_t days, Span& span) {
  if ((days & weekdayBit(day)) == 0) return false;
  const int32_t minutes = to > from ? to - from : to < from ? to + MinutesPerDay - from : MinutesPerDay;
  span.start = day * MillisecondsPerDay + from * MillisecondsPerMinute;
  span.end = span.start + minutes * MillisecondsPerMinute;
  return true;
}

}  // namespace

bool WorkingHours::Contains(TDateTime local) const {
  if (!on_) return true;
  const int64_t at = millisecondsOf(local);
  const int64_t day = dayOf(at);
  Span span{};
  for (int64_t start = day - 1; start <= day; ++start)
    if (spanOf(start, from_, to_, days_, span) && span.start <= at && at < span.end) return true;
  return false;
}

TDateTime WorkingHours::NextStart(TDateTime local) const {
  if (!on_) return local;
  const int64_t at = millisecondsOf(local);
  const int64_t day = dayOf(at);
  Span span{};
  // The spans follow each other in order and never overlap; a week and a
  // day ahead always holds one.
  for (int64_t start = day - 1; start <= day + 8; ++start) {
    if (!spanOf(start, from_, to_, days_, span) || span.end <= at) continue;
    return span.start <= at ? local : dateTimeOf(span.start);
  }
  return local;
}

TDateTime WorkingHours::UntilTomorrow(TDateTime local) const {
  const int64_t at = millisecondsOf(local);
  int64_t today = dayOf(at);
  if (!on_) return dateTimeOf((today + 1) * MillisecondsPerDay);
  Span span{};
  if (spanOf(today - 1, from_, to_, days_, span) && at < span.end) --today;
  for (int64_t start = today + 1; start <= today + 8; ++start)
    if (spanOf(start, from_, to_, days_, span)) return dateTimeOf(span.start);
  return dateTimeOf((today + 1) * MillisecondsPerDay);
}
