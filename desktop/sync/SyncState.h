// What the memos and the calendar last agreed on, so that the next sync can
// tell which side changed: per event its address, its entity tag, the slot
// it is the memo of and a hash of the text both sides held; per calendar its
// address and its tag. Kept in a file of its own beside the settings, and
// written whole, so that a sync broken off leaves the last state whole.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <map>

#include "platform/SysUtils.h"

struct AgreedEvent {
  QString href;
  QByteArray etag;
  // The slot's wall time (Qt::UTC); invalid for a peer's event, which no
  // memo holds.
  QDateTime slot;
  QByteArray hash;
};

class SyncState {
 public:
  // The state of the file; an empty one where it is missing or unreadable,
  // so that the next sync compares both sides afresh and loses nothing.
  static SyncState Read(const AnsiString& fileName);
  // $XDG_CONFIG_HOME/respito/sync-state.json; on Windows under %APPDATA%.
  static AnsiString DefaultFileName();
  // Raises EFCreateError or EWriteError as WriteWholeFile does.
  void Write(const AnsiString& fileName) const;

  QString collection;
  QByteArray tag;
  // By UID.
  std::map<QString, AgreedEvent> events;

  // The UID whose event is the memo of the slot; empty when none is.
  QString UidAt(const QDateTime& slot) const;
  bool operator==(const SyncState& other) const;
};
