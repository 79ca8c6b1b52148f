#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <memory>

#include "desktop/AwayWatch.h"
#include "desktop/BreakClock.h"
#include "desktop/IdleSource.h"
#include "desktop/RunTime.h"
#include "platform/MonotonicClock.h"
#include "platform/RunTimeHooks.h"

namespace {

constexpr int64_t Minute = 60000;

// Tells the idle time the test sets.
class FakeIdle : public IdleSource {
 public:
  explicit FakeIdle(int64_t& idle) : idle_(idle) {}
  QString Name() const override { return "fake"; }
  qint64 IdleMilliseconds() override { return idle_; }

 private:
  int64_t& idle_;
};

}  // namespace

class BreakClockTest : public QObject {
  Q_OBJECT

  int64_t now = 0;
  int64_t idle = 0;
  int delay = 30;
  int idleReset = 5;
  std::unique_ptr<BreakClock> clock;
  std::unique_ptr<ScopedRunTimeHooks> hooks;

 private slots:
  void init() {
    now = 1000000;
    idle = 0;
    delay = 30;
    idleReset = 5;
    RunTimeHooks faked;
    faked.SuspendedClock = [] { return qint64(0); };
    hooks = std::make_unique<ScopedRunTimeHooks>(std::move(faked));
    clock.reset(new BreakClock([this] { return delay; }, [this] { return idleReset; },
                               std::make_unique<FakeIdle>(idle), [this] { return now; }));
  }
  void cleanup() {
    clock.reset();
    hooks.reset();
  }

  // The time left runs on the given clock alone, and a new setting counts at once.
  void theTimeLeftIsTheClocksDistanceToThePeriodEnd() {
    QCOMPARE(clock->TimeLeftMilliseconds(), 30 * Minute);
    now += 20 * Minute + 1000;
    QCOMPARE(clock->TimeLeftMilliseconds(), 10 * Minute - 1000);
    delay = 45;
    QCOMPARE(clock->TimeLeftMilliseconds(), 25 * Minute - 1000);
    now += 30 * Minute;
    QCOMPARE(clock->TimeLeftMilliseconds(), -5 * Minute - 1000);
    clock->ResetTimeLeft();
    QCOMPARE(clock->TimeLeftMilliseconds(), 45 * Minute);
  }

  void aFreshPeriodRestartsThePeriodTimerToo() {
    QVERIFY(clock->PeriodTimer().isActive());
    QCOMPARE(clock->PeriodTimer().Interval(), 30 * int(Minute));
    delay = 1;
    now += 5000;
    QSignalSpy changed(clock.get(), &BreakClock::TimeLeftChanged);
    clock->StartFreshPeriod();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(clock->PeriodTimer().Interval(), int(Minute));
    QCOMPARE(clock->TimeLeftMilliseconds(), Minute);
  }

  // Time without input as long as the threshold is a break: the period
  // starts afresh when the user comes back, not before.
  void timeAwayStartsAFreshPeriod_data() {
    QTest::addColumn<int>("threshold");
    QTest::addColumn<qint64>("away");
    QTest::addColumn<qint64>("left");
    QTest::newRow("as long as the threshold") << 5 << qint64(5 * Minute) << qint64(30 * Minute);
    QTest::newRow("longer") << 5 << qint64(40 * Minute) << qint64(30 * Minute);
    QTest::newRow("a moment short") << 5 << qint64(5 * Minute - 10) << qint64(10 * Minute);
    QTest::newRow("the watch off") << 0 << qint64(40 * Minute) << qint64(10 * Minute);
  }
  void timeAwayStartsAFreshPeriod() {
    QFETCH(int, threshold);
    QFETCH(qint64, away);
    QFETCH(qint64, left);
    // The absence is measured on the same clock.
    InstalledHooks().MonotonicClock = [this] { return now; };
    idleReset = threshold;
    now += 20 * Minute;
    idle = away;
    clock->Tick();
    QCOMPARE(clock->TimeLeftMilliseconds(), 10 * Minute);
    idle = 800;
    QSignalSpy changed(clock.get(), &BreakClock::TimeLeftChanged);
    clock->Tick();
    QCOMPARE(clock->TimeLeftMilliseconds(), left);
    QCOMPARE(changed.count(), left == 10 * Minute ? 1 : 2);
    // Left when the input stopped, back at the input 800 ms ago.
    if (left == 30 * Minute) QCOMPARE(clock->Away().LastAbsenceMilliseconds(), away - 800);
  }

  void aPauseForAnHourEndsOnTheClock() {
    QSignalSpy changed(clock.get(), &BreakClock::PauseChanged);
    QCOMPARE(clock->PauseLeftMilliseconds(), -1);
    clock->PauseForAnHour();
    QVERIFY(clock->Paused());
    now += 60000;
    QCOMPARE(clock->PauseLeftMilliseconds(), 59 * Minute);
    auto* ends = clock->findChild<QTimer*>("PauseEnds");
    QVERIFY(ends->isActive());
    ends->start(0);
    QTRY_VERIFY(!clock->Paused());
    QCOMPARE(clock->PauseLeftMilliseconds(), -1);
    QCOMPARE(changed.count(), 2);
  }

  // A postponement counts down on the clock beside the period, which it
  // leaves alone, and ends by itself whether breaks are paused or not.
  void aPostponementRunsBesideThePeriod_data() {
    QTest::addColumn<int>("minutes");
    QTest::addColumn<bool>("paused");
    for (int minutes : {5, 10, 15, 60})
      for (bool paused : {false, true}) QTest::addRow("%d min%s", minutes, paused ? ", paused" : "") << minutes << paused;
  }
  void aPostponementRunsBesideThePeriod() {
    QFETCH(int, minutes);
    QFETCH(bool, paused);
    QCOMPARE(clock->PostponeLeftMilliseconds(), -1);
    if (paused) clock->SetPaused(true);
    now += 3 * Minute;
    clock->Postpone(minutes * Minute);
    QVERIFY(clock->Postponed());
    now += 1000;
    QCOMPARE(clock->PostponeLeftMilliseconds(), minutes * Minute - 1000);
    QCOMPARE(clock->TimeLeftMilliseconds(), 27 * Minute - 1000);
    QCOMPARE(clock->PeriodTimer().Interval(), 30 * int(Minute));
    auto* ends = clock->findChild<QTimer*>("PostponeEnds");
    QCOMPARE(ends->interval(), minutes * int(Minute));
    // A second postponement takes over from the first.
    clock->Postpone(2 * Minute);
    QCOMPARE(clock->PostponeLeftMilliseconds(), 2 * Minute);
    QSignalSpy ended(clock.get(), &BreakClock::PostponeEnded);
    ends->start(0);
    QTRY_COMPARE(ended.count(), 1);
    QVERIFY(!clock->Postponed());
    QCOMPARE(clock->PostponeLeftMilliseconds(), -1);
    QCOMPARE(clock->Paused(), paused);
  }

  // Outside working hours the clock waits for their start, which begins a
  // fresh period; inside them it starts nothing. Tuesday, 07:00 to 18:00.
  void workingHoursBeginAFreshPeriod() {
    const TDateTime tuesday = EncodeDate(2026, 12, 15);
    const WorkingHours hours(true, 7 * 60, 18 * 60, DefaultWorkDays);
    InstalledHooks().Clock = [&] { return tuesday + EncodeTime(6, 59, 0, 0); };
    clock->SetWorkingHours([&] { return hours; });
    QVERIFY(clock->OutsideWorkingHours());
    auto* starts = clock->findChild<QTimer*>("WorkStarts");
    QVERIFY(starts->isActive());
    QCOMPARE(starts->interval(), int(Minute));
    now += 20 * Minute;
    clock->Tick();
    QCOMPARE(clock->TimeLeftMilliseconds(), 10 * Minute);

    InstalledHooks().Clock = [&] { return tuesday + EncodeTime(7, 0, 0, 0); };
    starts->start(0);
    QTRY_VERIFY(!clock->OutsideWorkingHours() && !starts->isActive());
    QCOMPARE(clock->TimeLeftMilliseconds(), 30 * Minute);
    QCOMPARE(clock->PeriodTimer().Interval(), 30 * int(Minute));
    now += Minute;
    clock->Tick();
    QCOMPARE(clock->TimeLeftMilliseconds(), 29 * Minute);

    // The evening waits for Wednesday morning, waking at least once an hour.
    InstalledHooks().Clock = [&] { return tuesday + EncodeTime(18, 0, 0, 0); };
    clock->PollAway();
    QVERIFY(clock->OutsideWorkingHours());
    QCOMPARE(starts->interval(), 60 * int(Minute));
    QCOMPARE(clock->TimeLeftMilliseconds(), 29 * Minute);
  }

  void withoutWorkingHoursEveryInstantCounts() {
    InstalledHooks().Clock = [] { return EncodeDate(2026, 12, 19) + EncodeTime(3, 0, 0, 0); };
    QVERIFY(!clock->OutsideWorkingHours());
    clock->SetWorkingHours([] { return WorkingHours(); });
    QVERIFY(!clock->OutsideWorkingHours());
    QVERIFY(!clock->findChild<QTimer*>("WorkStarts")->isActive());
  }

  void untilTheEndOfTheHour_data() {
    QTest::addColumn<int>("minute");
    QTest::addColumn<int>("second");
    QTest::addColumn<int>("millisecond");
    QTest::addColumn<qint64>("left");
    QTest::newRow("on the hour") << 0 << 0 << 0 << qint64(60 * Minute);
    QTest::newRow("half past") << 30 << 0 << 0 << qint64(30 * Minute);
    QTest::newRow("just before") << 59 << 59 << 500 << qint64(500);
  }
  void untilTheEndOfTheHour() {
    QFETCH(int, minute);
    QFETCH(int, second);
    QFETCH(int, millisecond);
    QFETCH(qint64, left);
    QCOMPARE(BreakClock::UntilTheEndOfTheHour(EncodeDate(2026, 12, 15) + EncodeTime(10, minute, second, millisecond)),
             left);
  }

  // Pause Break takes over from a pause for an hour, either way.
  void pauseBreakEndsAPauseForAnHour_data() {
    QTest::addColumn<bool>("paused");
    QTest::newRow("on") << true;
    QTest::newRow("off") << false;
  }
  void pauseBreakEndsAPauseForAnHour() {
    QFETCH(bool, paused);
    clock->PauseForAnHour();
    clock->SetPaused(paused);
    QCOMPARE(clock->Paused(), paused);
    QCOMPARE(clock->PauseLeftMilliseconds(), -1);
    QVERIFY(!clock->findChild<QTimer*>("PauseEnds")->isActive());
  }

  // The tick runs while any window that shows the countdown is seen; unseen,
  // the away watch is polled when the threshold could be reached.
  void theTickRunsWhileAWindowIsSeen() {
    QObject window, dialog;
    auto* poll = clock->findChild<QTimer*>("NextAwayPoll");
    clock->SetSeenBy(&window, true);
    clock->SetSeenBy(&dialog, true);
    clock->SetSeenBy(&window, false);
    QVERIFY(clock->TickTimer().isActive());
    QVERIFY(!poll->isActive());
    idle = 5 * Minute - 10000;
    clock->SetSeenBy(&dialog, false);
    QVERIFY(!clock->TickTimer().isActive());
    QVERIFY(poll->isActive());
    QCOMPARE(poll->interval(), 10000);
    clock->SetSeenBy(&dialog, true);
    QVERIFY(clock->TickTimer().isActive());
    QVERIFY(!poll->isActive());
  }
};

int main(int argc, char** argv) {
  // No system bus: the away watch learns nothing of logind but what the test says.
  qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/system_bus_socket");
  QCoreApplication application(argc, argv);
  BreakClockTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "BreakClockTest.moc"
