#include "desktop/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "platform/Translate.h"

QString InterfaceLanguage() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const QString value = qEnvironmentVariable(name);
    if (!value.isEmpty()) return value;
  }
  return "C";
}

void InstallTranslations(QCoreApplication& application) {
  const QLocale language(InterfaceLanguage());
  // English is the program's own language: nothing to load, nothing changes.
  if (language.language() != QLocale::English && language.language() != QLocale::C) {
    auto* own = new QTranslator(&application);
    if (own->load(language, "respito", "_", ":/i18n"))
      application.installTranslator(own);
    else
      delete own;
    // Qt's own texts: the standard buttons, the file dialog, the context menus.
    auto* qt = new QTranslator(&application);
    if (qt->load(language, "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
      application.installTranslator(qt);
    else
      delete qt;
  }
  SetTranslator([](const char* context, const char* text, int count) {
    return QCoreApplication::translate(context, text, nullptr, count).toStdString();
  });
}
