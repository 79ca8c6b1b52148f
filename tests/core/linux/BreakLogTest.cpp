// The break log where POSIX's time zone rules and file modes hold. Windows'
// run time reads only a zone's names and offset from TZ and puts the United
// States' summer time rules on every zone, and keeps no file mode.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <vector>

#include "platform/FileStream.h"
#include "store/BreakLog.h"
#include "support/TempHome.h"

namespace {

// Checks the UTC offset worked out for a local time in several zones, and the break log's file:
// the bytes and number of its writes, its mode and what is read back. A TimeZone object changes TZ
// for the whole process, so it has to live as long as the calls that depend on the zone. The log
// tests append events, compare the raw file with the expected lines, then parse it again through
// Read.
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

// The time zone of a test, put back afterwards.
class TimeZone {
 public:
  // The old value is copied before setenv, which may invalidate the pointer getenv returned.
  explicit TimeZone(const char* zone) {
    const char* old = std::getenv("TZ");
    had_ = old != nullptr;
    if (had_) old_ = old;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  // An unset TZ is restored as unset, since an empty one means something else to the C library;
  // tzset then makes it take up the change.
  ~TimeZone() {
    if (had_)
      ::setenv("TZ", old_.c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }
  TimeZone(const TimeZone&) = delete;
  TimeZone& operator=(const TimeZone&) = delete;

 private:
  bool had_ = false;
  AnsiString old_;
};

// The offset is in minutes, positive east of UTC.
struct OffsetCase {
  const char* zone;
  TDateTime local;
  int offset;
};
void PrintTo(const OffsetCase& c, std::ostream* os) { *os << c.zone << " at " << c.local; }

class UtcOffsets : public ::testing::TestWithParam<OffsetCase> {};

TEST_P(UtcOffsets, AreThoseOfTheZoneAtThatTime) {
  TimeZone zone(GetParam().zone);
  EXPECT_EQ(UtcOffsetMinutes(GetParam().local), GetParam().offset);
}

// Zones as POSIX rules, so that no time zone data is needed.
const char* const CentralEurope = "CET-1CEST,M3.5.0,M10.5.0/3";
// POSIX writes offsets west of UTC as positive, so the signs turn round: NST3:30 gives -(3 * 60 +
// 30) = -210, and IST-5:30 gives 330.
INSTANTIATE_TEST_SUITE_P(
    Zones, UtcOffsets,
    ::testing::Values(OffsetCase{"UTC0", TenOClock, 0}, OffsetCase{CentralEurope, TenOClock, 60},
                      OffsetCase{CentralEurope, EncodeDate(2026, 7, 1) + EncodeTime(12, 0, 0, 0), 120},
                      // Summer time begins at 02:00 on the last Sunday of March.
                      OffsetCase{CentralEurope, EncodeDate(2026, 3, 29) + EncodeTime(1, 59, 59, 0), 60},
                      OffsetCase{CentralEurope, EncodeDate(2026, 3, 29) + EncodeTime(3, 0, 0, 0), 120},
                      OffsetCase{"NST3:30NDT,M3.2.0,M11.1.0", TenOClock, -210},
                      OffsetCase{"IST-5:30", TenOClock, 330}));

class BreakLogFileOnLinux : public TempHomeTest {
 protected:
  AnsiString fileName() const { return BreakLogFileName(home.appDir + "record.txt"); }
};

struct WriteFaultInUse {
  explicit WriteFaultInUse(WriteFault fault) { SetWriteFault(fault); }
  ~WriteFaultInUse() { SetWriteFault(nullptr); }
};

int writes = 0;
// Returning the requested size unchanged lets the write go through whole, so it is only counted.
int64_t countWrites(int64_t requested) {
  ++writes;
  return requested;
}

TEST_F(BreakLogFileOnLinux, EachEventIsOneWriteOfAWholeLineToAPrivateFile) {
  EXPECT_EQ(fileName(), home.appDir + "breaks.log");
  BreakLog log(fileName());
  EXPECT_TRUE(log.Read().empty()) << "no log yet";
  TimeZone zone(CentralEurope);
  TempHome::SetFixedNow(TenOClock);
  writes = 0;
  {
    // The scope ends the counting before the file is read back.
    WriteFaultInUse counted(countWrites);
    log.Append(BreakEventNow(BreakEventKind::NoticeShown));
    log.Append(BreakEventNow(BreakEventKind::Postponed, 5));
    log.Append(BreakEventNow(BreakEventKind::Held, 0, HoldReason::Inhibited));
  }
  EXPECT_EQ(writes, 3);
  EXPECT_EQ(ReadFileBytes(fileName()),
            "2026-12-16T10:00:00+01:00 notice shown\n2026-12-16T10:00:00+01:00 postponed 5 min\n"
            "2026-12-16T10:00:00+01:00 held (inhibited)\n");
  struct stat info {};
  ASSERT_EQ(::stat(fileName().c_str(), &info), 0);
  // The mask drops the file type bits that st_mode also holds.
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  const std::vector<BreakEvent> events = log.Read();
  ASSERT_EQ(events.size(), 3u);
  // A postponed line carries no reason, so FullScreen is what reading gives for it; the 60 comes
  // from +01:00.
  EXPECT_EQ(events[1], event(BreakEventKind::Postponed, 5, HoldReason::FullScreen, TenOClock, 60));
}

TEST_F(BreakLogFileOnLinux, AnExistingLogKeepsItsLinesAndItsMode) {
  WriteFileBytes(fileName(), "written by hand\n2026-12-15T10:00:00+01:00 notice clicked\n");
  // A mode other than the 0600 of a new log, so that a reset would show.
  ASSERT_EQ(::chmod(fileName().c_str(), 0640), 0);
  BreakLog log(fileName());
  log.Append(event(BreakEventKind::Away, 12, HoldReason::FullScreen, TenOClock, 60));
  EXPECT_EQ(ReadFileBytes(fileName()),
            "written by hand\n2026-12-15T10:00:00+01:00 notice clicked\n2026-12-16T10:00:00+01:00 away 12 min\n");
  struct stat info {};
  ASSERT_EQ(::stat(fileName().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  // Of the three lines, the handwritten one is no event and is skipped.
  EXPECT_EQ(log.Read().size(), 2u);
}

}  // namespace
