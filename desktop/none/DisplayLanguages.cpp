#include "desktop/DisplayLanguages.h"

// Qt's own reading of the system's languages is taken.
QStringList DisplayLanguages() { return {}; }
