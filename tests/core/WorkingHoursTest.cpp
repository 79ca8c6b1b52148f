/*
 * Checks working hours at fixed instants in December 2026 and the clamping of stored values. For
 * each row of the first table, local turns the text into an instant, Contains, NextStart and
 * UntilTomorrow are asked about it, and textOf turns the answers back into text for comparison.
 * The schedules are constants shared by the rows. The second table feeds one number to the three
 * clamping functions and to the constructor, which must agree.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "settings/WorkingHours.h"

namespace {

// "2026-12-14 07:00" (a Monday) as a local instant, to the second.
TDateTime local(const char* text) {
  // The seconds may be left out of the text: five fields are then read and second keeps its 0.
  int year, month, day, hour, minute, second = 0;
  if (std::sscanf(text, "%d-%d-%d %d:%d:%d", &year, &month, &day, &hour, &minute, &second) < 5)
    ADD_FAILURE() << "not an instant: " << text;
  return EncodeDate(year, month, day) + EncodeTime(hour, minute, second, 0);
}

AnsiString textOf(TDateTime value) {
  int year, month, day, hour, minute, second, millisecond;
  DecodeDate(value, year, month, day);
  DecodeTime(value, hour, minute, second, millisecond);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", year, month, day, hour, minute);
  AnsiString result = text;
  // Seconds show when there is something below the minute, so 07:00 stays short and 06:59:59 is
  // written in full. Stray milliseconds show as well, so a rounding error in the date arithmetic
  // fails the comparison instead of being hidden.
  if (second != 0 || millisecond != 0) result += AnsiString(":") + (second < 10 ? "0" : "") + IntToStr(second);
  if (millisecond != 0) result += "." + IntToStr(millisecond);
  return result;
}

const WorkingHours Off;
const WorkingHours OfficeDays(true, DefaultWorkFrom, DefaultWorkTo, DefaultWorkDays);
// From 22:00 to 06:00: an end before the start carries the shift over midnight into the next day.
const WorkingHours NightShifts(true, 22 * 60, 6 * 60, DefaultWorkDays);
// Equal start and end mean the whole day; the mask leaves the days outside Monday to Friday.
const WorkingHours WholeWeekends(true, 0, 0, EveryDay & ~DefaultWorkDays);
// The end is 1440, one past the last minute, so 23:59:59 is still inside and the next midnight is
// not.
const WorkingHours UntilMidnight(true, 8 * 60, MinutesPerDay, MondayBit);

struct HoursCase {
  // Also serves as the name of the generated test, so it must be unique and hold no blanks or
  // punctuation.
  const char* name;
  // A reference, so a row needs a schedule that outlives it, as the constants above do.
  const WorkingHours& hours;
  const char* at;
  bool inside;
  const char* nextStart;
  // The first start on a later working day than the one the instant belongs to. Tuesday 02:00 is
  // within Monday's night, so the answer is Tuesday 22:00; Monday 02:00 is in no night, counts as
  // Monday and gives Tuesday 22:00 as well.
  const char* untilTomorrow;
};
void PrintTo(const HoursCase& c, std::ostream* os) { *os << c.name << " at " << c.at; }

class WorkingHoursAt : public ::testing::TestWithParam<HoursCase> {};

TEST_P(WorkingHoursAt, TellInsideTheNextStartAndTomorrow) {
  const HoursCase& c = GetParam();
  EXPECT_EQ(c.hours.Contains(local(c.at)), c.inside);
  EXPECT_EQ(textOf(c.hours.NextStart(local(c.at))), c.nextStart);
  EXPECT_EQ(textOf(c.hours.UntilTomorrow(local(c.at))), c.untilTomorrow);
}

// 2026-12-14 is a Monday, 12-19 and 12-20 the weekend.
INSTANTIATE_TEST_SUITE_P(
    Cases, WorkingHoursAt,
    ::testing::Values(
        HoursCase{"Off", Off, "2026-12-19 10:00", true, "2026-12-19 10:00", "2026-12-20 00:00"},
        HoursCase{"OffLateAtNight", Off, "2026-12-15 23:59:59", true, "2026-12-15 23:59:59", "2026-12-16 00:00"},
        HoursCase{"BeforeTheStart", OfficeDays, "2026-12-14 06:59:59", false, "2026-12-14 07:00", "2026-12-15 07:00"},
        HoursCase{"AtTheStart", OfficeDays, "2026-12-14 07:00", true, "2026-12-14 07:00", "2026-12-15 07:00"},
        HoursCase{"JustBeforeTheEnd", OfficeDays, "2026-12-14 17:59:59", true, "2026-12-14 17:59:59",
                  "2026-12-15 07:00"},
        HoursCase{"AtTheEnd", OfficeDays, "2026-12-14 18:00", false, "2026-12-15 07:00", "2026-12-15 07:00"},
        HoursCase{"FridayEvening", OfficeDays, "2026-12-18 18:30", false, "2026-12-21 07:00", "2026-12-21 07:00"},
        HoursCase{"Saturday", OfficeDays, "2026-12-19 10:00", false, "2026-12-21 07:00", "2026-12-21 07:00"},
        HoursCase{"SundayNight", OfficeDays, "2026-12-20 23:59", false, "2026-12-21 07:00", "2026-12-21 07:00"},
        HoursCase{"NightShiftEvening", NightShifts, "2026-12-14 23:00", true, "2026-12-14 23:00", "2026-12-15 22:00"},
        // After midnight the night still belongs to the evening it began on.
        HoursCase{"NightShiftAfterMidnight", NightShifts, "2026-12-15 02:00", true, "2026-12-15 02:00",
                  "2026-12-15 22:00"},
        HoursCase{"FridaysNightOnSaturday", NightShifts, "2026-12-19 05:59", true, "2026-12-19 05:59",
                  "2026-12-21 22:00"},
        HoursCase{"FridaysNightOver", NightShifts, "2026-12-19 06:00", false, "2026-12-21 22:00", "2026-12-21 22:00"},
        HoursCase{"NoNightFromSaturday", NightShifts, "2026-12-19 23:00", false, "2026-12-21 22:00",
                  "2026-12-21 22:00"},
        HoursCase{"NoNightFromSunday", NightShifts, "2026-12-21 02:00", false, "2026-12-21 22:00", "2026-12-22 22:00"},
        HoursCase{"WholeDayFromItsMidnight", WholeWeekends, "2026-12-19 00:00", true, "2026-12-19 00:00",
                  "2026-12-20 00:00"},
        HoursCase{"WholeDayToItsEnd", WholeWeekends, "2026-12-20 23:59:59", true, "2026-12-20 23:59:59",
                  "2026-12-26 00:00"},
        HoursCase{"BeforeTheWholeDays", WholeWeekends, "2026-12-18 23:59", false, "2026-12-19 00:00",
                  "2026-12-19 00:00"},
        HoursCase{"UntilMidnightLate", UntilMidnight, "2026-12-14 23:59:59", true, "2026-12-14 23:59:59",
                  "2026-12-21 08:00"},
        HoursCase{"UntilMidnightOver", UntilMidnight, "2026-12-15 00:00", false, "2026-12-21 08:00",
                  "2026-12-21 08:00"}),
    [](const ::testing::TestParamInfo<HoursCase>& info) { return info.param.name; });

struct Clamped {
  // One number is used as start, end and days at once; the other fields say what becomes of it in
  // each role.
  int32_t stored;
  int32_t from;
  int32_t to;
  int32_t days;
};
void PrintTo(const Clamped& c, std::ostream* os) { *os << c.stored; }

class WorkingHoursValues : public ::testing::TestWithParam<Clamped> {};

// As the settings record clamps them: times into the day, days to the
// weekday bits, and no working day at all is Monday to Friday.
TEST_P(WorkingHoursValues, AreClampedIntoTheirRange) {
  const Clamped& c = GetParam();
  EXPECT_EQ(WorkingHours::ClampFrom(c.stored), c.from);
  EXPECT_EQ(WorkingHours::ClampTo(c.stored), c.to);
  EXPECT_EQ(WorkingHours::ClampDays(c.stored), c.days);
  // The constructor gets the raw number three times, so it must clamp by itself and not rely on
  // its caller.
  const WorkingHours hours(true, c.stored, c.stored, c.stored);
  EXPECT_EQ(hours.From(), c.from);
  EXPECT_EQ(hours.To(), c.to);
  EXPECT_EQ(hours.Days(), c.days);
}

// 1440 is 0x5A0: as a start it drops to 1439, as an end it stays, and its low seven bits leave
// 0x20 for the days. 0x80 has none of those bits, so the default days step in, while -1 has them
// all.
INSTANTIATE_TEST_SUITE_P(Stores, WorkingHoursValues,
                         ::testing::Values(Clamped{-1, 0, 0, EveryDay}, Clamped{0, 0, 0, DefaultWorkDays},
                                           Clamped{1, 1, 1, MondayBit}, Clamped{0x60, 0x60, 0x60, 0x60},
                                           Clamped{0x80, 0x80, 0x80, DefaultWorkDays}, Clamped{1439, 1439, 1439, 0x1F},
                                           Clamped{1440, 1439, 1440, 0x20}, Clamped{0x7FFFFFFF, 1439, 1440, EveryDay}));

}  // namespace
