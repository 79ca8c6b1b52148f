// The Windows shell's way to open an address: the user's default browser.
#pragma once

#include <QString>

// False when no program could be started for it.
bool OpenWithShell(const QString& address);
// A program built for windows has no console of its own: what it prints
// goes to the console of the command prompt that started it, unless the
// output is already sent elsewhere.
void PrintToTheStartingConsole();
