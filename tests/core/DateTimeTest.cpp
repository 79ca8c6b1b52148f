/*
 * Checks how dates and times turn into text and back, because the text of an instant serves as the
 * key under which a slot is found. An instant is a double that counts days, with the time of day
 * as its fraction, and tests compare it exactly, since a key has to lead back to the same value.
 * The global FormatSettings decides how text is written and read, so a test that needs another
 * region sets it after TempHome has been made and before it converts. Further tests cover rejected
 * text, values outside the calendar and durations.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "store/KeyFormats.h"
#include "store/Slots.h"
#include "support/TempHome.h"

namespace {

// The format is kept as a function, so the settings are built when the test runs and not while the
// table is being set up.
struct KeyCase {
  const char* name;
  TFormatSettings (*format)();
  int year, month, day, hour, minute, second, millisecond;
  const char* keyText;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class KeyText : public ::testing::TestWithParam<KeyCase> {
 protected:
  TempHome home;
};

TEST_P(KeyText, WritesAndReadsBackWithoutMilliseconds) {
  const KeyCase& c = GetParam();
  FormatSettings = c.format();
  TDateTime instant = EncodeDate(c.year, c.month, c.day) + EncodeTime(c.hour, c.minute, c.second, c.millisecond);
  EXPECT_EQ(DateTimeToStr(instant), c.keyText);
  // The text carries no milliseconds, so what is read back equals the instant without them and not
  // the one that was written.
  TDateTime whole = EncodeDate(c.year, c.month, c.day) + EncodeTime(c.hour, c.minute, c.second, 0);
  EXPECT_EQ(StrToDateTime(c.keyText), whole);
}

// Midnight is written as the date alone, and so is 400 ms past it, because the milliseconds are
// dropped before that choice shows. One second past midnight brings the time back. On the
// twelve-hour clock, hour 0 is written as 12 am and hour 12 as 12 pm.
INSTANTIATE_TEST_SUITE_P(
    ThreeRegions, KeyText,
    ::testing::Values(
        KeyCase{"BritishSlot", BritishFormat, 2003, 4, 3, 7, 0, 0, 0, "03/04/2003 07:00:00"},
        KeyCase{"BritishAfternoon", BritishFormat, 2003, 12, 31, 18, 5, 9, 0, "31/12/2003 18:05:09"},
        KeyCase{"BritishMidnight", BritishFormat, 2003, 4, 3, 0, 0, 0, 0, "03/04/2003"},
        KeyCase{"BritishJustAfterMidnight", BritishFormat, 2003, 4, 3, 0, 0, 0, 400, "03/04/2003"},
        KeyCase{"BritishMillisecondsDropped", BritishFormat, 2003, 4, 3, 7, 0, 0, 400, "03/04/2003 07:00:00"},
        KeyCase{"DefaultMorning", DefaultFormat, 2003, 4, 3, 7, 0, 0, 0, "4/3/03 7:00:00 am"},
        KeyCase{"DefaultNoon", DefaultFormat, 2003, 4, 3, 12, 0, 0, 0, "4/3/03 12:00:00 pm"},
        KeyCase{"DefaultAfternoon", DefaultFormat, 2003, 11, 23, 18, 0, 0, 0, "11/23/03 6:00:00 pm"},
        KeyCase{"DefaultOneSecondAfterMidnight", DefaultFormat, 2003, 4, 3, 0, 0, 1, 0, "4/3/03 12:00:01 am"},
        KeyCase{"IsoDotSlot", IsoDotFormat, 2003, 4, 3, 7, 0, 0, 0, "2003-04-03 07.00.00"},
        KeyCase{"IsoDotMidnight", IsoDotFormat, 1999, 12, 31, 0, 0, 0, 0, "1999-12-31"}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

TEST(SlotInstant, LabelsReadAsFractionsOfADay) {
  TempHome home;
  // Seven hours are 7/24 of a day and eighteen are 0.75. A date is a whole number of days from
  // 1899-12-30, so 3 April 2003 is 37714 and its seven o'clock slot is the sum of the two.
  EXPECT_EQ(StrToDateTime("07:00"), 0.2916666666666667);
  EXPECT_EQ(StrToDateTime("18:00"), 0.75);
  EXPECT_EQ(EncodeDate(2003, 4, 3), 37714.0);
  const TDateTime slot = StrToDateTime(DateToStr(EncodeDate(2003, 4, 3))) + StrToDateTime("07:00");
  EXPECT_EQ(slot, 37714.291666666664);
  EXPECT_EQ(DateTimeToStr(slot), "03/04/2003 07:00:00");
}

// The day sheet and the memo editor must meet on the same key for every slot
// of every day, and a key text must read back to exactly the value it came from.
TEST(SlotInstant, SheetAndEditorAgreeAndRoundTripExactly) {
  TempHome home;
  const char* labels[] = {"07:00", "08:00", "09:00", "10:00", "11:00", "12:00",
                          "13:00", "14:00", "15:00", "16:00", "17:00", "18:00"};
  for (TFormatSettings (*format)() : {BritishFormat, DefaultFormat}) {
    FormatSettings = format();
    // Weekly steps keep the run short. The years 1990 to 2039 also lie inside the window for
    // two-digit years, so the keys of DefaultFormat can be read back to the same century.
    for (TDateTime day = EncodeDate(1990, 1, 1); day < EncodeDate(2040, 1, 1); day += 7) {
      for (const char* label : labels) {
        const TDateTime sheet = StrToDateTime(DateToStr(day)) + StrToDateTime(label);
        // The editor's way takes the label through TimeToStr once more, so under DefaultFormat
        // 07:00 passes through "7:00:00 am". The extra trip must not shift the fraction, or the
        // key would differ from the sheet's.
        const TDateTime editor = StrToDateTime(DateToStr(day)) + StrToDateTime(TimeToStr(StrToDateTime(label)));
        ASSERT_EQ(DateTimeToStr(sheet), DateTimeToStr(editor)) << label;
        const TDateTime once = StrToDateTime(DateTimeToStr(sheet));
        ASSERT_EQ(once, sheet) << DateTimeToStr(sheet);
        ASSERT_EQ(StrToDateTime(DateTimeToStr(once)), once);
      }
    }
  }
}

struct FarDay {
  const char* name;
  int year, month, day;
};

void PrintTo(const FarDay& c, std::ostream* os) { *os << c.name; }

class FarDays : public ::testing::TestWithParam<FarDay> {
 protected:
  TempHome home;
};

// Before 1899-12-30 the day counts down and the time of day is the
// fraction's size: the slot's time lies on that day, not on the one after.
TEST_P(FarDays, TheSlotOfTheSheetIsThatDayAndHourAndItsKeyReadsBack) {
  const FarDay& c = GetParam();
  for (const KnownKeyFormat& known : KnownKeyFormats()) {
    // Two-digit years hold a hundred years only.
    if (known.format.ShortDateFormat.find("yyyy") == AnsiString::npos) continue;
    FormatSettings = known.format;
    for (int hour : {0, 7, 16, 23}) {
      // Plain addition goes wrong before day zero: 29 December 1899 is -1, and adding 0.25 gives
      // -0.75, which reads as 18:00 on the 30th. The right value for 06:00 is -1.25, so
      // KeyInstantOf has to take the sign of the day into account.
      const TDateTime slot = KeyInstantOf(EncodeDate(c.year, c.month, c.day), EncodeTime(hour, 0, 0, 0));
      // The run time's first day holds its midnight alone: a later hour's
      // key reads back as another instant, which is how it is refused.
      if (c.year == 1 && c.month == 1 && c.day == 1 && hour > 0) {
        EXPECT_NE(StrToDateTime(DateTimeToStr(slot)), slot) << known.name << ", " << hour << ":00";
        continue;
      }
      int year, month, day, h, minute, second, millisecond;
      DecodeDate(slot, year, month, day);
      DecodeTime(slot, h, minute, second, millisecond);
      EXPECT_EQ(std::vector<int>({year, month, day, h, minute, second, millisecond}),
                std::vector<int>({c.year, c.month, c.day, hour, 0, 0, 0}))
          << known.name << ", " << hour << ":00 is " << DateTimeToStr(slot);
      EXPECT_EQ(StrToDateTime(DateTimeToStr(slot)), slot) << known.name << ": " << DateTimeToStr(slot);
    }
  }
}

// The days run from the first to the last year the calendar holds, with both sides of day zero,
// where the sign of the value changes.
INSTANTIATE_TEST_SUITE_P(Days, FarDays,
                         ::testing::Values(FarDay{"Year1", 1, 1, 1}, FarDay{"Year1Day2", 1, 1, 2},
                                           FarDay{"Year1752", 1752, 9, 10}, FarDay{"TheDayBeforeDayZero", 1899, 12, 29},
                                           FarDay{"DayZero", 1899, 12, 30}, FarDay{"Year1900", 1900, 1, 1},
                                           FarDay{"Year9999", 9999, 12, 31}));

TEST(TwoDigitYear, CenturiesShareOneKeyAndReadIntoTheWindow) {
  TempHome home;
  FormatSettings = DefaultFormat();
  const TDateTime in1903 = EncodeDate(1903, 4, 3) + EncodeTime(7, 0, 0, 0);
  const TDateTime in2003 = EncodeDate(2003, 4, 3) + EncodeTime(7, 0, 0, 0);
  EXPECT_EQ(DateTimeToStr(in1903), DateTimeToStr(in2003));
  // The key of 1903 reads back as 2003, so a two-digit format cannot tell the two apart. A year
  // written with four digits, as 0076 below, is taken literally and skips the window.
  EXPECT_EQ(StrToDateTime(DateTimeToStr(in1903)), in2003);
  // With the clock in 2026 the window runs from 1976 to 2075.
  EXPECT_EQ(StrToDateTime("1/1/76"), EncodeDate(1976, 1, 1));
  EXPECT_EQ(StrToDateTime("12/31/75"), EncodeDate(2075, 12, 31));
  EXPECT_EQ(StrToDateTime("1/1/0076"), EncodeDate(76, 1, 1));
}

// Reading accepts numbers without their leading zeros, but keys are compared as text. A
// hand-written key can thus name the right instant and still not match the key that DateTimeToStr
// writes.
TEST(KeyComparison, LeadingZerosMakeAnotherKeyForTheSameInstant) {
  TempHome home;
  EXPECT_EQ(StrToDateTime("3/4/2003 7:00:00"), StrToDateTime("03/04/2003 07:00:00"));
  EXPECT_NE(AnsiString("3/4/2003 7:00:00"), DateTimeToStr(StrToDateTime("3/4/2003 7:00:00")));
}

struct ReadCase {
  const char* name;
  TFormatSettings (*format)();
  const char* text;
  double expected;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class Reader : public ::testing::TestWithParam<ReadCase> {
 protected:
  TempHome home;
};

TEST_P(Reader, ReadsTheInstantTheTextWrites) {
  FormatSettings = GetParam().format();
  EXPECT_EQ(StrToDateTime(GetParam().text), GetParam().expected);
}

// The am or pm mark may stand on either side and in either case, and seconds may be left out. Half
// past twelve pm is 12.5/24, about 0.5208. The last case is negative with its fraction counted
// away from zero: day -1 at six o'clock is -1.25.
INSTANTIATE_TEST_SUITE_P(
    Texts, Reader,
    ::testing::Values(
        ReadCase{"DesignatorAfter", DefaultFormat, "6:00:00 pm", 0.75},
        ReadCase{"DesignatorBefore", DefaultFormat, "pm 6:00:00", 0.75},
        ReadCase{"UpperCaseDesignator", DefaultFormat, "6:00 PM", 0.75},
        ReadCase{"MidnightHour", DefaultFormat, "12:00:00 am", 0.0},
        ReadCase{"NoonHour", DefaultFormat, "12:30 pm", 0.5208333333333334},
        ReadCase{"BlanksSkipped", BritishFormat, " 03 / 04 / 2003  07 : 00 ", 37714.291666666664},
        ReadCase{"DateAlone", BritishFormat, "03/04/2003", 37714.0},
        ReadCase{"OtherSeparators", IsoDotFormat, "2003-04-03 07.00", 37714.291666666664},
        ReadCase{"TimeWithoutSeconds", BritishFormat, "18:00", 0.75},
        ReadCase{"BeforeTheEpoch", BritishFormat, "29/12/1899 06:00:00", -1.25}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

class Rejected : public ::testing::TestWithParam<const char*> {
 protected:
  TempHome home;
};

TEST_P(Rejected, RaisesTheConversionErrorNamingTheText) {
  const AnsiString text = GetParam();
  try {
    StrToDateTime(text);
    FAIL() << "read " << text;
  } catch (const EConvertError& error) {
    EXPECT_EQ(error.Message, "'" + text + "' is not a valid date and time");
  }
}

// Beside plain nonsense, these are near misses: a day or month that does not exist, hour 24, hours
// 0 and 13 with a pm mark, a lone number, text left over after a full time, a year past 9999 and
// one too large for an int. "07.00" fails because the format in use here separates with colons;
// IsoDotFormat reads such a time.
INSTANTIATE_TEST_SUITE_P(Texts, Rejected,
                         ::testing::Values("abc", "", "   ", "31/02/2003", "03/13/2003", "07:60", "24:00",
                                           "03/04/2003 07:00:00 later", "0:30 pm", "13:00 pm", "07", "03/04",
                                           "03/04/2003 07:", "99999999999/1/1", "1/1/10000", "07.00"));

// The sign is dropped, so -2 seconds show as 2. Fractions of a second are cut and not rounded: a
// day less 1.4 seconds is 86398.6 seconds and shows as 23:59:58. Under DefaultFormat 29 minutes
// appear as 12:29 am, since the value is treated as a clock time.
TEST(TimeToStr, ADifferenceShowsItsSizeAsATimeOfDay) {
  TempHome home;
  const double second = 1.0 / 86400;
  EXPECT_EQ(TimeToStr(30 * 60 * second - second), "00:29:59");
  EXPECT_EQ(TimeToStr(-2 * second), "00:00:02");
  EXPECT_EQ(TimeToStr(1440 * 60 * second - 1.4 * second), "23:59:58");
  FormatSettings = DefaultFormat();
  EXPECT_EQ(TimeToStr(29 * 60 * second), "12:29:00 am");
}

TEST(DateTimeText, ValuesOutsideTheCalendarNeverCrash) {
  TempHome home;
  // Beside infinity, NaN and huge numbers, the last two lie just outside the calendar, before year
  // 1 and after year 9999. The checks ask for some text and leave open which.
  for (double value : {1e300, -1e300, std::numeric_limits<double>::infinity(), std::nan(""), -693594.5, 2958466.5}) {
    EXPECT_FALSE(DateTimeToStr(value).empty());
    EXPECT_FALSE(TimeToStr(value).empty());
  }
}

}  // namespace

namespace {

struct DurationCase {
  const char* name;
  int64_t milliseconds;
  char separator;
  const char* text;
};
void PrintTo(const DurationCase& c, std::ostream* os) { *os << c.name; }

class Durations : public ::testing::TestWithParam<DurationCase> {};

// A time left is a duration: two-digit hours, never AM or PM, whatever the
// locale's clock.
TEST_P(Durations, ShowHoursMinutesAndSecondsWithTheLocalesSeparator) {
  TempHome home;
  FormatSettings = DefaultFormat();
  // Replaces the separator alone; the am and pm marks of DefaultFormat stay in force, so their
  // absence from the result shows that DurationToStr ignores them.
  FormatSettings.TimeSeparator = GetParam().separator;
  EXPECT_EQ(DurationToStr(GetParam().milliseconds), GetParam().text);
}

// Milliseconds are cut towards zero: 1799999 is 1799 whole seconds, or 29:59, and -2400 shows as
// two seconds without a sign. 3723000 is one hour, two minutes and three seconds, which exercises
// the three fields at once.
INSTANTIATE_TEST_SUITE_P(
    Texts, Durations,
    ::testing::Values(DurationCase{"HalfAnHourLessASecond", 1799000, ':', "00:29:59"},
                      DurationCase{"MillisecondsAreDropped", 1799999, ':', "00:29:59"},
                      DurationCase{"ADayLessASecond", 86399999, ':', "23:59:59"},
                      DurationCase{"AnOverrunShowsItsSize", -2400, ':', "00:00:02"},
                      DurationCase{"Nothing", 0, ':', "00:00:00"},
                      DurationCase{"DotSeparator", 3723000, '.', "01.02.03"}),
    [](const ::testing::TestParamInfo<DurationCase>& info) { return info.param.name; });

}  // namespace
