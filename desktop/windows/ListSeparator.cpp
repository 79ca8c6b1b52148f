#include "desktop/ListSeparator.h"

#include <windows.h>

#include <QString>

AnsiString ListSeparatorOf(const char* localeName) {
  const std::wstring name = QString::fromUtf8(localeName != nullptr ? localeName : "").toStdWString();
  wchar_t value[16];
  const int length = ::GetLocaleInfoEx(name.empty() ? LOCALE_NAME_USER_DEFAULT : name.c_str(), LOCALE_SLIST, value,
                                       static_cast<int>(sizeof value / sizeof value[0]));
  // The length counts the terminating zero.
  const QString separator = length > 1 ? QString::fromWCharArray(value, length - 1) : QString();
  // A separator that quoting cannot keep apart from the text is of no use.
  if (separator.isEmpty() || separator.contains('"') || separator.contains('\r') || separator.contains('\n'))
    return ",";
  return separator.toStdString();
}
