/*
 * Turns a list of logged break events into seven daily summaries and writes them as CSV text.
 * WeekOfBreaks sorts the events into days by wall-clock date, then countDay puts each day's events
 * in true time order and walks them once for the counts and the longest stretch. WeekCsv needs
 * only the finished BreakWeek, so it can run at any time afterwards.
 */
#include "store/BreakWeek.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/Translate.h"

namespace {

int64_t dayNumber(TDateTime at) { return static_cast<int64_t>(std::floor(at)); }

// Day 0, 1899-12-30, was a Saturday.
int isoWeekday(int64_t day) { return static_cast<int>(((day + 5) % 7 + 7) % 7) + 1; }

int64_t wallSeconds(const BreakEvent& event) { return std::llround(event.at * 86400); }
// Wall time less the offset gives UTC: 10:00 at +60 minutes becomes 09:00.
int64_t realSeconds(const BreakEvent& event) { return wallSeconds(event) - int64_t(event.offsetMinutes) * 60; }

bool isBreakTaken(const BreakEvent& event, int idleResetMinutes) {
  if (event.kind == BreakEventKind::NoticeClicked) return true;
  if (event.kind != BreakEventKind::Away || idleResetMinutes <= 0 || event.minutes < idleResetMinutes) return false;
  // An absence is logged at its end, so its start is reckoned back: 25 minutes logged at 00:10
  // began at 23:45 the day before and does not count.
  return wallSeconds(event) - int64_t(event.minutes) * 60 >= dayNumber(event.at) * 86400;
}

void countDay(BreakDay& day, std::vector<const BreakEvent*>& events, int idleResetMinutes) {
  if (events.empty()) return;
  // Wall-clock order would mix up the hour repeated when summer time ends; events of the same
  // second keep their log order.
  std::stable_sort(events.begin(), events.end(),
                   [](const BreakEvent* a, const BreakEvent* b) { return realSeconds(*a) < realSeconds(*b); });
  int64_t stretchStart = realSeconds(*events.front());
  int64_t longest = 0;
  for (const BreakEvent* event : events) {
    if (event->kind == BreakEventKind::Postponed) ++day.postponed;
    if (!isBreakTaken(*event, idleResetMinutes)) continue;
    ++day.taken;
    const int64_t breakEnd = realSeconds(*event);
    const int64_t breakStart = event->kind == BreakEventKind::Away ? breakEnd - int64_t(event->minutes) * 60 : breakEnd;
    // Negative when the day's first event is itself an absence, as its start lies before
    // stretchStart; the maximum then leaves longest at 0.
    longest = std::max(longest, breakStart - stretchStart);
    stretchStart = std::max(stretchStart, breakEnd);
  }
  longest = std::max(longest, realSeconds(*events.back()) - stretchStart);
  day.longestStretchSeconds = longest;
}

AnsiString csvField(const AnsiString& text) {
  if (text.find_first_of(",\"\r\n") == AnsiString::npos) return text;
  AnsiString quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace

TDateTime WeekStart(TDateTime day, int firstDayOfWeek) {
  const int64_t number = dayNumber(day);
  // Adding 7 keeps the remainder from going negative: for a Wednesday (3) in weeks from Sunday
  // (7), (3 - 7 + 7) % 7 steps back 3 days.
  return static_cast<TDateTime>(number - (isoWeekday(number) - firstDayOfWeek + 7) % 7);
}

BreakWeek WeekOfBreaks(const std::vector<BreakEvent>& events, TDateTime anyDayOfWeek, int idleResetMinutes,
                       int firstDayOfWeek) {
  BreakWeek week;
  const int64_t first = dayNumber(WeekStart(anyDayOfWeek, firstDayOfWeek));
  // The pointers refer into the caller's events, which must stay unchanged until the days are
  // counted.
  std::array<std::vector<const BreakEvent*>, 7> eventsOf;
  for (const BreakEvent& event : events) {
    const int64_t index = dayNumber(event.at) - first;
    if (index >= 0 && index < 7) eventsOf[static_cast<std::size_t>(index)].push_back(&event);
  }
  for (std::size_t i = 0; i < 7; ++i) {
    week.days[i].date = static_cast<TDateTime>(first + static_cast<int64_t>(i));
    countDay(week.days[i], eventsOf[i], idleResetMinutes);
  }
  return week;
}

AnsiString WeekCsv(const BreakWeek& week) {
  AnsiString text = "\xEF\xBB\xBF";
  text += csvField(Translate("BreakWeek", "Day")) + "," + csvField(Translate("BreakWeek", "Breaks taken")) + "," +
          csvField(Translate("BreakWeek", "Breaks postponed")) + "," +
          csvField(Translate("BreakWeek", "Longest stretch without a break (minutes)")) + "\r\n";
  for (const BreakDay& day : week.days) {
    int year, month, dayOfMonth;
    DecodeDate(day.date, year, month, dayOfMonth);
    char date[16];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", year, month, dayOfMonth);
    // Whole minutes, rounded down: 3599 seconds give 59.
    text += AnsiString(date) + "," + IntToStr(day.taken) + "," + IntToStr(day.postponed) + "," +
            IntToStr(day.longestStretchSeconds / 60) + "\r\n";
  }
  return text;
}
