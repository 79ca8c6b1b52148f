// The two-way sync of the memos with a calendar, three ways as vdirsyncer
// does it: each side is compared with what both last agreed on, and what
// changed on one side is copied to the other, deleted there, or, where both
// changed, merged so that neither text is lost. A slot changed on both sides
// keeps the memo's text with the server's on a marked line below, and the
// event gets the same text.
//
// The network calls block, so a sync is three steps: the memos are taken on
// the window's thread (Snapshot), the server is talked to anywhere
// (Exchange), and what the server brought is committed through the day sheet
// on the window's thread again (Apply), where a memo the user changed
// meanwhile is never replaced unseen. Run does all three at once.
#pragma once

#include <QDateTime>
#include <QString>
#include <map>
#include <vector>

#include "desktop/sync/CalendarCollection.h"
#include "desktop/sync/EventMapping.h"
#include "desktop/sync/SyncState.h"

class DaySheet;

struct SyncResult {
  int sent = 0;
  int received = 0;
  int merged = 0;
  int failed = 0;
  // The first failure; kind None when there was none.
  CalendarError error;
  // The calendar's tag was as last agreed and no memo had changed: nothing
  // but the tag was asked for.
  bool idle = false;
};

// The memos of full hours as the sync began, by the slot's wall time.
struct MemoSnapshot {
  std::map<QDateTime, QString> memos;
};

// A slot's memo as the server brought it: committed over the text the memo
// had when the sync began, and only while it still has it.
struct SlotChange {
  QDateTime slot;
  QString before;
  QString after;
  // What is agreed once the memo is written; none where nothing is.
  QString uid;
  bool agrees = false;
  AgreedEvent agreed;
};

struct SyncPlan {
  SyncState state;
  std::vector<SlotChange> changes;
  // The peers' events by UID: their iCalendar texts.
  std::map<QString, QByteArray> peers;
  SyncResult result;
};

class SyncEngine {
 public:
  // collection: the address of the calendar; a state of another one is not
  // used. stateFile: where the state is kept (SyncState::DefaultFileName).
  SyncEngine(DaySheet& sheet, EventMapping mapping, QString collection, AnsiString stateFile);

  MemoSnapshot Snapshot() const;
  const SyncState& State() const { return state_; }
  const std::map<QString, QByteArray>& Peers() const { return peers_; }
  // Any thread: touches neither the store nor the engine.
  static SyncPlan Exchange(CalendarCollection& calendar, const EventMapping& mapping, const MemoSnapshot& memos,
                           SyncState state, std::map<QString, QByteArray> peers, const QDateTime& now);
  // Commits the server's changes and keeps the state; raises what a save
  // of the record file or of the state raises.
  SyncResult Apply(SyncPlan plan);
  SyncResult Run(CalendarCollection& calendar);
  const EventMapping& Mapping() const { return mapping_; }

  // The peers' events of a day, by their time, for the slots' tooltips.
  std::vector<PeerEvent> PeerEventsOn(const QDate& day) const;

  // The marked line that brings the server's text below the memo's.
  static QString ServerMarker();
  // Whether the text is the local one with the server's below its marker,
  // in this language or in the one the marker's text is written in.
  static bool IsMergeOf(const QString& merged, const QString& local);

 private:
  DaySheet& sheet_;
  EventMapping mapping_;
  QString collection_;
  AnsiString stateFile_;
  SyncState state_;
  std::map<QString, QByteArray> peers_;
};
