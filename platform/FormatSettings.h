// The regional format settings that every date-time text depends on.
#pragma once

#include "platform/SysUtils.h"

// Patterns use the notation of the run time: "d", "dd", "m", "mm", "yy",
// "yyyy" for dates, "h", "hh", "mm" (minutes after an hour), "ss" and "AMPM"
// for times; "/" and ":" stand for DateSeparator and TimeSeparator.
struct TFormatSettings {
  AnsiString ShortDateFormat = "m/d/yy";
  char DateSeparator = '/';
  AnsiString LongTimeFormat = "h:mm:ss AMPM";
  char TimeSeparator = ':';
  AnsiString TimeAMString = "am";
  AnsiString TimePMString = "pm";
};

// The settings in force; read from the locale at start, set directly by tests.
extern TFormatSettings FormatSettings;

bool SameFormats(const TFormatSettings& one, const TFormatSettings& other);
// The settings as one line for a settings store, their six fields joined by
// '|' ("dd/mm/yyyy|/|hh:mm:ss|:|am|pm"); "" when a field holds a '|' or a
// line end, which could not be read back.
AnsiString FormatSettingsText(const TFormatSettings& settings);
// False, leaving the settings alone, for a text that is no such line.
bool FormatSettingsOfText(const AnsiString& text, TFormatSettings& settings);

// The settings of the named locale ("" for the user's own): an LC_TIME
// locale, on Windows a locale name such as "en-US". With the
// defaults above wherever the locale gives nothing this program can use.
TFormatSettings FormatSettingsFromLocale(const char* localeName = "");
// Translates strftime date and time formats into the patterns above;
// returns false when a field has no counterpart (an era, a month name).
bool TranslateDateFormat(const AnsiString& strftimeFormat, AnsiString& pattern, char& separator);
bool TranslateTimeFormat(const AnsiString& strftimeFormat, AnsiString& pattern, char& separator);
// The same for the pictures of Windows' regional settings (LOCALE_SSHORTDATE
// "M/d/yyyy", LOCALE_STIMEFORMAT "h:mm:ss tt"); texts in single quotes are
// literals.
bool TranslateWindowsDateFormat(const AnsiString& picture, AnsiString& pattern, char& separator);
bool TranslateWindowsTimeFormat(const AnsiString& picture, AnsiString& pattern, char& separator);
// Expands the composite strftime fields (%D, %F, %T, %R, and %r as the
// locale's twelveHourFormat writes it) into their parts.
AnsiString ExpandComposites(const AnsiString& format, const AnsiString& twelveHourFormat);
