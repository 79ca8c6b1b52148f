#include "desktop/DisplayLanguages.h"

// The desktop's language settings are the variables themselves: with none
// of them set, a program speaks the C locale's English.
QStringList DisplayLanguages() { return {}; }
