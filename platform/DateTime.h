// Date-time values and their texts under the current format settings.
#pragma once

#include <functional>

#include "platform/FormatSettings.h"

// Days since 1899-12-30; the fraction is the time of day.
using TDateTime = double;

TDateTime Now();
// Today at midnight.
TDateTime Date();
// Tests replace the system clock through InstalledHooks().Clock.

bool TryEncodeDate(int year, int month, int day, TDateTime& result);
bool TryEncodeTime(int hour, int minute, int second, int millisecond, TDateTime& result);
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int millisecond);
void DecodeDate(TDateTime value, int& year, int& month, int& day);
void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& millisecond);
// The time of day on the date. Before 1899-12-30 the day counts down and the
// time of day is the fraction's size, so the time is taken off, not added.
TDateTime ComposeDateTime(TDateTime date, TDateTime time);

AnsiString DateToStr(TDateTime value);
AnsiString TimeToStr(TDateTime value);
// A duration as hours, minutes and seconds with the locale's time separator
// ("00:29:59"), never as a time of day with AM or PM; a negative one shows its
// size. Milliseconds are dropped.
AnsiString DurationToStr(int64_t milliseconds);
// The date, then the time only when the hour, minute or second is not zero.
AnsiString DateTimeToStr(TDateTime value);
// Raises EConvertError "'%s' is not a valid date and time".
TDateTime StrToDateTime(const AnsiString& text);
bool TryStrToDateTime(const AnsiString& text, TDateTime& result);

// The same under settings of their own, such as a record file's, whatever
// the settings in force.
AnsiString DateToStr(TDateTime value, const TFormatSettings& settings);
AnsiString TimeToStr(TDateTime value, const TFormatSettings& settings);
AnsiString DateTimeToStr(TDateTime value, const TFormatSettings& settings);
TDateTime StrToDateTime(const AnsiString& text, const TFormatSettings& settings);
bool TryStrToDateTime(const AnsiString& text, TDateTime& result, const TFormatSettings& settings);
// 'd', 'm' or 'y': the field a date starts with under the settings.
char DateOrderOf(const TFormatSettings& settings);
