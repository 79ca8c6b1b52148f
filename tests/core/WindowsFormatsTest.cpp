#include <gtest/gtest.h>

#include "platform/FormatSettings.h"

namespace {

struct Picture {
  const char* picture;
  bool date;
  const char* pattern;  // nullptr where the picture cannot be used
  char separator;
};

void PrintTo(const Picture& c, std::ostream* os) { *os << c.picture; }

class WindowsPicture : public ::testing::TestWithParam<Picture> {};

TEST_P(WindowsPicture, GivesThePatternOfTheRunTime) {
  const Picture& t = GetParam();
  AnsiString pattern = "unchanged";
  char separator = '?';
  const bool ok = t.date ? TranslateWindowsDateFormat(t.picture, pattern, separator)
                         : TranslateWindowsTimeFormat(t.picture, pattern, separator);
  ASSERT_EQ(ok, t.pattern != nullptr);
  if (ok) {
    EXPECT_EQ(pattern, t.pattern);
    EXPECT_EQ(separator, t.separator);
  } else {
    EXPECT_EQ(pattern, "unchanged");
  }
}

INSTANTIATE_TEST_SUITE_P(
    RegionalSettings, WindowsPicture,
    ::testing::Values(Picture{"M/d/yyyy", true, "m/d/yyyy", '/'},      // en-US
                      Picture{"dd/MM/yyyy", true, "dd/mm/yyyy", '/'},  // en-GB
                      Picture{"dd.MM.yyyy", true, "dd/mm/yyyy", '.'},  // de-DE
                      Picture{"d.M.yyyy", true, "d/m/yyyy", '.'},      // fi-FI
                      Picture{"yyyy-MM-dd", true, "yyyy/mm/dd", '-'},  // sv-SE
                      Picture{"dd/MM/yy", true, "dd/mm/yy", '/'},
                      Picture{"yyyy. MM. dd.", true, "yyyy/mm/dd", '.'},       // hu-HU: blanks after the dots
                      Picture{"d.M.yyyy 'г.'", true, "d/m/yyyy", '.'},         // bg-BG: a quoted text after the date
                      Picture{"dd MMM yyyy", true, nullptr, 0},                // a month's name
                      Picture{"dddd, MMMM d, yyyy", true, nullptr, 0},         // the day's name
                      Picture{"gg y/M/d", true, nullptr, 0},                   // an era
                      Picture{"dd/MM-yyyy", true, nullptr, 0},                 // two separators
                      Picture{"h:mm:ss tt", false, "h:mm:ss AMPM", ':'},       // en-US
                      Picture{"HH:mm:ss", false, "hh:mm:ss", ':'},             // en-GB, de-DE
                      Picture{"H.mm.ss", false, "h:mm:ss", '.'},               // fi-FI
                      Picture{"tt h:mm:ss", false, "AMPM h:mm:ss", ':'},       // ko-KR: the designator first
                      Picture{"HH:mm", false, nullptr, 0},                     // keys always carry seconds
                      Picture{"h:mm:ss", false, nullptr, 0},                   // twelve hours and no designator
                      Picture{"HH:mm:ss tt", false, nullptr, 0},               // a designator on a 24-hour clock
                      Picture{"HH' h 'mm' min 'ss' s'", false, nullptr, 0}));  // fr-CA: words between the fields

}  // namespace
