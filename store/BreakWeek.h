// A week of the break log in figures, for the statistics window and its
// CSV file.
//
// Each day counts what happened on it by the wall clock:
// - breaks taken: each notice clicked, and each time away of at least the
//   idle reset that began that day (an absence from the day before is the
//   night, not a break); with the idle reset off, time away counts for
//   nothing, as it does for the countdown;
// - breaks postponed: each postponing;
// - the longest stretch at the desk without a break: the longest time from
//   the day's first event, or from the end of a break taken, to the start of
//   the next break taken (the click; the time away began), or else to the
//   day's last event. Times are measured on the real clock, so a change to
//   or from summer time makes no stretch an hour longer or shorter.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "store/BreakLog.h"

struct BreakDay {
  TDateTime date = 0;  // its midnight
  int taken = 0;
  int postponed = 0;
  int64_t longestStretchSeconds = 0;
};

struct BreakWeek {
  std::array<BreakDay, 7> days;
};

// Day numbers as ISO 8601 and Qt count them, Monday 1 to Sunday 7.
constexpr int MondayFirst = 1;

// Midnight of the first day of the week that holds the day.
TDateTime WeekStart(TDateTime day, int firstDayOfWeek = MondayFirst);
BreakWeek WeekOfBreaks(const std::vector<BreakEvent>& events, TDateTime anyDayOfWeek, int idleResetMinutes,
                       int firstDayOfWeek = MondayFirst);

// The week as a CSV file: a header row, then a row a day with its date
// (yyyy-mm-dd), breaks taken, breaks postponed and the longest stretch in
// whole minutes. UTF-8 with a byte order mark, lines ended by CR LF and
// fields quoted as RFC 4180 has it, as the memo export writes them.
AnsiString WeekCsv(const BreakWeek& week);
