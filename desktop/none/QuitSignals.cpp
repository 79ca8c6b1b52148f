#include "desktop/QuitSignals.h"

// Qt alone has no word of the system's signals: a session's end comes as its
// commit and close events.
void OnQuitSignals(std::function<void()>) {}
