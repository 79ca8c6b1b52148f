// What the Windows tests ask of the system directly, apart from the
// platform's headers, whose names <windows.h> would clash with.
#pragma once

#include <string>

// The user's and the machine's registry are keys of the test's own while it
// runs (under HKEY_CURRENT_USER\Software\RespitoTests\<name>), so that no
// test reads or writes the real ones.
void RedirectRegistry(const std::string& name, bool on);
// The name of the user's locale, such as "en-US".
std::string UserLocaleName();
// Sets the time of a file's last write, in nanoseconds since 1970 (as
// FileIdentity counts); false when the system refuses.
bool SetModifiedTime(const std::string& fileName, long long nanoseconds);
// Sets the user's short date and time formats in the regional settings, as
// the Control Panel does ("dd.MM.yyyy", "HH:mm:ss"), and gives back the ones
// set before; false when the system refuses.
bool SwapUserDateTimeFormats(std::string& shortDate, std::string& timeFormat);
