#include "desktop/Display.h"

// Every Windows session has its desktop to show windows on.
bool DisplayReachable(int, char**) { return true; }
