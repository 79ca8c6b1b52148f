/*
 * Checks the way from a locale's strftime formats to the text of a memo's key. Single formats are
 * translated first, then whole locales are loaded and a date is written and read back with them,
 * and last the results are compared with the list of known key formats. The locale cases assign
 * the global FormatSettings, which the date conversions after it depend on. Locales that are not
 * built on the machine are skipped.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

#include "store/KeyFormats.h"
#include "support/BuiltLocales.h"
#include "support/TempHome.h"

namespace {

struct Translation {
  const char* strftime;
  bool date;
  const char* pattern;  // nullptr where the format cannot be used
  char separator;
};

void PrintTo(const Translation& c, std::ostream* os) { *os << c.strftime; }

class TranslateFormat : public ::testing::TestWithParam<Translation> {};

TEST_P(TranslateFormat, GivesThePatternOfTheRunTime) {
  const Translation& t = GetParam();
  AnsiString pattern = "unchanged";
  char separator = '?';
  const bool ok = t.date ? TranslateDateFormat(t.strftime, pattern, separator)
                         : TranslateTimeFormat(t.strftime, pattern, separator);
  // Ends the test on a mismatch, so the comparison below never meets a null pattern.
  ASSERT_EQ(ok, t.pattern != nullptr);
  if (ok) {
    EXPECT_EQ(pattern, t.pattern);
    EXPECT_EQ(separator, t.separator);
  }
}

// Patterns hold '/' and ':' whatever the locale uses, and the real separator is returned apart:
// "%d.%m.%Y" gives "dd/mm/yyyy" and '.'. The refused formats have a month name, differing signs
// between the parts, no seconds, or a 12-hour clock without AM or PM.
INSTANTIATE_TEST_SUITE_P(
    Formats, TranslateFormat,
    ::testing::Values(Translation{"%m/%d/%y", true, "mm/dd/yy", '/'}, Translation{"%d.%m.%Y", true, "dd/mm/yyyy", '.'},
                      Translation{"%Y-%m-%d", true, "yyyy/mm/dd", '-'}, Translation{"%F", true, "yyyy/mm/dd", '-'},
                      Translation{"%e/%m/%Y", true, "d/mm/yyyy", '/'}, Translation{"%d %b %Y", true, nullptr, 0},
                      Translation{"%Y年%m月%d日", true, nullptr, 0}, Translation{"%H:%M:%S", false, "hh:mm:ss", ':'},
                      Translation{"%T", false, "hh:mm:ss", ':'}, Translation{"%I:%M:%S %p", false, "hh:mm:ss AMPM", ':'},
                      Translation{"%p %I:%M:%S", false, "AMPM hh:mm:ss", ':'}, Translation{"%H.%M.%S", false, "hh:mm:ss", '.'},
                      Translation{"%H:%M", false, nullptr, 0}, Translation{"%I:%M:%S", false, nullptr, 0}));

struct LocaleCase {
  const char* locale;
  const char* dateFormat;
  char dateSeparator;
  const char* timeFormat;
  const char* am;
  const char* slotKey;  // the key text of 07:00 on 2003-04-03
};

void PrintTo(const LocaleCase& c, std::ostream* os) { *os << c.locale; }

class LocaleFormats : public ::testing::TestWithParam<LocaleCase> {
 protected:
  TempHome home;
};

TEST_P(LocaleFormats, GiveTheirOwnKeyTexts) {
  const LocaleCase& c = GetParam();
  if (AnsiString(c.locale) != "C" && !localeBuilt(c.locale)) GTEST_SKIP() << c.locale << " not built";
  // Set before any conversion below, as those take their formats from this global.
  FormatSettings = AnsiString(c.locale) == "C" ? FormatSettingsFromLocale("C") : fromBuiltLocale(c.locale);
  EXPECT_EQ(FormatSettings.ShortDateFormat, c.dateFormat);
  EXPECT_EQ(FormatSettings.DateSeparator, c.dateSeparator);
  EXPECT_EQ(FormatSettings.LongTimeFormat, c.timeFormat);
  EXPECT_EQ(FormatSettings.TimeAMString, c.am);
  // Day 37714, counted from 30 December 1899, is 3 April 2003. It goes through text and back, so a
  // two-digit year must return as 2003; the time then adds 7/24 of a day.
  const TDateTime slot = StrToDateTime(DateToStr(37714.0)) + StrToDateTime("07:00");
  EXPECT_EQ(DateTimeToStr(slot), c.slotKey);
  // Both 3 and 4 are valid months, so a swapped day and month would give a wrong date here and not
  // an error.
  EXPECT_EQ(StrToDateTime(c.slotKey), slot);
}

INSTANTIATE_TEST_SUITE_P(
    Locales, LocaleFormats,
    ::testing::Values(LocaleCase{"C", "mm/dd/yy", '/', "hh:mm:ss", "AM", "04/03/03 07:00:00"},
                      LocaleCase{"en_US.UTF-8", "mm/dd/yyyy", '/', "hh:mm:ss AMPM", "AM", "04/03/2003 07:00:00 AM"},
                      LocaleCase{"en_GB.UTF-8", "dd/mm/yy", '/', "hh:mm:ss", "am", "03/04/03 07:00:00"},
                      LocaleCase{"de_DE.UTF-8", "dd/mm/yyyy", '.', "hh:mm:ss", "am", "03.04.2003 07:00:00"}),
    [](const ::testing::TestParamInfo<LocaleCase>& info) {
      AnsiString name = info.param.locale;
      // Test names may not hold dots or hyphens, so "en_US.UTF-8" becomes "en_US_UTF_8". The cast
      // is needed because isalnum is undefined for negative values.
      for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

TEST(FormatSettingsFromLocale, AnUnknownLocaleKeepsTheDefaults) {
  TFormatSettings settings = FormatSettingsFromLocale("xx_NOWHERE.UTF-8");
  // The C locale gives "mm/dd/yy", so the single letters show that the defaults were kept and C
  // was not used instead.
  EXPECT_EQ(settings.ShortDateFormat, "m/d/yy");
  EXPECT_EQ(settings.LongTimeFormat, "h:mm:ss AMPM");
  EXPECT_EQ(settings.TimeAMString, "am");
  EXPECT_EQ(settings.TimePMString, "pm");
}

}  // namespace

// The formats a record file's keys are told from are those that glibc's
// locales give, as the run time translates them.
TEST(KnownKeyFormats, AreThoseTheLocalesGive) {
  const struct {
    const char* locale;
    const char* known;
  } cases[] = {{"en_US.UTF-8", "en_US"}, {"en_GB.UTF-8", "en_GB"}, {"de_DE.UTF-8", "de_DE"},
               {"fi_FI.UTF-8", "fi_FI"}, {"nb_NO.UTF-8", "the run time's defaults"}, {"C", "C"}, {"C.UTF-8", "C"}};
  for (const auto& c : cases) {
    if (std::strncmp(c.locale, "C", 1) != 0 && !localeBuilt(c.locale)) GTEST_SKIP() << "make locales";
    const TFormatSettings given = std::strncmp(c.locale, "C", 1) == 0 ? FormatSettingsFromLocale(c.locale)
                                                                      : fromBuiltLocale(c.locale);
    // Matches by the start of the name and takes the first hit. Begin and end come from separate
    // calls, so KnownKeyFormats() has to return the same list each time.
    const auto known = std::find_if(KnownKeyFormats().begin(), KnownKeyFormats().end(), [&c](const KnownKeyFormat& k) {
      return std::strncmp(k.name, c.known, std::strlen(c.known)) == 0;
    });
    // Must stop the test when nothing matched, since the next line dereferences the iterator.
    ASSERT_NE(known, KnownKeyFormats().end()) << c.known;
    EXPECT_TRUE(SameFormats(given, known->format)) << c.locale << ": " << FormatSettingsText(given);
  }
}
