// The Windows shell's way to open an address: the user's default browser.
#pragma once

#include <QString>

// False when no program could be started for it.
bool OpenWithShell(const QString& address);
