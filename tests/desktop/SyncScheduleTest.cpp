// The sync's schedule on short intervals: when a sync is due, and that two
// never run at once.
#include <QSignalSpy>
#include <QTest>

#include "desktop/sync/SyncSchedule.h"

// Drives a SyncSchedule through real timers and counts its Due signals with a QSignalSpy. No sync
// is performed: the test plays the caller, and a run opened by Due lasts until the test calls
// Finished. Checks that a signal comes poll with QTRY_COMPARE, while checks that nothing more
// comes wait a fixed time first.
class SyncScheduleTest : public QObject {
  Q_OBJECT
  static SyncSchedule::Intervals shortIntervals() { return {200, 50}; }

 private slots:
  void aFirstSyncRunsAtStartAndThenEachPeriod() {
    SyncSchedule schedule(shortIntervals());
    QSignalSpy due(&schedule, &SyncSchedule::Due);
    QCOMPARE(due.count(), 0);
    schedule.Start();
    QTRY_COMPARE(due.count(), 1);
    schedule.Finished();
    QTRY_COMPARE_WITH_TIMEOUT(due.count(), 2, 2000);
  }

  void theNextPeriodCountsFromTheEndOfARunNotFromItsStart() {
    SyncSchedule schedule(shortIntervals());
    QSignalSpy due(&schedule, &SyncSchedule::Due);
    schedule.Start();
    QTRY_COMPARE(due.count(), 1);
    // A slow sync: its period would have run out twice meanwhile.
    QTest::qWait(500);
    QCOMPARE(due.count(), 1);
    QVERIFY(schedule.Running());
  }

  void aBurstOfSavesGivesOneSync() {
    SyncSchedule schedule(shortIntervals());
    QSignalSpy due(&schedule, &SyncSchedule::Due);
    schedule.Start();
    QTRY_COMPARE(due.count(), 1);
    schedule.Finished();
    for (int i = 0; i < 5; ++i) {
      schedule.Saved();
      QTest::qWait(10);
    }
    QTRY_COMPARE(due.count(), 2);
    schedule.Finished();
    // 120 ms is shorter than the 200 ms period, so a third Due here could only be a leftover of
    // the burst.
    QTest::qWait(120);
    QCOMPARE(due.count(), 2);
  }

  void whatIsAskedDuringARunRunsOnceAfterIt() {
    SyncSchedule schedule(shortIntervals());
    QSignalSpy due(&schedule, &SyncSchedule::Due);
    schedule.Start();
    QTRY_COMPARE(due.count(), 1);
    // Three requests during one run leave a single pending sync: after Finished the count goes
    // from 1 to 2 and stays there.
    schedule.SyncNow();
    schedule.SyncNow();
    schedule.Saved();
    QTest::qWait(100);
    QCOMPARE(due.count(), 1);
    schedule.Finished();
    QTRY_COMPARE(due.count(), 2);
    schedule.Finished();
    QTest::qWait(120);
    QCOMPARE(due.count(), 2);
  }

  void syncNowStartsAStoppedScheduleAndStopEndsIt() {
    SyncSchedule schedule(shortIntervals());
    QSignalSpy due(&schedule, &SyncSchedule::Due);
    schedule.Saved();
    QTest::qWait(100);
    QCOMPARE(due.count(), 0);
    schedule.SyncNow();
    // Compared without waiting, so SyncNow must emit Due before it returns.
    QCOMPARE(due.count(), 1);
    schedule.Stop();
    schedule.Finished();
    schedule.Saved();
    QTest::qWait(300);
    QCOMPARE(due.count(), 1);
  }
};

QTEST_GUILESS_MAIN(SyncScheduleTest)
#include "SyncScheduleTest.moc"
