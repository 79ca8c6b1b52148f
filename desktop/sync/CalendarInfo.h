// A calendar collection found on a server, for the user to choose.
#pragma once

#include <QString>

struct CalendarInfo {
  // The collection's address, which the sync reads and writes.
  QString url;
  // Its display name; the address stands for one without a name.
  QString name;
};
