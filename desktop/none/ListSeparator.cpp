#include "desktop/ListSeparator.h"

#include <QLocale>

// As a spreadsheet of the region reads a CSV file: ";" where numbers are
// written with a decimal comma.
AnsiString ListSeparatorOf(const char* localeName) {
  const QLocale locale = localeName == nullptr || localeName[0] == '\0' ? QLocale() : QLocale(QString(localeName));
  return locale.decimalPoint() == QLatin1String(",") ? ";" : ",";
}
