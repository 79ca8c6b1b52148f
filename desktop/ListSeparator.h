// The separator of a list's items in the user's region: the one a
// spreadsheet of that region splits a CSV file's lines by, so that German
// Excel, which expects ";", opens the export in columns.
#pragma once

#include "platform/SysUtils.h"

// localeName: "" for the user's own, else a locale of the system's naming
// ("de_DE.UTF-8" on Linux, "de-DE" on Windows). UTF-8; "," where the
// region tells nothing usable.
AnsiString ListSeparatorOf(const char* localeName = "");
