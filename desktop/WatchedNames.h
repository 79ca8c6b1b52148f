// The names by which a QFileSystemWatcher can watch paths given in the
// system's own bytes.
#pragma once

#include <QList>
#include <QStringList>
#include <vector>

#include "platform/SysUtils.h"

class WatchedNames {
 public:
  WatchedNames() = default;
  ~WatchedNames() { Release(); }
  WatchedNames(const WatchedNames&) = delete;
  WatchedNames& operator=(const WatchedNames&) = delete;

  // The watcher's texts for the paths, each file once as the system tells
  // names apart; a path missing now is left out.
  QStringList TextsFor(const std::vector<AnsiString>& paths);
  // Those of the texts given out that stand for what is held open; the
  // watcher drops them before Release.
  QStringList Held() const;
  void Release();

 private:
  QList<int> descriptors_;
};
