// A memo of a slot and a calendar event, both ways. The memo of a slot is an
// event of an hour at the slot's wall time in the user's zone; an event from
// elsewhere becomes the memo of a slot where it starts at a full hour, lasts
// no more than a day, is timed and happens once. Any other event is a peer's:
// shown for its days, never stored.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QTimeZone>
#include <vector>

#include "platform/SysUtils.h"

// What an event resource holds, as the sync sees it.
struct EventReading {
  // An event with a UID was read.
  bool valid = false;
  QString uid;
  // The memo of a slot: its wall time (Qt::UTC) and its text.
  bool memo = false;
  QDateTime slot;
  QString text;
};

// A peer's event on a day, for a slot's tooltip: the time it starts that day
// (none where it lasts the whole day) and its summary.
struct PeerEvent {
  QTime time;
  QString summary;
};

class EventMapping {
 public:
  // zone: the user's; recordFile: the record file's real path, which the
  // UIDs of its memos carry.
  EventMapping(const QTimeZone& zone, const AnsiString& recordFile);

  const QTimeZone& Zone() const { return zone_; }
  // The UID the export gives the memo of that slot too.
  QString UidOf(const QDateTime& slot) const;
  // A calendar of one event, the memo of the slot, with the zone's rules.
  QByteArray EventOf(const QString& uid, const QDateTime& slot, const QString& memo, const QDateTime& stamp) const;
  EventReading Read(const QByteArray& ics) const;
  // The events of the resource that happen on the day (recurring ones
  // expanded), unless the resource is the memo of a slot.
  std::vector<PeerEvent> PeerEventsOn(const QByteArray& ics, const QDate& day) const;
  // Every event of the calendar that happens on the day, as a subscribed
  // calendar's are shown: none of them is a memo.
  std::vector<PeerEvent> EventsOn(const QByteArray& ics, const QDate& day) const;

 private:
  QTimeZone zone_;
  AnsiString recordFile_;
};

// A memo's text as the sync compares it: line breaks as "\n", no controls.
QString ComparableMemo(const QString& memo);
// The hash of a text last agreed, as the sync state keeps it.
QByteArray AgreedHashOf(const QString& memo);
// A slot's wall time as a text of its own, whatever the locale, and back.
QString SlotTextOf(const QDateTime& slot);
QDateTime SlotOfText(const QString& text);
