#include "desktop/WatchedNames.h"

// Windows names files in UTF-16, which Qt's texts hold whole, and ignores
// case.
QStringList WatchedNames::TextsFor(const std::vector<AnsiString>& paths) {
  QStringList texts;
  for (const AnsiString& path : paths) {
    const QString text = QString::fromStdString(path);
    if (!texts.contains(text, Qt::CaseInsensitive)) texts << text;
  }
  return texts;
}

QStringList WatchedNames::Held() const { return {}; }

void WatchedNames::Release() {}
