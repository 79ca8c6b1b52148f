// The scales of the week's chart, apart from any widget: the counts (breaks
// taken and postponed) on one axis, the longest stretch in minutes on
// another, each running from 0 to a round maximum with round ticks, so that
// no bar of minutes is read against the axis of counts.
#pragma once

#include <cstdint>
#include <vector>

#include "store/BreakWeek.h"

struct ChartAxis {
  int64_t maximum = 1;
  // From 0 to the maximum in even steps.
  std::vector<int64_t> ticks;

  int64_t Step() const { return ticks.size() > 1 ? ticks[1] : maximum; }
  // The height of a value's bar when the maximum is pixels high. A value
  // above 0 keeps at least a pixel, so that it never reads as none.
  int BarHeight(int64_t value, int pixels) const;
};

// At most five steps of 1, 2 or 5 times a power of ten, up to at least 4.
ChartAxis CountAxis(int64_t largest);
// At most five steps of minutes that divide an hour or a day (1, 2, 5, 10,
// 15, 30 minutes, 1, 2, 3, 4, 6, 8, 12 hours, then days), up to at least an
// hour, so that a stretch of a few minutes draws as short as it is.
ChartAxis MinutesAxis(int64_t largest);

class WeekChartScales {
 public:
  WeekChartScales(const std::vector<int64_t>& counts, const std::vector<int64_t>& minutes);
  explicit WeekChartScales(const BreakWeek& week);

  const ChartAxis& Counts() const { return counts_; }
  const ChartAxis& Minutes() const { return minutes_; }
  int CountBarHeight(int64_t count, int pixels) const { return counts_.BarHeight(count, pixels); }
  int MinutesBarHeight(int64_t minutes, int pixels) const { return minutes_.BarHeight(minutes, pixels); }

 private:
  ChartAxis counts_;
  ChartAxis minutes_;
};

// The stretch as the chart, the table and the CSV file give it: whole minutes.
inline int64_t StretchMinutes(const BreakDay& day) { return day.longestStretchSeconds / 60; }
