// The hooks in force are what the core's clocks and file seams use; a scoped
// set gives back the one before at its end, nested as the scopes are.
#include <gtest/gtest.h>

#include <cerrno>

#include "platform/FileStream.h"
#include "platform/MonotonicClock.h"
#include "platform/RunTimeHooks.h"
#include "support/TempHome.h"

namespace {

RunTimeHooks clocksAt(TDateTime now, int64_t monotonic) {
  RunTimeHooks hooks;
  hooks.Clock = [now] { return now; };
  hooks.MonotonicClock = [monotonic] { return monotonic; };
  return hooks;
}

}  // namespace

TEST(RunTimeHooks, TheClocksInForceAreTheScopesAndComeBackNested) {
  const TDateTime outerNow = EncodeDate(2026, 12, 15) + 0.5;
  const TDateTime innerNow = EncodeDate(2027, 1, 2) + 0.25;
  {
    ScopedRunTimeHooks outer(clocksAt(outerNow, 1000));
    EXPECT_EQ(Now(), outerNow);
    EXPECT_EQ(MonotonicMilliseconds(), 1000);
    {
      ScopedRunTimeHooks inner(clocksAt(innerNow, 2000));
      EXPECT_EQ(Now(), innerNow);
      EXPECT_EQ(Date(), EncodeDate(2027, 1, 2));
      EXPECT_EQ(MonotonicMilliseconds(), 2000);
      // A change within a scope goes with it.
      InstalledHooks().MonotonicClock = [] { return int64_t(3000); };
      EXPECT_EQ(MonotonicMilliseconds(), 3000);
    }
    EXPECT_EQ(Now(), outerNow);
    EXPECT_EQ(MonotonicMilliseconds(), 1000);
  }
  // The system's clocks again: no fake's instant, and the monotonic clock
  // moves on from the real one's reading.
  EXPECT_FALSE(InstalledHooks().Clock);
  EXPECT_FALSE(InstalledHooks().MonotonicClock);
  EXPECT_GT(Now(), EncodeDate(2020, 1, 1));
  const int64_t first = MonotonicMilliseconds();
  EXPECT_GE(MonotonicMilliseconds(), first);
}

namespace {

int64_t diskFull(int64_t) {
  errno = ENOSPC;
  return -1;
}

}  // namespace

// A write fault set for a home ends with it: the next test writes again.
TEST(RunTimeHooks, AFileSeamSetInAHomeEndsWithIt) {
  AnsiString fileName;
  {
    TempHome home;
    fileName = home.appDir + "record.txt";
    InstalledHooks().Writes = diskFull;
    EXPECT_THROW(WriteWholeFile(fileName, "memo"), Exception);
  }
  EXPECT_EQ(InstalledHooks().Writes, nullptr);
  TempHome home;
  fileName = home.appDir + "record.txt";
  WriteWholeFile(fileName, "memo");
  EXPECT_EQ(ReadFileBytes(fileName), "memo");
}
