/*
 * Builds date and time settings from the C library's data for the named locale. If the locale
 * cannot be loaded or a format cannot be translated, the values TFormatSettings starts with stay
 * in place.
 */
#include "platform/FormatSettings.h"

#include <langinfo.h>
#include <locale.h>

TFormatSettings FormatSettingsFromLocale(const char* localeName) {
  TFormatSettings settings;
  locale_t locale = newlocale(LC_TIME_MASK, localeName, static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) return settings;
  AnsiString dateFormat = nl_langinfo_l(D_FMT, locale);
  AnsiString timeFormat = nl_langinfo_l(T_FMT, locale);
  AnsiString twelveHourFormat = nl_langinfo_l(T_FMT_AMPM, locale);
  AnsiString am = nl_langinfo_l(AM_STR, locale);
  AnsiString pm = nl_langinfo_l(PM_STR, locale);
  // Freed only after the five texts above are copied, since the pointers from nl_langinfo_l may
  // not outlive the locale.
  freelocale(locale);

  AnsiString pattern;
  char separator = 0;
  if (TranslateDateFormat(dateFormat, pattern, separator)) {
    settings.ShortDateFormat = pattern;
    settings.DateSeparator = separator;
  }
  if (timeFormat.find("%r") != AnsiString::npos) timeFormat = ExpandComposites(timeFormat, twelveHourFormat);
  if (TranslateTimeFormat(timeFormat, pattern, separator)) {
    settings.LongTimeFormat = pattern;
    settings.TimeSeparator = separator;
  }
  if (!am.empty()) settings.TimeAMString = am;
  if (!pm.empty()) settings.TimePMString = pm;
  return settings;
}
