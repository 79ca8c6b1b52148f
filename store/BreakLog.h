// The break log: what became of each break, one line an event, in a plain
// text file beside the record file that the user may read. A line is the
// local time with its offset from UTC, a blank and the event:
//
//   2026-12-16T10:00:00+01:00 notice shown
//   2026-12-16T10:00:42+01:00 notice clicked
//   2026-12-16T10:30:00+01:00 postponed 5 min
//   2026-12-16T11:00:00+01:00 held (full screen)
//   2026-12-16T11:30:00+01:00 held (inhibited)
//   2026-12-16T12:00:00+01:00 paused 30 min
//   2026-12-16T17:00:00+01:00 paused until tomorrow
//   2026-12-16T13:10:00+01:00 away 25 min
//
// The event words are the file format, never translated. Lines that read
// otherwise are passed over, so a later version may add events.
#pragma once

#include <vector>

#include "platform/DateTime.h"

enum class BreakEventKind { NoticeShown, NoticeClicked, Postponed, Held, Paused, PausedUntilTomorrow, Away };
enum class HoldReason { FullScreen, Inhibited };

struct BreakEvent {
  BreakEventKind kind = BreakEventKind::NoticeShown;
  // Postponed and Paused: for how long; Away: how long the user was away.
  int minutes = 0;
  HoldReason reason = HoldReason::FullScreen;
  // The wall clock's time and its offset from UTC in minutes, east positive.
  TDateTime at = 0;
  int offsetMinutes = 0;

  bool operator==(const BreakEvent& other) const;
  bool operator!=(const BreakEvent& other) const { return !(*this == other); }
};

// The event at the present instant (Now()) with the offset of that moment.
BreakEvent BreakEventNow(BreakEventKind kind, int minutes = 0, HoldReason reason = HoldReason::FullScreen);
// The local time zone's offset from UTC at a wall-clock time, in minutes. In
// the hour that a change from summer time repeats, the system picks one.
int UtcOffsetMinutes(TDateTime local);

// "breaks.log" in the record file's folder.
AnsiString BreakLogFileName(const AnsiString& daybookFile);

// The event's line, ended by "\n".
AnsiString BreakEventLine(const BreakEvent& event);
// False, and the event untouched, for a line that is no event.
bool ParseBreakEventLine(const char* begin, const char* end, BreakEvent& event);
// The events of a log's text in file order, bad lines passed over.
std::vector<BreakEvent> ParseBreakLog(const AnsiString& text);
// The log's text without the lines of events before the instant, and cut
// at a line's start to at most the given size.
AnsiString TrimmedBreakLog(const AnsiString& text, TDateTime keepFrom, int64_t maxBytes);

class BreakLog {
 public:
  explicit BreakLog(AnsiString fileName) : fileName_(std::move(fileName)) {}
  const AnsiString& FileName() const { return fileName_; }

  // The statistics show weeks of the last year: older events go when the
  // log has grown beyond ReadLimit, and so do the oldest of the year while
  // more than half of it would stay.
  static constexpr int KeptDays = 366;
  static constexpr int64_t ReadLimit = 2 * 1024 * 1024;

  // Appends the event's line with one write; a new log is private to the
  // user. A log grown beyond ReadLimit is then written anew without what is
  // no longer kept. Raises EFCreateError or EWriteError, the log then as it
  // was.
  void Append(const BreakEvent& event) const;
  // The events in the log's last ReadLimit bytes; none when there is no log
  // yet. Raises EFOpenError when it is there but cannot be read.
  std::vector<BreakEvent> Read() const;

 private:
  AnsiString fileName_;
};
