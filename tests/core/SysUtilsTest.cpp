/*
 * Checks the text helpers of the platform against literal cases: number parsing, trimming,
 * lowering and the splitting of file names. Number and path rows become separate tests through
 * parameterized fixtures, and PrintTo shows a row in the report by its text or file name.
 */
#include <gtest/gtest.h>

#include "platform/SysUtils.h"

namespace {

struct IntCase {
  const char* text;
  bool valid;
  // Read just for valid rows; the 0 in the refused ones is never compared.
  int32_t value;
};

void PrintTo(const IntCase& c, std::ostream* os) { *os << "'" << c.text << "'"; }

class StrToIntCases : public ::testing::TestWithParam<IntCase> {};

TEST_P(StrToIntCases, AcceptsLeadingBlanksAndPlainNumbersOnly) {
  const IntCase& c = GetParam();
  if (c.valid) {
    EXPECT_EQ(StrToInt(c.text), c.value);
    return;
  }
  // FAIL is reached when the call returns a number instead of throwing. The message must quote the
  // text unchanged, so "30 " keeps its blank inside the quotes.
  try {
    StrToInt(c.text);
    FAIL() << c.text;
  } catch (const EConvertError& error) {
    EXPECT_EQ(error.Message, "'" + AnsiString(c.text) + "' is not a valid integer value");
  }
}

// 2147483647 passes and one more is refused. The row of twenty nines overflows 64 bits too, so a
// parser that wraps around is caught.
INSTANTIATE_TEST_SUITE_P(Texts, StrToIntCases,
                         ::testing::Values(IntCase{"30", true, 30}, IntCase{"   30", true, 30}, IntCase{"-7", true, -7},
                                           IntCase{"1440", true, 1440}, IntCase{"2147483647", true, 2147483647},
                                           IntCase{"-2147483648", true, INT32_MIN}, IntCase{"", false, 0},
                                           IntCase{"  ", false, 0}, IntCase{"30 ", false, 0}, IntCase{"1,440", false, 0},
                                           IntCase{"1.440", false, 0}, IntCase{"2147483648", false, 0},
                                           IntCase{"99999999999999999999", false, 0}, IntCase{"x1", false, 0}));

TEST(Trim, RemovesBlanksAndControlsAtBothEndsOnly) {
  EXPECT_EQ(Trim("   30"), "30");
  EXPECT_EQ(Trim("\t a b \r\n"), "a b");
  EXPECT_EQ(Trim("   "), "");
}

// C3 84 is a capital letter with umlaut in UTF-8; its bytes must pass untouched while the Z after
// it is lowered.
TEST(LowerCase, LowersOnlyTheLettersAToZ) { EXPECT_EQ(LowerCase("A.TXT \xC3\x84Z"), "a.txt \xC3\x84z"); }

struct PathCase {
  const char* fileName;
  const char* path;
  const char* extension;
};

void PrintTo(const PathCase& c, std::ostream* os) { *os << c.fileName; }

class PathParts : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathParts, SplitAtTheLastSeparatorAndTheLastDotAfterIt) {
  EXPECT_EQ(ExtractFilePath(GetParam().fileName), GetParam().path);
  EXPECT_EQ(ExtractFileExt(GetParam().fileName), GetParam().extension);
}

// A dot in a folder's name starts no extension: "/home/a.b/out" gives "". A closing dot counts as
// one: "out." gives ".".
INSTANTIATE_TEST_SUITE_P(Names, PathParts,
                         ::testing::Values(PathCase{"/home/a/out.TXT", "/home/a/", ".TXT"},
                                           PathCase{"/home/a.b/out", "/home/a.b/", ""},
                                           PathCase{"/home/a/out.", "/home/a/", "."},
                                           PathCase{"/home/a/out.csv.txt", "/home/a/", ".txt"},
                                           PathCase{"plain", "", ""}, PathCase{"/usr/bin/respito", "/usr/bin/", ""}));

}  // namespace
