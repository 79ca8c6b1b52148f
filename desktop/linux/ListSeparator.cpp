#include "desktop/ListSeparator.h"

#include <langinfo.h>
#include <locale.h>

// Linux keeps no list separator; spreadsheets there, as Excel does, take ";"
// where the decimal separator is "," and numbers would otherwise split.
AnsiString ListSeparatorOf(const char* localeName) {
  locale_t locale = newlocale(LC_NUMERIC_MASK, localeName != nullptr ? localeName : "", static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) return ",";
  const AnsiString decimal = nl_langinfo_l(RADIXCHAR, locale);
  freelocale(locale);
  return decimal == "," ? ";" : ",";
}
