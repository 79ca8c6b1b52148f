// The system's requests to end the program (SIGTERM, SIGHUP, SIGINT on
// Linux), taken in the main loop, where the program may still save.
#pragma once

#include <functional>

// Only the first call sets the handling up; later calls change nothing.
void OnQuitSignals(std::function<void()> quit);
