#include "desktop/sync/EventMapping.h"

#include <QCryptographicHash>
#include <memory>

#include "desktop/ICalendar.h"

namespace {

using Component = std::unique_ptr<icalcomponent, decltype(&icalcomponent_free)>;

Component parsed(const QByteArray& ics) {
  return Component(ics.isEmpty() ? nullptr : icalparser_parse_string(ics.constData()), &icalcomponent_free);
}

// The resource's events: the component itself, or those of its calendar.
std::vector<icalcomponent*> eventsOf(icalcomponent* root) {
  std::vector<icalcomponent*> events;
  if (root == nullptr) return events;
  if (icalcomponent_isa(root) == ICAL_VEVENT_COMPONENT) return {root};
  for (icalcomponent* event = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT); event != nullptr;
       event = icalcomponent_get_next_component(root, ICAL_VEVENT_COMPONENT))
    events.push_back(event);
  return events;
}

bool recurs(icalcomponent* event) {
  return icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY) != nullptr ||
         icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY) != nullptr ||
         icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY) != nullptr;
}

// Seconds since 1970 of the instant; of the wall time itself where the
// time floats.
qint64 secondsOf(const icaltimetype& time) {
  return static_cast<qint64>(icaltime_as_timet_with_zone(time, time.is_date ? nullptr : time.zone));
}

bool floats(const icaltimetype& time) { return time.zone == nullptr && !icaltime_is_utc(time); }

QString textOf(const char* text) { return text != nullptr ? QString::fromUtf8(text) : QString(); }

}  // namespace

EventMapping::EventMapping(const QTimeZone& zone, const AnsiString& recordFile) : zone_(zone), recordFile_(recordFile) {
  UseShippedZones();
}

QString EventMapping::UidOf(const QDateTime& slot) const { return MemoUidOf(slot, zone_, recordFile_); }

QByteArray EventMapping::EventOf(const QString& uid, const QDateTime& slot, const QString& memo,
                                 const QDateTime& stamp) const {
  icalcomponent* calendar = NewCalendar(false);
  if (IsNamedZone(zone_)) icalcomponent_add_component(calendar, NewTimeZoneComponent(zone_, slot, slot));
  icalcomponent_add_component(calendar, NewMemoEvent(uid, slot, zone_, memo, stamp));
  const AnsiString text = ICalendarTextOf(calendar);
  icalcomponent_free(calendar);
  return QByteArray::fromStdString(text);
}

EventReading EventMapping::Read(const QByteArray& ics) const {
  EventReading reading;
  const Component root = parsed(ics);
  const std::vector<icalcomponent*> events = eventsOf(root.get());
  if (events.empty()) return reading;
  icalcomponent* event = events.front();
  reading.uid = textOf(icalcomponent_get_uid(event));
  reading.valid = !reading.uid.isEmpty();
  const icaltimetype start = icalcomponent_get_dtstart(event);
  if (!reading.valid || icaltime_is_null_time(start) || start.is_date || events.size() > 1 || recurs(event))
    return reading;
  const icaltimetype end = icalcomponent_get_dtend(event);
  const qint64 from = secondsOf(start);
  const qint64 length = icaltime_is_null_time(end) ? 0 : secondsOf(end) - from;
  QDateTime wall = QDateTime::fromSecsSinceEpoch(from, Qt::UTC);
  if (!floats(start)) {
    const QDateTime local = IsNamedZone(zone_) ? QDateTime::fromSecsSinceEpoch(from, zone_)
                                               : QDateTime::fromSecsSinceEpoch(from).toLocalTime();
    wall = QDateTime(local.date(), local.time(), Qt::UTC);
  }
  // Every full hour is a slot of the day view or of the night view.
  if (wall.time().minute() != 0 || wall.time().second() != 0 || length < 0 || length > 24 * 3600) return reading;
  const QString summary = ComparableMemo(textOf(icalcomponent_get_summary(event)));
  const QString description = ComparableMemo(textOf(icalcomponent_get_description(event)));
  // The memo's own events carry it whole in the description, its first line
  // as the summary; a phone's summary comes first, its notes below.
  // Where a calendar changed only the title of a memo's own event, the
  // title is the memo's first line now, and the description's first line
  // the one it replaced.
  QString text = summary;
  if (description == summary || description.startsWith(summary + "\n") || summary.isEmpty())
    text = description;
  else if (reading.uid.endsWith("@respito"))
    text = description.contains('\n') ? summary + description.mid(description.indexOf('\n')) : summary;
  else if (!description.isEmpty())
    text = summary + "\n" + description;
  if (text.trimmed().isEmpty()) return reading;
  reading.memo = true;
  reading.slot = wall;
  reading.text = text;
  return reading;
}

namespace {

struct Expansion {
  const QTimeZone* zone;
  QDate day;
  bool allDay;
  bool floating;
  // The event's own length: libical's spans of all-day events end a day late.
  qint64 length;
  QString summary;
  std::vector<PeerEvent>* found;
};

void takeOccurrence(icalcomponent*, struct icaltime_span* span, void* data) {
  Expansion& expansion = *static_cast<Expansion*>(data);
  QDateTime first = QDateTime::fromSecsSinceEpoch(span->start, Qt::UTC);
  QDateTime last = first.addSecs(expansion.length);
  if (!expansion.allDay && !expansion.floating) {
    first = IsNamedZone(*expansion.zone) ? first.toTimeZone(*expansion.zone) : first.toLocalTime();
    last = IsNamedZone(*expansion.zone) ? last.toTimeZone(*expansion.zone) : last.toLocalTime();
  }
  const QDate firstDay = first.date();
  // An end at midnight is the end of the day before.
  const QDate lastDay = last > first && last.time() == QTime(0, 0) ? last.date().addDays(-1) : last.date();
  if (expansion.day < firstDay || expansion.day > lastDay) return;
  const bool wholeDay = expansion.allDay || firstDay != expansion.day;
  expansion.found->push_back({wholeDay ? QTime() : first.time(), expansion.summary});
}

}  // namespace

std::vector<PeerEvent> EventMapping::PeerEventsOn(const QByteArray& ics, const QDate& day) const {
  if (Read(ics).memo) return {};
  return EventsOn(ics, day);
}

std::vector<PeerEvent> EventMapping::EventsOn(const QByteArray& ics, const QDate& day) const {
  std::vector<PeerEvent> found;
  const Component root = parsed(ics);
  // Two days either side hold every zone's occurrences of the day; each is
  // then placed on the user's days.
  const icaltimetype from = icaltime_from_timet_with_zone(
      static_cast<time_t>(QDateTime(day.addDays(-2), QTime(0, 0), Qt::UTC).toSecsSinceEpoch()), 0,
      icaltimezone_get_utc_timezone());
  const icaltimetype to = icaltime_from_timet_with_zone(
      static_cast<time_t>(QDateTime(day.addDays(3), QTime(0, 0), Qt::UTC).toSecsSinceEpoch()), 0,
      icaltimezone_get_utc_timezone());
  for (icalcomponent* event : eventsOf(root.get())) {
    // A changed occurrence of a recurring event is shown as its rule gives it.
    if (icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY) != nullptr) continue;
    const icaltimetype start = icalcomponent_get_dtstart(event);
    if (icaltime_is_null_time(start)) continue;
    const icaltimetype end = icalcomponent_get_dtend(event);
    const qint64 length = icaltime_is_null_time(end) ? 0 : secondsOf(end) - secondsOf(start);
    Expansion expansion{
        &zone_,        day,    start.is_date == 1,
        floats(start), length, ComparableMemo(textOf(icalcomponent_get_summary(event))).section('\n', 0, 0),
        &found};
    icalcomponent_foreach_recurrence(event, from, to, takeOccurrence, &expansion);
  }
  return found;
}

QString ComparableMemo(const QString& memo) { return CalendarTextOf(memo); }

QByteArray AgreedHashOf(const QString& memo) {
  return QCryptographicHash::hash(ComparableMemo(memo).toUtf8(), QCryptographicHash::Sha256).toHex();
}

QString SlotTextOf(const QDateTime& slot) { return slot.toString("yyyyMMdd'T'HHmmss"); }

QDateTime SlotOfText(const QString& text) {
  if (text.size() != 15 || text[8] != 'T') return QDateTime();
  return QDateTime(QDate::fromString(text.left(8), "yyyyMMdd"), QTime::fromString(text.mid(9), "HHmmss"), Qt::UTC);
}
