// The hours in which breaks are reminded when the user limits them to
// working hours. Times are the wall clock's: a change to or from summer time
// moves them with the clock.
#pragma once

#include <cstdint>

#include "platform/DateTime.h"

constexpr int32_t MinutesPerDay = 1440;
// The day sheet's slots, "07:00" to "18:00".
constexpr int32_t DefaultWorkFrom = 7 * 60;
constexpr int32_t DefaultWorkTo = 18 * 60;
// Weekday bits, Monday first.
constexpr int32_t MondayBit = 1 << 0;
constexpr int32_t SundayBit = 1 << 6;
constexpr int32_t EveryDay = 0x7F;
constexpr int32_t DefaultWorkDays = 0x1F;  // Monday to Friday

class WorkingHours {
 public:
  // Off: every instant counts as working time.
  WorkingHours() = default;
  // Values out of range are clamped as the settings record clamps them.
  WorkingHours(bool on, int32_t from, int32_t to, int32_t days);

  // Start and end in minutes after midnight. From lies in 0..1439 and To in
  // 0..1440. An end before the start runs over midnight, and the part after
  // midnight belongs to the day it started on, as a night does in the day
  // sheet. An end equal to the start (or 0 to 1440) is the whole day.
  static int32_t ClampFrom(int32_t from);
  static int32_t ClampTo(int32_t to);
  // Only the seven weekday bits count; a mask without any day cannot come
  // from Setup, and taking it as none would silence breaks for good.
  static int32_t ClampDays(int32_t days);

  bool On() const { return on_; }
  int32_t From() const { return from_; }
  int32_t To() const { return to_; }
  int32_t Days() const { return days_; }

  // Whether the local instant lies in working hours; always when off.
  bool Contains(TDateTime local) const;
  // The first instant from the local one on that lies in working hours:
  // the instant itself inside them (and when off), otherwise the next start.
  TDateTime NextStart(TDateTime local) const;
  // Where "Until Tomorrow" pauses to: the first start of working hours from
  // the next day on, the day being the one the present working hours
  // started on; when off, the next midnight.
  TDateTime UntilTomorrow(TDateTime local) const;

 private:
  bool on_ = false;
  int32_t from_ = DefaultWorkFrom;
  int32_t to_ = DefaultWorkTo;
  int32_t days_ = DefaultWorkDays;
};
