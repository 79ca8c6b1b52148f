// The interface's language and the translations that carry it.
#pragma once

#include <QString>

class QCoreApplication;

// The language of the interface, from LC_ALL, LC_MESSAGES or LANG as for
// any program of the desktop; the memos' date texts follow LC_TIME instead.
QString InterfaceLanguage();
// Loads the program's and Qt's translations for that language, and lets the
// core's messages through them. Called before the forms are made.
void InstallTranslations(QCoreApplication& application);
