#include "desktop/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "desktop/DisplayLanguages.h"
#include "platform/Translate.h"

namespace {

bool english(const QLocale& locale) {
  return locale.language() == QLocale::English || locale.language() == QLocale::C;
}

// The first of the variables that is set; empty where none is.
QString localeVariable() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const QString value = qEnvironmentVariable(name);
    if (!value.isEmpty()) return value;
  }
  return QString();
}

}  // namespace

QString InterfaceLanguage() {
  const QString value = localeVariable();
  return value.isEmpty() ? "C" : value;
}

QStringList InterfaceLanguages() {
  // Windows sets none of the variables; its user's display languages say it.
  if (localeVariable().isEmpty()) {
    const QStringList display = DisplayLanguages();
    if (!display.isEmpty()) return display;
  }
  const QString locale = InterfaceLanguage();
  if (QLocale(locale).language() == QLocale::C) return {locale};
  return qEnvironmentVariable("LANGUAGE").split(':', Qt::SkipEmptyParts) << locale;
}

QLocale TranslationLocale() {
  for (const QString& language : InterfaceLanguages()) {
    const QLocale locale(language);
    // English ends the search without a load: en:fr stays English even if French could be loaded.
    if (english(locale)) break;
    QTranslator translator;
    if (translator.load(locale, "respito", "_", ":/i18n")) return locale;
  }
  return QLocale(QLocale::English);
}

void InstallTranslations(QCoreApplication& application) {
  const QLocale language = TranslationLocale();
  // English is the program's own language: nothing to load, nothing changes.
  if (!english(language)) {
    auto* own = new QTranslator(&application);
    if (own->load(language, "respito", "_", ":/i18n"))
      application.installTranslator(own);
    else
      delete own;
    // Qt's own texts: the standard buttons, the file dialog, the context menus.
    auto* qt = new QTranslator(&application);
    if (qt->load(language, "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        qt->load(language, "qtbase", "_", ":/i18n"))
      application.installTranslator(qt);
    else
      delete qt;
  }
  InstalledHooks().Translates = [](const char* context, const char* text, int count) {
    return QCoreApplication::translate(context, text, nullptr, count).toStdString();
  };
}
