/*
 * Scales a week's values for drawing: it picks a round step for the largest value, lays the ticks
 * from it and turns values into pixel heights. The constructor from a week flattens its days into
 * two lists and delegates to the other constructor. That one scales each list by its own largest
 * value.
 */
#include "store/WeekChartScales.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int64_t MostSteps = 5;

ChartAxis axisOf(int64_t largest, int64_t least, const std::vector<int64_t>& steps, int64_t unit) {
  largest = std::max(largest, least);
  // 0 means that no step is found yet, which alone lets the loop past the list run. The steps must
  // ascend, since the first that fits is taken.
  int64_t step = 0;
  for (int64_t candidate : steps) {
    if (candidate * MostSteps >= largest) {
      step = candidate;
      break;
    }
  }
  // Past the list: 1, 2 and 5 times ten to a power, in units of the last.
  for (int64_t power = unit; step == 0; power *= 10)
    for (int64_t factor : {1, 2, 5})
      if (step == 0 && factor * power * MostSteps >= largest) step = factor * power;
  ChartAxis axis;
  // Rounded up, so that the maximum does not fall below the largest value: 12 counts take step 5,
  // as five steps of 2 end at 10, and 3 steps reach 15.
  const int64_t count = (largest + step - 1) / step;
  axis.maximum = count * step;
  for (int64_t i = 0; i <= count; ++i) axis.ticks.push_back(i * step);
  return axis;
}

int64_t largestOf(const std::vector<int64_t>& values) {
  int64_t largest = 0;
  for (int64_t value : values) largest = std::max(largest, value);
  return largest;
}

std::vector<int64_t> countsOf(const BreakWeek& week) {
  std::vector<int64_t> counts;
  for (const BreakDay& day : week.days) {
    counts.push_back(day.taken);
    counts.push_back(day.postponed);
  }
  return counts;
}
std::vector<int64_t> minutesOf(const BreakWeek& week) {
  std::vector<int64_t> minutes;
  for (const BreakDay& day : week.days) minutes.push_back(StretchMinutes(day));
  return minutes;
}

}  // namespace

int ChartAxis::BarHeight(int64_t value, int pixels) const {
  if (value <= 0 || pixels <= 0 || maximum <= 0) return 0;
  const auto height = static_cast<int64_t>(std::llround(static_cast<double>(value) * pixels / maximum));
  // At 100 pixels, 1 of 1440 rounds to 0 and is raised to 1; a value above the maximum is cut to
  // the full height.
  return static_cast<int>(std::clamp<int64_t>(height, 1, pixels));
}

ChartAxis CountAxis(int64_t largest) { return axisOf(largest, 4, {1, 2, 5}, 10); }

ChartAxis MinutesAxis(int64_t largest) {
  return axisOf(largest, 60, {1, 2, 5, 10, 15, 30, 60, 120, 180, 240, 360, 480, 720, 1440}, 1440);
}

WeekChartScales::WeekChartScales(const std::vector<int64_t>& counts, const std::vector<int64_t>& minutes)
    : counts_(CountAxis(largestOf(counts))), minutes_(MinutesAxis(largestOf(minutes))) {}

WeekChartScales::WeekChartScales(const BreakWeek& week) : WeekChartScales(countsOf(week), minutesOf(week)) {}
