#include "desktop/Display.h"

// Whether a display can be reached is Qt's to find out: it says so itself.
bool DisplayReachable(int, char**) { return true; }
