#include "desktop/Export.h"

#include <QCryptographicHash>
#include <algorithm>

#include "desktop/RunTime.h"
#include "platform/AnsiText.h"
#include "store/Cdaybook.h"

namespace {

// A spreadsheet reads a field whole only when a separator, a quote or a
// line break inside it is quoted. A field that begins like a formula would
// be worked out (=HYPERLINK runs when clicked): a leading apostrophe keeps
// it text, as spreadsheet users expect.
AnsiString csvField(const AnsiString& text, const AnsiString& separator) {
  const bool formulaLike = !text.empty() && AnsiString("=+-@\t\r").find(text[0]) != AnsiString::npos;
  const AnsiString cell = formulaLike ? "'" + text : text;
  if (cell.find(separator) == AnsiString::npos && cell.find_first_of("\"\r\n") == AnsiString::npos) return cell;
  AnsiString quoted = "\"";
  for (char c : cell) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

// TEXT may hold no control character but the tab: a lone CR is a line
// break as an old Mac wrote it, and the rest (a BEL, an ESC, the C1 controls
// such as NEL from Windows-1252 text read as Latin-1) carry nothing a
// calendar could show.
QString withoutControls(const QString& text) {
  QString out;
  for (const QChar c : text) {
    const char16_t code = c.unicode();
    if (c == '\r')
      out += '\n';
    else if (c == '\t' || c == '\n' || (code >= 0x20 && !(code >= 0x7F && code <= 0x9F)))
      out += c;
  }
  return out;
}

// A TEXT value: backslash, semicolon, comma and line breaks escaped.
QString escaped(const QString& text) {
  QString out;
  for (const QChar c : text) {
    if (c == '\\' || c == ';' || c == ',') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out;
}

// Lines of more than 75 octets go on in lines that begin with a blank,
// never inside a UTF-8 sequence; every line ends with CR LF.
AnsiString folded(const QString& line) {
  const QByteArray bytes = line.toUtf8();
  AnsiString out;
  int start = 0, room = 75;
  while (bytes.size() - start > room) {
    int cut = start + room;
    while (cut > start && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80) --cut;
    out += bytes.mid(start, cut - start).toStdString() + "\r\n ";
    start = cut;
    room = 74;
  }
  return out + bytes.mid(start).toStdString() + "\r\n";
}

QString localStamp(const QDateTime& time) { return time.toString("yyyyMMdd'T'HHmmss"); }

QString offsetText(int seconds) {
  const int size = seconds < 0 ? -seconds : seconds;
  return QString("%1%2%3").arg(seconds < 0 ? '-' : '+').arg(size / 3600, 2, 10, QChar('0')).arg(size / 60 % 60, 2, 10, QChar('0'));
}

// The zone's rules over the years of the memos: each change of offset as an
// observance of its own, which every calendar program reads.
QStringList timeZoneOf(const QTimeZone& zone, const QDateTime& first, const QDateTime& last) {
  QStringList lines = {"BEGIN:VTIMEZONE", "TZID:" + QString::fromUtf8(zone.id())};
  const QDateTime from = first.addYears(-1), to = last.addYears(1);
  const QTimeZone::OffsetDataList changes = zone.transitions(from, to);
  int before = zone.offsetFromUtc(from);
  if (changes.isEmpty()) {
    lines << "BEGIN:STANDARD" << "DTSTART:19700101T000000" << "TZOFFSETFROM:" + offsetText(before)
          << "TZOFFSETTO:" + offsetText(before) << "END:STANDARD";
  }
  for (const QTimeZone::OffsetData& change : changes) {
    const QString kind = change.daylightTimeOffset != 0 ? "DAYLIGHT" : "STANDARD";
    const QDateTime onset = change.atUtc.toUTC().addSecs(before);
    lines << "BEGIN:" + kind << "DTSTART:" + localStamp(onset)
          << "TZOFFSETFROM:" + offsetText(before) << "TZOFFSETTO:" + offsetText(change.offsetFromUtc);
    if (!change.abbreviation.isEmpty()) lines << "TZNAME:" + escaped(change.abbreviation);
    lines << "END:" + kind;
    before = change.offsetFromUtc;
  }
  lines << "END:VTIMEZONE";
  return lines;
}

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

}  // namespace

AnsiString TextExportOf(const CDaybook& memos, TDateTime upper, TDateTime lower, bool withTime) {
  return memos.OutputPeriod(1, true, withTime, upper, lower);
}

AnsiString CsvExportOf(const CDaybook& store, const std::vector<const CTimeText*>& memos, bool withTime,
                       const AnsiString& separator) {
  AnsiString text = "\xEF\xBB\xBF";
  for (const CTimeText* memo : memos) {
    const TDateTime time = store.InstantOf(*memo);
    text += csvField(DateToStr(time), separator) + separator;
    if (withTime) text += csvField(TimeToStr(time), separator) + separator;
    text += csvField(Utf8Of(memo->Text), separator) + "\r\n";
  }
  return text;
}

AnsiString ICalendarOf(const CDaybook& store, const std::vector<const CTimeText*>& memos, const QTimeZone& zone, const QDateTime& now,
                       const AnsiString& recordFile) {
  const bool named = zone.isValid() && !zone.id().isEmpty();
  QStringList lines = {"BEGIN:VCALENDAR", "VERSION:2.0", "PRODID:-//Respito//Respito " + QString(RESPITO_VERSION) + "//EN",
                       "CALSCALE:GREGORIAN", "METHOD:PUBLISH"};
  std::vector<QDateTime> starts;
  for (const CTimeText* memo : memos) {
    const TDateTime time = store.InstantOf(*memo);
    int hour, minute, second, millisecond;
    DecodeTime(time, hour, minute, second, millisecond);
    // Wall times, whose arithmetic no change of offset may move.
    starts.emplace_back(QDateOf(time), QTime(hour, minute, second), Qt::UTC);
  }
  if (named && !starts.empty()) {
    const auto [earliest, latest] = std::minmax_element(starts.begin(), starts.end());
    lines << timeZoneOf(zone, *earliest, *latest);
  }
  const QString stamp = now.toUTC().toString("yyyyMMdd'T'HHmmss'Z'");
  const QString zoneParameter = named ? ";TZID=" + QString::fromUtf8(zone.id()) : QString();
  // The same memo of the same record file keeps its UID whatever the locale
  // wrote its key with; another record file's memo of that hour is another.
  const QString file =
      QCryptographicHash::hash(QByteArray::fromStdString(recordFile), QCryptographicHash::Sha1).toHex().left(16);
  for (std::size_t n = 0; n < memos.size(); ++n) {
    const QString text = withoutControls(ToQString(memos[n]->Text));
    QDateTime instant;
    const QString when = named && instantOf(starts[n], zone, instant)
                             ? instant.toString("yyyyMMdd'T'HHmmss'Z'")
                             : localStamp(starts[n]);
    // An hour by the clock, also on the days the clocks change, where the
    // wall time an hour on would make it none or two.
    lines << "BEGIN:VEVENT" << "UID:" + when + "-" + file + "@respito" << "DTSTAMP:" + stamp
          << "DTSTART" + zoneParameter + ":" + localStamp(starts[n]) << "DURATION:PT1H"
          << "SUMMARY:" + escaped(text.section('\n', 0, 0)) << "DESCRIPTION:" + escaped(text) << "END:VEVENT";
  }
  lines << "END:VCALENDAR";
  AnsiString out;
  for (const QString& line : lines) out += folded(line);
  return out;
}
