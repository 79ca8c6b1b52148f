/*
 * Runs short logs through ParseBreakLog and WeekOfBreaks and checks what each day of the week
 * gets: breaks taken, postponements and the longest stretch. Further tests check on which date a
 * week starts and the exact bytes of the CSV made from it. The dates are fixed around Wednesday
 * 2026-12-16, so nothing depends on the day the tests run.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "platform/Translate.h"
#include "store/BreakWeek.h"

namespace {

// A day's log as "HH:MM event" lines on Wednesday 2026-12-16 at +01:00;
// a line with a whole time stamp stands as it is.
AnsiString logOf(const char* lines, const char* date = "2026-12-16") {
  std::istringstream in(lines);
  AnsiString text, line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    // A line that begins with 20 is taken for a whole time stamp, so a short line must not use the
    // hour 20.
    if (line.compare(0, 2, "20") == 0)
      text += line + "\n";
    else
      text += AnsiString(date) + "T" + line.substr(0, 5) + ":00+01:00" + line.substr(5) + "\n";
  }
  return text;
}

const TDateTime Wednesday = EncodeDate(2026, 12, 16);
const TDateTime Monday = EncodeDate(2026, 12, 14);

// Clicks end stretches at 09:01 and 09:40. An absence is logged when it ends, so 30 minutes at
// 12:30 began at 12:00. The last stretch runs from 12:30 to the last event at 16:00, although
// being held is no break. With the idle reset at 0 the absence does not count, and 09:40 to 16:00
// makes 380 minutes.
const char* const FullDay =
    "09:00 notice shown\n"
    "09:01 notice clicked\n"
    "09:31 notice shown\n"
    "09:31 postponed 5 min\n"
    "09:36 notice shown\n"
    "09:40 notice clicked\n"
    "12:30 away 30 min\n"
    "14:00 notice shown\n"
    "16:00 held (full screen)\n";

struct DayCase {
  // Also the suffix of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  const char* lines;
  int idleReset;
  int taken;
  int postponed;
  int64_t longestMinutes;
};
void PrintTo(const DayCase& c, std::ostream* os) { *os << c.name; }

class BreakDays : public ::testing::TestWithParam<DayCase> {};

TEST_P(BreakDays, CountBreaksTakenPostponedAndTheLongestStretch) {
  const DayCase& c = GetParam();
  const BreakWeek week = WeekOfBreaks(ParseBreakLog(logOf(c.lines)), Wednesday, c.idleReset);
  // The week starts on Monday here, so index 2 is Wednesday.
  const BreakDay& day = week.days[2];
  EXPECT_EQ(day.date, Wednesday);
  EXPECT_EQ(day.taken, c.taken);
  EXPECT_EQ(day.postponed, c.postponed);
  EXPECT_EQ(day.longestStretchSeconds, c.longestMinutes * 60);
}

// Some numbers traced: 600 minutes away at 08:00 began at 22:00 the evening before and are no
// break, so the stretch is 08:00 to 10:00. Over the change to summer time, 01:30+01:00 is 00:30
// UTC and 03:30+02:00 is 01:30 UTC, which makes 60 minutes and not 120.
INSTANTIATE_TEST_SUITE_P(
    Days, BreakDays,
    ::testing::Values(
        // Stretches 1, 39, 140 (to when the absence began) and 210 minutes.
        DayCase{"AFullDay", FullDay, 5, 3, 1, 210},
        DayCase{"TimeAwayCountsForNothingWithTheIdleResetOff", FullDay, 0, 2, 1, 380},
        DayCase{"TimeAwayShorterThanTheIdleResetIsNoBreak",
                "09:00 notice shown\n10:00 away 4 min\n11:00 notice clicked\n", 5, 1, 0, 120},
        DayCase{"TimeAwayOfExactlyTheIdleResetIsABreak", "09:00 notice shown\n10:00 away 5 min\n11:00 notice shown\n",
                5, 1, 0, 60},
        DayCase{"TheNightIsNoBreak", "08:00 away 600 min\n10:00 notice clicked\n", 5, 1, 0, 120},
        DayCase{"AnAbsenceFromMidnightOnIsOfTheDay", "00:30 away 30 min\n", 5, 1, 0, 0},
        DayCase{"EventsOutOfOrderAreTakenInTheirTimeOrder", "11:00 notice clicked\n09:00 notice shown\n", 5, 1, 0, 120},
        DayCase{"AStretchOverAChangeToSummerTimeIsItsRealLength",
                "2026-12-16T01:30:00+01:00 notice shown\n2026-12-16T03:30:00+02:00 notice clicked\n", 5, 1, 0, 60},
        DayCase{"ADayWithoutEvents", "", 5, 0, 0, 0},
        DayCase{"OnlyPostponed", "10:00 postponed 5 min\n10:05 postponed 10 min\n10:15 paused 30 min\n", 5, 0, 2, 15}),
    [](const ::testing::TestParamInfo<DayCase>& info) { return info.param.name; });

TEST(BreakWeek, EachDayOfTheWeekGetsItsOwnEventsAndNoOtherWeeks) {
  const AnsiString log = logOf("10:00 notice clicked\n", "2026-12-13") + logOf("09:00 notice clicked\n", "2026-12-14") +
                         logOf("09:00 postponed 5 min\n09:30 notice clicked\n", "2026-12-17") +
                         logOf("23:59 notice clicked\n", "2026-12-20") + logOf("00:00 notice clicked\n", "2026-12-21");
  const std::vector<BreakEvent> events = ParseBreakLog(log);
  const BreakWeek week = WeekOfBreaks(events, Wednesday, 5);
  // Monday the 14th, Thursday the 17th and Sunday the 20th have a click each. Those on Sunday the
  // 13th and at midnight starting Monday the 21st lie just outside the week.
  const int taken[] = {1, 0, 0, 1, 0, 0, 1};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(week.days[i].date, Monday + i);
    EXPECT_EQ(week.days[i].taken, taken[i]) << "day " << i;
  }
  EXPECT_EQ(week.days[3].postponed, 1);
  EXPECT_EQ(week.days[3].longestStretchSeconds, 30 * 60);

  // A week that starts on Sunday takes the Sunday before and leaves the last.
  const BreakWeek fromSunday = WeekOfBreaks(events, Wednesday, 5, 7);
  // First day 7 is Sunday: the week now runs from the 13th to Saturday the 19th, so its first
  // click is the one left out above.
  EXPECT_EQ(fromSunday.days[0].date, Monday - 1);
  EXPECT_EQ(fromSunday.days[0].taken, 1);
  EXPECT_EQ(fromSunday.days[6].date, Monday + 5);
}

struct WeekStartCase {
  TDateTime day;
  int firstDayOfWeek;
  TDateTime start;
};

TEST(BreakWeek, StartsOnTheLocalesFirstDay) {
  // Days count from 1 for Monday to 7 for Sunday. The time of day must not matter: Monday + 6 +
  // 0.99 is late on Sunday and still belongs to that Monday. With 6, Saturday, as the first day,
  // Wednesday the 16th goes back to the 12th.
  const WeekStartCase cases[] = {
      {Wednesday, MondayFirst, Monday},
      {Monday, MondayFirst, Monday},
      {Monday + 6 + 0.99, MondayFirst, Monday},
      {Monday + 7, MondayFirst, Monday + 7},
      {Wednesday + 0.5, 7, Monday - 1},
      {Monday - 1, 7, Monday - 1},
      {Wednesday, 6, Monday - 2},
      {Monday + 5, 6, Monday + 5},
  };
  for (const WeekStartCase& c : cases)
    EXPECT_EQ(WeekStart(c.day, c.firstDayOfWeek), c.start) << DateToStr(c.day) << " first " << c.firstDayOfWeek;
}

TEST(BreakWeek, TheCsvHasAHeaderAndARowADay) {
  const BreakWeek week = WeekOfBreaks(ParseBreakLog(logOf(FullDay)), Wednesday, 5);
  // The text opens with the UTF-8 byte order mark and its rows end in CR LF. Days without events
  // keep their row of zeros.
  EXPECT_EQ(WeekCsv(week),
            "\xEF\xBB\xBF"
            "Day,Breaks taken,Breaks postponed,Longest stretch without a break (minutes)\r\n"
            "2026-12-14,0,0,0\r\n"
            "2026-12-15,0,0,0\r\n"
            "2026-12-16,3,1,210\r\n"
            "2026-12-17,0,0,0\r\n"
            "2026-12-18,0,0,0\r\n"
            "2026-12-19,0,0,0\r\n"
            "2026-12-20,0,0,0\r\n");
}

// A translation may hold a comma or a quote; the column stays one column.
TEST(BreakWeek, TheCsvHeaderIsTranslatedAndQuotedWhereItMustBe) {
  // The hook serves the whole process, so it passes texts of other contexts through unchanged.
  InstalledHooks().Translates = [](const char* context, const char* text, int) {
    if (std::strcmp(context, "BreakWeek") != 0) return AnsiString(text);
    if (std::strcmp(text, "Day") == 0) return AnsiString("Tag");
    if (std::strcmp(text, "Breaks taken") == 0) return AnsiString("Pausen, gemacht");
    if (std::strcmp(text, "Breaks postponed") == 0) return AnsiString("\"verschoben\"");
    return AnsiString("Zeile\nzwei");
  };
  const AnsiString csv = WeekCsv(WeekOfBreaks({}, Wednesday, 5));
  // Taken out before the checks, so that a failing one cannot leave the translation in place for
  // later tests.
  InstalledHooks().Translates = nullptr;
  // The header ends at the first CR LF; the lone line feed inside the quoted last name does not
  // end it. Quotes within a name are doubled, and Tag, which needs none, stays bare.
  EXPECT_EQ(csv.substr(0, csv.find("\r\n")),
            "\xEF\xBB\xBF"
            "Tag,\"Pausen, gemacht\",\"\"\"verschoben\"\"\",\"Zeile\nzwei\"");
}

}  // namespace
