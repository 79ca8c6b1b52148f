/*
 * Checks the break log at two levels. The text tests turn events into lines and back and mix bad
 * lines with good ones, without touching a disk. The file tests work in a temporary home: they
 * append through BreakLog, then compare the bytes of the file or the events read from it. They
 * cover writes that fail, a log that outgrows its limit and a path where no log can be made.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "platform/FileStream.h"
#include "store/BreakLog.h"
#include "support/TempHome.h"

namespace {

// The tests pass 0 minutes where the line carries none, and FullScreen where it names no reason.
BreakEvent event(BreakEventKind kind, int minutes, HoldReason reason, TDateTime at, int offsetMinutes) {
  BreakEvent e;
  e.kind = kind;
  e.minutes = minutes;
  e.reason = reason;
  e.at = at;
  e.offsetMinutes = offsetMinutes;
  return e;
}

const TDateTime TenOClock = EncodeDate(2026, 12, 16) + EncodeTime(10, 0, 0, 0);

struct LineCase {
  BreakEvent event;
  const char* line;
};
// GoogleTest finds this overload by argument type and shows the expected line when a case fails,
// in place of the bytes of the struct.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.line; }

class BreakEventLines : public ::testing::TestWithParam<LineCase> {};

// The range given to the parser includes the line end that BreakEventLine writes, so both
// directions are held to the same bytes.
TEST_P(BreakEventLines, AreWrittenAsTheUserReadsThemAndReadBack) {
  EXPECT_EQ(BreakEventLine(GetParam().event), GetParam().line);
  BreakEvent read;
  const AnsiString line = GetParam().line;
  ASSERT_TRUE(ParseBreakEventLine(line.data(), line.data() + line.size(), read));
  EXPECT_EQ(read, GetParam().event);
}

// The time is the local clock time and the offset stands beside it in minutes east of UTC. So -210
// is written as -03:30 (3 * 60 + 30) while the clock part stays 10:00:00.
INSTANTIATE_TEST_SUITE_P(
    Events, BreakEventLines,
    ::testing::Values(LineCase{event(BreakEventKind::NoticeShown, 0, HoldReason::FullScreen, TenOClock, 60),
                               "2026-12-16T10:00:00+01:00 notice shown\n"},
                      LineCase{event(BreakEventKind::NoticeClicked, 0, HoldReason::FullScreen,
                                     EncodeDate(2026, 7, 1) + EncodeTime(9, 5, 7, 0), 120),
                               "2026-07-01T09:05:07+02:00 notice clicked\n"},
                      LineCase{event(BreakEventKind::Postponed, 5, HoldReason::FullScreen, TenOClock, 0),
                               "2026-12-16T10:00:00+00:00 postponed 5 min\n"},
                      LineCase{event(BreakEventKind::Held, 0, HoldReason::FullScreen, TenOClock, -300),
                               "2026-12-16T10:00:00-05:00 held (full screen)\n"},
                      LineCase{event(BreakEventKind::Held, 0, HoldReason::Inhibited, TenOClock, -210),
                               "2026-12-16T10:00:00-03:30 held (inhibited)\n"},
                      LineCase{event(BreakEventKind::Paused, 120, HoldReason::FullScreen, TenOClock, 330),
                               "2026-12-16T10:00:00+05:30 paused 120 min\n"},
                      LineCase{event(BreakEventKind::PausedUntilTomorrow, 0, HoldReason::FullScreen,
                                     EncodeDate(2026, 12, 31) + EncodeTime(23, 59, 59, 0), 60),
                               "2026-12-31T23:59:59+01:00 paused until tomorrow\n"},
                      LineCase{event(BreakEventKind::Away, 25, HoldReason::FullScreen, TenOClock, 60),
                               "2026-12-16T10:00:00+01:00 away 25 min\n"}));

// Lines of another version, of another program or cut short are passed over;
// those around them are read.
TEST(BreakLogText, BadLinesArePassedOver) {
  // Most entries differ from a good line in one point: a word too many, a leading zero or a sign
  // before the minutes, a second space, 30 February, hour 24, Z for the offset or 60 offset
  // minutes. A parser that is lenient in any of these would return a third event.
  const char* const bad[] = {
      "",
      "2026-12-16T10:00:00+01:00",
      "2026-12-16T10:00:00+01:00 ",
      "2026-12-16T10:00:00+01:00 notice shown twice",
      "2026-12-16T10:00:00+01:00 coffee",
      "2026-12-16T10:00:00+01:00 postponed five min",
      "2026-12-16T10:00:00+01:00 postponed 05 min",
      "2026-12-16T10:00:00+01:00 postponed -5 min",
      "2026-12-16T10:00:00+01:00 postponed 5",
      "2026-12-16T10:00:00+01:00 postponed 1234567 min",
      "2026-12-16T10:00:00+01:00 held",
      "2026-12-16T10:00:00+01:00  notice shown",
      "2026-02-30T10:00:00+01:00 notice shown",
      "2026-12-16T24:00:00+01:00 notice shown",
      "2026-12-16 10:00:00+01:00 notice shown",
      "2026-12-16T10:00:00Z notice shown",
      "2026-12-16T10:00:00+1:00 notice shown",
      "2026-12-16T10:00:00+01:60 notice shown",
      "2026-12-16T10:00+01:00 notice shown",
      "2026-12-16T10:00:",
  };
  const AnsiString good = "2026-12-16T10:00:00+01:00 notice shown\n";
  for (const char* line : bad) {
    // The bad line stands between two good ones, so a count of 2 shows both that it gave no event
    // and that reading went on at the next line.
    const AnsiString text = good + line + "\n" + good;
    const std::vector<BreakEvent> events = ParseBreakLog(text);
    EXPECT_EQ(events.size(), 2u) << line;
    for (const BreakEvent& e : events)
      EXPECT_EQ(e, event(BreakEventKind::NoticeShown, 0, HoldReason::FullScreen, TenOClock, 60));
    // A bad last line without its line end is passed over as well.
    EXPECT_EQ(ParseBreakLog(good + line).size(), 1u) << line;
  }
  // A line end written on another system, and a last line without one.
  EXPECT_EQ(ParseBreakLog("2026-12-16T10:00:00+01:00 away 0 min\r\n2026-12-16T10:00:00+01:00 away 7 min").size(), 2u);
}

class BreakLogFile : public TempHomeTest {
 protected:
  // The log's path is derived from that of the record file in the temporary home, so the tests
  // follow whatever name BreakLogFileName gives.
  AnsiString fileName() const { return BreakLogFileName(home.appDir + "record.txt"); }
};

// Takes the fault out again when the scope ends, also when an exception or a failed assertion
// leaves it early. A fault left installed would reach the writes that come after it.
struct WriteFaultInUse {
  explicit WriteFaultInUse(WriteFault fault) { SetWriteFault(fault); }
  ~WriteFaultInUse() { SetWriteFault(nullptr); }
};

// A fault gets the number of bytes requested and answers with the result of the write: half of
// them for a short write, or -1 with errno set for a failed one.
int64_t storeHalf(int64_t requested) { return requested / 2; }
int64_t failWithNoSpace(int64_t) {
  errno = ENOSPC;
  return -1;
}

// A part of a line left behind would join the next line and both be lost.
TEST_F(BreakLogFile, AWriteThatStoresPartOfALineLeavesTheLogAsItWas) {
  BreakLog log(fileName());
  const BreakEvent first = event(BreakEventKind::NoticeShown, 0, HoldReason::FullScreen, TenOClock, 60);
  log.Append(first);
  const AnsiString before = ReadFileBytes(fileName());
  // Both faults must end alike: in an EWriteError with the same message, even though the short
  // write sets no errno itself, and with the bytes of the file as they were before.
  for (WriteFault fault : {storeHalf, failWithNoSpace}) {
    WriteFaultInUse failing(fault);
    try {
      log.Append(event(BreakEventKind::NoticeClicked, 0, HoldReason::FullScreen, TenOClock, 60));
      ADD_FAILURE() << "the write was taken as whole";
    } catch (const EWriteError& error) {
      EXPECT_EQ(error.Message, "Cannot write file " + fileName() + ": No space left on device");
    }
    EXPECT_EQ(ReadFileBytes(fileName()), before);
  }
  // With the fault gone the same log object must still work. The new line starts on a line of its
  // own, so exactly two events are read.
  log.Append(first);
  EXPECT_EQ(log.Read().size(), 2u);
}

// Events every quarter of an hour from the start, as long as needed to pass
// the size given.
AnsiString busyLog(TDateTime from, int64_t bytes) {
  // The loop ends with the line that passes the size, so the text is always longer than asked.
  // Adding a quarter of an hour as a fraction of a day gathers rounding errors; rounding to whole
  // minutes keeps the seconds at 00.
  AnsiString text;
  for (TDateTime at = from; static_cast<int64_t>(text.size()) <= bytes; at += 15.0 / 1440)
    text +=
        BreakEventLine(event(BreakEventKind::NoticeShown, 0, HoldReason::FullScreen, std::round(at * 1440) / 1440, 60));
  return text;
}

// Statistics show the weeks of the last year: a log grown beyond what Read
// takes keeps its newest lines, none older than that, with nothing between
// them lost.
TEST_F(BreakLogFile, ALogGrownBeyondItsLimitKeepsItsNewestYear) {
  const AnsiString old = busyLog(EncodeDate(2024, 12, 1), BreakLog::ReadLimit);
  WriteFileBytes(fileName(), old);
  BreakLog log(fileName());
  const BreakEvent latest = event(BreakEventKind::Away, 12, HoldReason::FullScreen, TenOClock, 60);
  log.Append(latest);
  const AnsiString kept = ReadFileBytes(fileName());
  // The 64 bytes beyond half the limit leave room for the appended line, which is 38 bytes long.
  EXPECT_LE(static_cast<int64_t>(kept.size()), BreakLog::ReadLimit / 2 + 64);
  const AnsiString all = old + BreakEventLine(latest);
  // Needed before the next check: an empty file would equal an empty tail and pass it.
  ASSERT_GT(kept.size(), 0u);
  EXPECT_EQ(all.substr(all.size() - kept.size()), kept) << "the newest lines, whole and in order";
  const std::vector<BreakEvent> events = ParseBreakLog(kept);
  ASSERT_FALSE(events.empty());
  // The bound is counted back from the appended event and not from today's clock, so the fixed
  // dates hold whenever the test runs.
  EXPECT_GE(events.front().at, latest.at - BreakLog::KeptDays);
  EXPECT_EQ(events.back(), latest);
  EXPECT_EQ(log.Read(), events);
}

TEST_F(BreakLogFile, ReadTakesTheNewestLinesOfAnOverlongLog) {
  // Half as long again as the limit, so that about the oldest third has to be left out.
  const AnsiString text = busyLog(EncodeDate(2020, 1, 1), 3 * BreakLog::ReadLimit / 2);
  WriteFileBytes(fileName(), text);
  const std::vector<BreakEvent> all = ParseBreakLog(text);
  const std::vector<BreakEvent> read = BreakLog(fileName()).Read();
  ASSERT_FALSE(read.empty());
  ASSERT_LT(read.size(), all.size());
  // Whole lines from the last ReadLimit bytes, up to the last one.
  const std::size_t tail = text.find('\n', text.size() - static_cast<std::size_t>(BreakLog::ReadLimit)) + 1;
  // The search for a line end starts ReadLimit bytes before the end of the text, so the line that
  // this point falls into is not expected, only those after it.
  EXPECT_EQ(read, ParseBreakLog(text.substr(tail)));
  EXPECT_EQ(read.back(), all.back());
}

TEST_F(BreakLogFile, ALogThatCannotBeMadeIsAnErrorNamingIt) {
  // A plain file stands where the log's folder would have to be, so creating the log fails
  // whatever rights the user has.
  WriteFileBytes(home.root + "/blocker", "x");
  BreakLog log(home.root + "/blocker/breaks.log");
  try {
    log.Append(event(BreakEventKind::NoticeShown, 0, HoldReason::FullScreen, TenOClock, 60));
    FAIL() << "an event was written under a file";
  } catch (const EFCreateError& error) {
    EXPECT_EQ(error.Message, "Cannot create file " + home.root + "/blocker/breaks.log");
  }
  // Reading from the same path is no error: it gives no events.
  EXPECT_TRUE(log.Read().empty());
}

}  // namespace
