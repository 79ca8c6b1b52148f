// The languages the desktop itself gives the interface where no LC_ALL,
// LC_MESSAGES or LANG names one. Windows keeps them in the user's display
// languages and sets none of those variables.
#pragma once

#include <QStringList>

// Best first, as locale names ("de-DE"); empty where the variables are the
// desktop's own way of saying it, as on Linux.
QStringList DisplayLanguages();
