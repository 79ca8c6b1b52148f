/*
 * Keeps a text log of break events, one stamped line each, and reads it back. BreakEventLine
 * writes the form that ParseBreakEventLine accepts, and both use the same table of fixed wordings.
 * Append adds a line and, once the file has passed ReadLimit, rewrites it with its newest lines;
 * Read parses no more than about that much from the file's end and skips lines that are no event.
 */
#include "store/BreakLog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/FileStream.h"

namespace {

// A TDateTime counts days from 1899-12-30; subtracting this gives days of Unix time.
constexpr TDateTime UnixDayZero = 25569;  // 1970-01-01

// The reason tells rows apart only for Held; the other rows carry FullScreen as a filler, which
// parsing puts into the event.
struct EventWords {
  BreakEventKind kind;
  HoldReason reason;
  const char* words;
};

// The events that are the same words every time.
const EventWords FixedEvents[] = {
    {BreakEventKind::NoticeShown, HoldReason::FullScreen, "notice shown"},
    {BreakEventKind::NoticeClicked, HoldReason::FullScreen, "notice clicked"},
    {BreakEventKind::Held, HoldReason::FullScreen, "held (full screen)"},
    {BreakEventKind::Held, HoldReason::Inhibited, "held (inhibited)"},
    {BreakEventKind::PausedUntilTomorrow, HoldReason::FullScreen, "paused until tomorrow"},
};

// Serves parsing alone: BreakEventLine spells the same words out in its switch, so the two must
// change together.
struct CountedWords {
  BreakEventKind kind;
  const char* before;
};

// The events that say a number of minutes: the words, the number, " min".
const CountedWords CountedEvents[] = {
    {BreakEventKind::Postponed, "postponed "},
    {BreakEventKind::Paused, "paused "},
    {BreakEventKind::Away, "away "},
};

// Reads exactly count digits.
bool digits(const char*& at, int count, int& value) {
  value = 0;
  for (int i = 0; i < count; ++i, ++at) {
    if (*at < '0' || *at > '9') return false;
    value = value * 10 + (*at - '0');
  }
  return true;
}

// Moves on even when the character differs; callers give up at the first false and don't use the
// position again.
bool expect(const char*& at, char c) { return *at++ == c; }

// "2026-12-16T10:00:00+01:00", 25 bytes.
constexpr std::size_t StampLength = 25;

// Reads up to StampLength bytes without looking for an end, so the caller must have checked the
// length. The time stays local as written and the offset is returned beside it, not applied:
// "-03:30" gives -(3 * 60 + 30) = -210.
bool parseStamp(const char* at, TDateTime& local, int& offsetMinutes) {
  int year, month, day, hour, minute, second, offsetHours, offsetRest;
  if (!digits(at, 4, year) || !expect(at, '-') || !digits(at, 2, month) || !expect(at, '-') || !digits(at, 2, day) ||
      !expect(at, 'T') || !digits(at, 2, hour) || !expect(at, ':') || !digits(at, 2, minute) || !expect(at, ':') ||
      !digits(at, 2, second))
    return false;
  const char sign = *at++;
  if ((sign != '+' && sign != '-') || !digits(at, 2, offsetHours) || !expect(at, ':') || !digits(at, 2, offsetRest) ||
      offsetHours > 23 || offsetRest > 59)
    return false;
  TDateTime date, time;
  if (!TryEncodeDate(year, month, day, date) || !TryEncodeTime(hour, minute, second, 0, time)) return false;
  local = date + time;
  offsetMinutes = (sign == '-' ? -1 : 1) * (offsetHours * 60 + offsetRest);
  return true;
}

bool parseEvent(const char* begin, const char* end, BreakEvent& event) {
  const std::size_t length = static_cast<std::size_t>(end - begin);
  for (const EventWords& fixed : FixedEvents) {
    if (std::strlen(fixed.words) == length && std::memcmp(begin, fixed.words, length) == 0) {
      event.kind = fixed.kind;
      event.reason = fixed.reason;
      event.minutes = 0;
      return true;
    }
  }
  for (const CountedWords& counted : CountedEvents) {
    const std::size_t before = std::strlen(counted.before);
    // At least one byte must lie between the words and " min": "paused 5 min" has 12 bytes against
    // 7 + 4.
    if (length <= before + 4 || std::memcmp(begin, counted.before, before) != 0 || std::memcmp(end - 4, " min", 4) != 0)
      continue;
    const char* at = begin + before;
    const int count = static_cast<int>(end - 4 - at);
    int minutes;
    // Six digits fit an int. A leading zero is refused, so "0" and "15" pass but "015" does not.
    if (count > 6 || (count > 1 && *at == '0') || !digits(at, count, minutes)) return false;
    event.kind = counted.kind;
    event.reason = HoldReason::FullScreen;
    event.minutes = minutes;
    return true;
  }
  return false;
}

// Where the first line that starts at or after at begins; at itself when a
// line starts there.
std::size_t startOfLineAfter(const AnsiString& text, std::size_t at) {
  if (at == 0 || text[at - 1] == '\n') return at;
  const std::size_t lineBreak = text.find('\n', at);
  return lineBreak == AnsiString::npos ? text.size() : lineBreak + 1;
}

}  // namespace

bool BreakEvent::operator==(const BreakEvent& other) const {
  return kind == other.kind && minutes == other.minutes && reason == other.reason && at == other.at &&
         offsetMinutes == other.offsetMinutes;
}

// Lets mktime decide whether summer time applies, then subtracts the Unix time from the wall time
// counted in seconds as if it were UTC. At 10:00 in a zone one hour ahead, the wall time is 36000
// seconds into the day and the instant 32400, so the result is 60. A time that can't be converted
// gives 0.
int UtcOffsetMinutes(TDateTime local) {
  int year, month, day, hour, minute, second, millisecond;
  DecodeDate(local, year, month, day);
  DecodeTime(local, hour, minute, second, millisecond);
  std::tm fields{};
  fields.tm_year = year - 1900;
  fields.tm_mon = month - 1;
  fields.tm_mday = day;
  fields.tm_hour = hour;
  fields.tm_min = minute;
  fields.tm_sec = second;
  fields.tm_isdst = -1;
  const std::time_t instant = std::mktime(&fields);
  TDateTime date;
  if (instant == static_cast<std::time_t>(-1) ||
      !TryEncodeDate(fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday, date))
    return 0;
  // mktime moves a time the clock skips past the gap; the fields it gives
  // back are the wall time of that instant.
  const int64_t wallSeconds = static_cast<int64_t>(std::llround((date - UnixDayZero) * 86400)) + fields.tm_hour * 3600 +
                              fields.tm_min * 60 + fields.tm_sec;
  return static_cast<int>((wallSeconds - static_cast<int64_t>(instant)) / 60);
}

BreakEvent BreakEventNow(BreakEventKind kind, int minutes, HoldReason reason) {
  BreakEvent event;
  event.kind = kind;
  event.minutes = minutes;
  event.reason = reason;
  event.at = Now();
  event.offsetMinutes = UtcOffsetMinutes(event.at);
  return event;
}

AnsiString BreakLogFileName(const AnsiString& daybookFile) { return ExtractFilePath(daybookFile) + "breaks.log"; }

AnsiString BreakEventLine(const BreakEvent& event) {
  int year, month, day, hour, minute, second, millisecond;
  DecodeDate(event.at, year, month, day);
  DecodeTime(event.at, hour, minute, second, millisecond);
  // The sign is written separately, so the parts come from the absolute value: -210 becomes
  // "-03:30".
  const int offset = event.offsetMinutes < 0 ? -event.offsetMinutes : event.offsetMinutes;
  char stamp[40];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d ", year, month, day, hour, minute,
                second, event.offsetMinutes < 0 ? '-' : '+', offset / 60 % 24, offset % 60);
  const AnsiString line = stamp;
  switch (event.kind) {
    case BreakEventKind::Postponed:
      return line + "postponed " + IntToStr(event.minutes) + " min\n";
    case BreakEventKind::Paused:
      return line + "paused " + IntToStr(event.minutes) + " min\n";
    case BreakEventKind::Away:
      return line + "away " + IntToStr(event.minutes) + " min\n";
    default:
      break;
  }
  // Held has a row for each of two reasons, so there the reason must match too.
  for (const EventWords& fixed : FixedEvents)
    if (fixed.kind == event.kind && (event.kind != BreakEventKind::Held || fixed.reason == event.reason))
      return line + fixed.words + "\n";
  return line + "\n";
}

// Takes the line with or without its line break. The length check asks for the stamp, a space and
// at least one byte of words, which keeps parseStamp's reads in range. The caller's event is
// changed only on success.
bool ParseBreakEventLine(const char* begin, const char* end, BreakEvent& event) {
  if (end > begin && end[-1] == '\n') --end;
  if (end > begin && end[-1] == '\r') --end;
  if (static_cast<std::size_t>(end - begin) < StampLength + 2 || begin[StampLength] != ' ') return false;
  BreakEvent read;
  if (!parseStamp(begin, read.at, read.offsetMinutes) || !parseEvent(begin + StampLength + 1, end, read)) return false;
  event = read;
  return true;
}

std::vector<BreakEvent> ParseBreakLog(const AnsiString& text) {
  std::vector<BreakEvent> events;
  events.reserve(text.size() / 40);
  const char* at = text.data();
  const char* const end = at + text.size();
  while (at < end) {
    const char* lineEnd = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
    if (lineEnd == nullptr) lineEnd = end;
    BreakEvent event;
    if (ParseBreakEventLine(at, lineEnd, event)) events.push_back(event);
    at = lineEnd + 1;
  }
  return events;
}

// Cuts by size first, then by age. With 100 bytes and a maxBytes of 60, the text starts at offset
// 40 or at the next line start after it, so no more than maxBytes remain.
AnsiString TrimmedBreakLog(const AnsiString& text, TDateTime keepFrom, int64_t maxBytes) {
  std::size_t from = 0;
  if (static_cast<int64_t>(text.size()) > maxBytes)
    from = startOfLineAfter(text, text.size() - static_cast<std::size_t>(maxBytes));
  // Events are appended as they happen: the first kept one ends the cut. A
  // line that is no event (written by hand, a later version's) stays.
  while (from < text.size()) {
    const char* line = text.data() + from;
    const char* lineEnd = static_cast<const char*>(std::memchr(line, '\n', text.size() - from));
    if (lineEnd == nullptr) lineEnd = text.data() + text.size();
    BreakEvent event;
    if (!ParseBreakEventLine(line, lineEnd, event) || event.at >= keepFrom) break;
    // After a last line without a line break this is one past the text's size, where substr would
    // throw; the check at the return covers it.
    from = static_cast<std::size_t>(lineEnd - text.data()) + 1;
  }
  return from >= text.size() ? AnsiString() : text.substr(from);
}

namespace {

// The file's last ReadLimit bytes or so, from the start of a line; a log
// that a crash or another program let grow is never read whole.
AnsiString newestLinesOf(const AnsiString& fileName) {
  TFileStream stream(fileName, fmOpenRead);
  const int64_t size = stream.Size();
  if (size <= BreakLog::ReadLimit) {
    FileIdentity identity;
    return stream.ReadAll(identity);
  }
  // What lies before goes through a small buffer and is dropped.
  std::vector<char> buffer(64 * 1024);
  // Remembers the byte just before the kept part: a line break there means that the part begins
  // with a whole line.
  char lastSkipped = '\n';
  for (int64_t skip = size - BreakLog::ReadLimit; skip > 0;) {
    const int64_t got = stream.Read(buffer.data(), std::min<int64_t>(skip, static_cast<int64_t>(buffer.size())));
    if (got <= 0) return AnsiString();
    lastSkipped = buffer[static_cast<std::size_t>(got - 1)];
    skip -= got;
  }
  AnsiString text;
  // The size is checked before each read, so the last one may pass ReadLimit by less than a
  // buffer.
  for (int64_t got; static_cast<int64_t>(text.size()) < BreakLog::ReadLimit &&
                    (got = stream.Read(buffer.data(), static_cast<int64_t>(buffer.size()))) > 0;)
    text.append(buffer.data(), static_cast<std::size_t>(got));
  // The first line read may be the end of one.
  if (lastSkipped == '\n') return text;
  const std::size_t lineBreak = text.find('\n');
  return lineBreak == AnsiString::npos ? AnsiString() : text.substr(lineBreak + 1);
}

}  // namespace

// The event is appended before any trimming. The rewrite keeps at most half of ReadLimit, so about
// as much again must be appended before the next one; trimming to the full limit would rewrite the
// file at nearly every event. Age is counted back from this event's time, not from the clock.
void BreakLog::Append(const BreakEvent& event) const {
  AppendToFile(fileName_, BreakEventLine(event));
  if (IdentityOf(fileName_).size <= ReadLimit) return;
  WriteWholeFile(fileName_, TrimmedBreakLog(newestLinesOf(fileName_), event.at - KeptDays, ReadLimit / 2));
}

std::vector<BreakEvent> BreakLog::Read() const {
  // A log that doesn't exist yet is no error and gives no events.
  if (!IdentityOf(fileName_).exists) return {};
  return ParseBreakLog(newestLinesOf(fileName_));
}
