// The interface's language and the translations that carry it.
#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

class QCoreApplication;

// The locale of messages, from LC_ALL, LC_MESSAGES or LANG as for any
// program of the desktop; the memos' date texts follow LC_TIME instead.
QString InterfaceLanguage();
// The languages the user asked for, best first: the list that LANGUAGE
// holds ("fr:de"), which gettext heeds only where a locale other than C is
// set, then that locale's. Where none of the three variables is set, the
// desktop's display languages, as Windows keeps them.
QStringList InterfaceLanguages();
// The first of them in which the program has its texts, each tried through
// its locale's UI languages; English, the program's own, where none has, or
// where English comes first.
QLocale TranslationLocale();
// Loads the program's and Qt's translations for that language, and lets the
// core's messages through them. Called before the forms are made.
void InstallTranslations(QCoreApplication& application);
