/*
 * Turns rows of the two twelve-hour views into hours and back, modulo 24: night row 5 is 19 + 5 =
 * 24, so hour 0, and hour 0 gives row 5 again.
 */
#include "store/Slots.h"

int SlotHour(bool night, int row) { return ((night ? FirstNightHour : FirstDayHour) + row) % 24; }

int SlotDayOffset(bool night, int row) { return night && SlotHour(night, row) < FirstNightHour ? 1 : 0; }

bool IsSmallHour(int hour) { return hour < FirstDayHour; }

bool IsNightHour(int hour) { return hour >= FirstNightHour || IsSmallHour(hour); }

int SlotRowOf(int hour) { return (hour - (IsNightHour(hour) ? FirstNightHour : FirstDayHour) + 24) % 24; }

TDateTime KeyInstantOf(TDateTime day, TDateTime timeOfDay) {
  return ComposeDateTime(StrToDateTime(DateToStr(day)), StrToDateTime(TimeToStr(timeOfDay)));
}
