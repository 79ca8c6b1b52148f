/*
 * Checks how a week's counts and minutes become two chart axes and the heights of their bars.
 * WeekChartScales takes two lists of values or a BreakWeek and gives counts and minutes an axis
 * each, whose last tick is its maximum. A bar's height in pixels is then its value's share of that
 * maximum. The table of weeks runs through both parameterized tests; the plain tests after it take
 * single axes and the path from a BreakWeek.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>

#include "store/WeekChartScales.h"

namespace {

using Values = std::vector<int64_t>;

struct ScaleCase {
  const char* name;
  Values counts;
  Values minutes;
  Values countTicks;
  Values minuteTicks;
};
void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }

class ChartScales : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ChartScales, AxesRunToRoundMaximaInRoundSteps) {
  const ScaleCase& c = GetParam();
  const WeekChartScales scales(c.counts, c.minutes);
  EXPECT_EQ(scales.Counts().ticks, c.countTicks);
  EXPECT_EQ(scales.Counts().maximum, c.countTicks.back());
  EXPECT_EQ(scales.Minutes().ticks, c.minuteTicks);
  EXPECT_EQ(scales.Minutes().maximum, c.minuteTicks.back());
}

// Every bar stands on its own axis: its height is its share of that axis's
// maximum, and the tallest value reaches no higher than the top tick.
TEST_P(ChartScales, BarsAreInProportionOnTheirOwnAxis) {
  const ScaleCase& c = GetParam();
  const WeekChartScales scales(c.counts, c.minutes);
  for (const int pixels : {1, 97, 240}) {
    for (int64_t count : c.counts) {
      // The value is made a double before the division, which would otherwise drop the fraction.
      // One of 4 on 97 pixels gives 24.25, so 24; on 1 pixel it rounds to 0 and is lifted to 1, so
      // that a small figure still shows.
      const int expected = count == 0 ? 0 : std::max(1, int(std::lround(double(count) * pixels / scales.Counts().maximum)));
      EXPECT_EQ(scales.CountBarHeight(count, pixels), expected) << count << " of " << pixels;
      EXPECT_LE(scales.CountBarHeight(count, pixels), pixels);
    }
    for (int64_t minutes : c.minutes) {
      const int expected =
          minutes == 0 ? 0 : std::max(1, int(std::lround(double(minutes) * pixels / scales.Minutes().maximum)));
      EXPECT_EQ(scales.MinutesBarHeight(minutes, pixels), expected) << minutes << " of " << pixels;
      EXPECT_LE(scales.MinutesBarHeight(minutes, pixels), pixels);
    }
  }
}

// The expected axes have at most five steps: a count of 5 still fits steps of 1, while 6 would
// need six of them and moves to steps of 2. Small or empty weeks still get 0 to 4 and 0 to 60, so
// there is a maximum above zero to divide by.
INSTANTIATE_TEST_SUITE_P(
    Weeks, ChartScales,
    ::testing::Values(
        ScaleCase{"an empty week", Values(14, 0), Values(7, 0), {0, 1, 2, 3, 4}, {0, 15, 30, 45, 60}},
        ScaleCase{"a few breaks, three minutes", {1, 4, 2}, {3, 240, 0}, {0, 1, 2, 3, 4}, {0, 60, 120, 180, 240}},
        ScaleCase{"five breaks", {5, 0}, {61}, {0, 1, 2, 3, 4, 5}, {0, 15, 30, 45, 60, 75}},
        ScaleCase{"six breaks", {6, 1}, {190}, {0, 2, 4, 6}, {0, 60, 120, 180, 240}},
        ScaleCase{"many postponings", {37}, {3}, {0, 10, 20, 30, 40}, {0, 15, 30, 45, 60}},
        ScaleCase{"eleven", {11}, {301}, {0, 5, 10, 15}, {0, 120, 240, 360}},
        ScaleCase{"past the steps of the list", {260}, {1500}, {0, 100, 200, 300}, {0, 360, 720, 1080, 1440, 1800}},
        ScaleCase{"more than a day", {1001}, {7300},
                  {0, 500, 1000, 1500}, {0, 2880, 5760, 8640}}),
    [](const ::testing::TestParamInfo<ScaleCase>& info) {
      // GoogleTest accepts only letters, digits and underscores in these names, so "five breaks"
      // becomes "five_breaks".
      std::string name = info.param.name;
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

// The same height means the same figure only on one axis: 4 breaks and 3
// minutes, each the largest of its week, do not draw alike.
TEST(ChartScales, FourBreaksAreNotThreeMinutes) {
  const WeekChartScales scales(Values{4, 1}, Values{3, 0});
  EXPECT_EQ(scales.CountBarHeight(4, 200), 200);
  // Three minutes stand on an axis that runs to 60, so 3 * 200 / 60 gives 10 pixels.
  EXPECT_EQ(scales.MinutesBarHeight(3, 200), 10);
  // An hour of stretch and four breaks, where the scales happen to agree.
  const WeekChartScales agreeing(Values{4}, Values{60});
  EXPECT_EQ(agreeing.CountBarHeight(4, 200), agreeing.MinutesBarHeight(60, 200));
}

TEST(ChartScales, AFigureAboveNoneKeepsAPixelAndNoneDrawsNothing) {
  // One minute of 1440 on 100 pixels rounds to 0 and is lifted to 1. That lift must not reach zero
  // or negative values, nor a chart without height.
  const ChartAxis axis = MinutesAxis(1440);
  EXPECT_EQ(axis.BarHeight(1, 100), 1);
  EXPECT_EQ(axis.BarHeight(0, 100), 0);
  EXPECT_EQ(axis.BarHeight(-3, 100), 0);
  EXPECT_EQ(axis.BarHeight(5, 0), 0);
}

TEST(ChartScales, TheWeeksFiguresMakeTheScales) {
  BreakWeek week;
  week.days[1].taken = 3;
  week.days[4].postponed = 9;
  // The stretch is given in seconds and drawn in minutes: 12059 seconds are just under 201
  // minutes, which leads to steps of 60 up to 240. On the other axis the 9 postponed outweigh the
  // 3 taken and set the top at 10.
  week.days[2].longestStretchSeconds = 200 * 60 + 59;
  const WeekChartScales scales(week);
  EXPECT_EQ(scales.Counts().ticks, (Values{0, 2, 4, 6, 8, 10}));
  EXPECT_EQ(scales.Minutes().ticks, (Values{0, 60, 120, 180, 240}));
}

}  // namespace
