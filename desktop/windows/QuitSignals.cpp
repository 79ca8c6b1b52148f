#include "desktop/QuitSignals.h"

// Windows ends a session by asking the windows to close, which Qt turns into
// the session manager's commit and close events; there are no signals.
void OnQuitSignals(std::function<void()>) {}
