// The day sheet's twelve hour slots. The day view runs from 07:00 to 18:00;
// the night view from 19:00 to 06:00, whose hours after midnight belong to
// the morning after the picked day.
#pragma once

#include "platform/DateTime.h"

constexpr int SlotCount = 12;
constexpr int FirstDayHour = 7;
constexpr int FirstNightHour = 19;

// The hour of the day of a row of the day or the night view.
int SlotHour(bool night, int row);
// Days after the picked day: 1 for the night view's hours after midnight.
int SlotDayOffset(bool night, int row);
// Where an hour shows: in which view, and in which of its rows.
bool IsNightHour(int hour);
int SlotRowOf(int hour);
// The hours after midnight that the night view of the evening before shows.
bool IsSmallHour(int hour);
// The key instant of a day and a time of day, as the memo editor forms it:
// the day through its date text, the time through its time text.
TDateTime KeyInstantOf(TDateTime day, TDateTime timeOfDay);
