// The date-time formats that a record file's keys may be written in, and how
// the format of a file is told from its keys. A file keeps the format its
// keys were written in, whatever the locale of the process that reads it.
#pragma once

#include <string_view>
#include <vector>

#include "platform/DateTime.h"

struct KnownKeyFormat {
  const char* name;
  TFormatSettings format;
};

// The regional formats the keys of this program and of the older one were
// written in: the common locales on Linux and on Windows, ISO dates, the C
// locale and the run time's defaults.
const std::vector<KnownKeyFormat>& KnownKeyFormats();

// The format of a file with these keys: the one under which most of them
// read. Of several that read as many, the current one wins, or one that
// reads every key as the current one does and writes more of them byte for
// byte; else the one that writes most of them byte for byte. A file without
// keys has the current format.
TFormatSettings ChooseKeyFormat(const std::vector<std::string_view>& keys, const TFormatSettings& current);

// What a key that does not read under its file's format can be taken for.
enum class ForeignKey {
  Placed,      // every known format that reads it reads the same instant
  Ambiguous,   // known formats read it as different instants
  Unreadable,  // no known format reads it
};
ForeignKey PlaceForeignKey(std::string_view key, TDateTime& instant);

// The orders of the date fields under which a key reads, such as
// "dd/mm/yyyy or mm/dd/yyyy", for telling the user what a key seems to be.
AnsiString ReadingsOf(std::string_view key);
