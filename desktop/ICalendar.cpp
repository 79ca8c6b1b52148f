#include "desktop/ICalendar.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <mutex>

namespace {

QString localStamp(const QDateTime& time) { return time.toString("yyyyMMdd'T'HHmmss"); }

icaltimetype wallTimeOf(const QDateTime& wall) { return icaltime_from_string(localStamp(wall).toLatin1().constData()); }

// The instant of a wall time in the zone, as RFC 5545 reads it: a time that
// comes twice is the first, and one skipped by a change of offset takes the
// offset before the change. False for a skipped time, which has no instant
// of its own.
bool instantOf(const QDateTime& wall, const QTimeZone& zone, QDateTime& instant) {
  const int before = zone.offsetFromUtc(wall.addDays(-1)), after = zone.offsetFromUtc(wall.addDays(1));
  for (const int offset : {before, after}) {
    instant = wall.addSecs(-offset);
    if (zone.offsetFromUtc(instant) == offset) return true;
  }
  instant = wall.addSecs(-before);
  return false;
}

icalcomponent* newObservance(bool daylight, const QDateTime& onset, int from, int to, const QString& name) {
  icalcomponent* observance = daylight ? icalcomponent_new_xdaylight() : icalcomponent_new_xstandard();
  icalcomponent_add_property(observance, icalproperty_new_dtstart(wallTimeOf(onset)));
  icalcomponent_add_property(observance, icalproperty_new_tzoffsetfrom(from));
  icalcomponent_add_property(observance, icalproperty_new_tzoffsetto(to));
  if (!name.isEmpty()) icalcomponent_add_property(observance, icalproperty_new_tzname(name.toUtf8().constData()));
  return observance;
}

}  // namespace

void UseShippedZones() {
  static std::once_flag once;
  std::call_once(once, [] {
    // A Windows folder has no system zone data: the zones come with the
    // program, beside it, where libical would not look by itself.
    if (QCoreApplication::instance() == nullptr) return;
    const QString shipped = QCoreApplication::applicationDirPath() + "/zoneinfo";
    if (QFileInfo(shipped + "/zones.tab").isFile()) set_zone_directory(QFile::encodeName(shipped).constData());
  });
}

bool IsNamedZone(const QTimeZone& zone) { return zone.isValid() && !zone.id().isEmpty(); }

QString MemoUidOf(const QDateTime& wallStart, const QTimeZone& zone, const AnsiString& recordFile) {
  QDateTime instant;
  const QString when = IsNamedZone(zone) && instantOf(wallStart, zone, instant)
                           ? instant.toString("yyyyMMdd'T'HHmmss'Z'")
                           : localStamp(wallStart);
  // Another record file's memo of that hour is another.
  const QString file =
      QCryptographicHash::hash(QByteArray::fromStdString(recordFile), QCryptographicHash::Sha1).toHex().left(16);
  return when + "-" + file + "@respito";
}

// A lone CR is a line break as an old Mac wrote it, and the other controls
// (a BEL, an ESC, the C1 controls such as NEL from Windows-1252 text read as
// Latin-1) carry nothing a calendar could show.
QString CalendarTextOf(const QString& memo) {
  QString out;
  const QString text = QString(memo).replace("\r\n", "\n");
  for (const QChar c : text) {
    const char16_t code = c.unicode();
    if (c == '\r')
      out += '\n';
    else if (c == '\t' || c == '\n' || (code >= 0x20 && !(code >= 0x7F && code <= 0x9F)))
      out += c;
  }
  return out;
}

icalcomponent* NewTimeZoneComponent(const QTimeZone& zone, const QDateTime& first, const QDateTime& last) {
  icalcomponent* component = icalcomponent_new_vtimezone();
  icalcomponent_add_property(component, icalproperty_new_tzid(zone.id().constData()));
  const QDateTime from = first.addYears(-1), to = last.addYears(1);
  const QTimeZone::OffsetDataList changes = zone.transitions(from, to);
  int before = zone.offsetFromUtc(from);
  if (changes.isEmpty())
    icalcomponent_add_component(
        component, newObservance(false, QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC), before, before, QString()));
  for (const QTimeZone::OffsetData& change : changes) {
    const QDateTime onset = change.atUtc.toUTC().addSecs(before);
    icalcomponent_add_component(component, newObservance(change.daylightTimeOffset != 0, onset, before,
                                                         change.offsetFromUtc, change.abbreviation));
    before = change.offsetFromUtc;
  }
  return component;
}

icalcomponent* NewMemoEvent(const QString& uid, const QDateTime& wallStart, const QTimeZone& zone, const QString& text,
                            const QDateTime& stamp) {
  const QString calendarText = CalendarTextOf(text);
  icalcomponent* event = icalcomponent_new_vevent();
  icalcomponent_add_property(event, icalproperty_new_uid(uid.toUtf8().constData()));
  icalcomponent_add_property(
      event, icalproperty_new_dtstamp(icaltime_from_timet_with_zone(static_cast<time_t>(stamp.toSecsSinceEpoch()), 0,
                                                                    icaltimezone_get_utc_timezone())));
  icalproperty* start = icalproperty_new_dtstart(wallTimeOf(wallStart));
  if (IsNamedZone(zone)) icalproperty_add_parameter(start, icalparameter_new_tzid(zone.id().constData()));
  icalcomponent_add_property(event, start);
  // An hour by the clock, also on the days the clocks change, where the
  // wall time an hour on would make it none or two.
  icalcomponent_add_property(event, icalproperty_new_duration(icaldurationtype_from_int(3600)));
  icalcomponent_add_property(event, icalproperty_new_summary(calendarText.section('\n', 0, 0).toUtf8().constData()));
  icalcomponent_add_property(event, icalproperty_new_description(calendarText.toUtf8().constData()));
  return event;
}

icalcomponent* NewCalendar(bool published) {
  icalcomponent* calendar = icalcomponent_new_vcalendar();
  icalcomponent_add_property(calendar, icalproperty_new_version("2.0"));
  icalcomponent_add_property(
      calendar,
      icalproperty_new_prodid(("-//Respito//Respito " + QString(RESPITO_VERSION) + "//EN").toUtf8().constData()));
  icalcomponent_add_property(calendar, icalproperty_new_calscale("GREGORIAN"));
  if (published) icalcomponent_add_property(calendar, icalproperty_new_method(ICAL_METHOD_PUBLISH));
  return calendar;
}

AnsiString ICalendarTextOf(const icalcomponent* component) {
  char* text = icalcomponent_as_ical_string_r(const_cast<icalcomponent*>(component));
  AnsiString out = text != nullptr ? text : "";
  free(text);
  return out;
}
