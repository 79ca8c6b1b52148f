/*
 * Builds date and time settings from what Windows reports for a locale, overwriting the defaults
 * of TFormatSettings only where a value could be read and translated.
 */
#include "platform/FormatSettings.h"

#include <windows.h>

#include "platform/win32/WideText.h"

namespace {

// Failure (length 0, also for a value over 127 characters) and an empty value (length 1) both come
// back as an empty string.
AnsiString localeInfo(const wchar_t* locale, LCTYPE type) {
  wchar_t value[128];
  const int length = ::GetLocaleInfoEx(locale, type, value, static_cast<int>(sizeof value / sizeof value[0]));
  // The length counts the terminating zero.
  return length > 1 ? Utf8OfWide(value, static_cast<std::size_t>(length - 1)) : AnsiString();
}

}  // namespace

TFormatSettings FormatSettingsFromLocale(const char* localeName) {
  TFormatSettings settings;
  const std::wstring name = WideOf(localeName != nullptr ? localeName : "");
  // The pointer borrows from name, which must outlive it.
  const wchar_t* locale = name.empty() ? LOCALE_NAME_USER_DEFAULT : name.c_str();
  const AnsiString dateFormat = localeInfo(locale, LOCALE_SSHORTDATE);
  // An unknown locale name ends here with untouched defaults.
  if (dateFormat.empty()) return settings;
  AnsiString pattern;
  char separator = 0;
  if (TranslateWindowsDateFormat(dateFormat, pattern, separator)) {
    settings.ShortDateFormat = pattern;
    settings.DateSeparator = separator;
  }
  if (TranslateWindowsTimeFormat(localeInfo(locale, LOCALE_STIMEFORMAT), pattern, separator)) {
    settings.LongTimeFormat = pattern;
    settings.TimeSeparator = separator;
  }
  const AnsiString am = localeInfo(locale, LOCALE_S1159), pm = localeInfo(locale, LOCALE_S2359);
  // Locales without day-half markers keep the default ones.
  if (!am.empty()) settings.TimeAMString = am;
  if (!pm.empty()) settings.TimePMString = pm;
  return settings;
}
