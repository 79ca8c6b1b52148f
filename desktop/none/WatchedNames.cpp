/*
 * Hands paths to the watcher as Qt text, each distinct text once; no descriptors are opened, so
 * Held and Release have nothing to do.
 */
#include "desktop/WatchedNames.h"

// Paths as Qt's texts hold them.
QStringList WatchedNames::TextsFor(const std::vector<AnsiString>& paths) {
  QStringList texts;
  for (const AnsiString& path : paths) {
    const QString text = QString::fromStdString(path);
    if (!texts.contains(text)) texts << text;
  }
  return texts;
}

QStringList WatchedNames::Held() const { return {}; }

void WatchedNames::Release() {}
