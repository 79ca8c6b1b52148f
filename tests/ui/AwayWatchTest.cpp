// Time away from the desk counts as a break: suspends and locks that logind
// tells of, the time slept growing where there is no logind, and idle time
// from the session's services; a change of the wall clock is no absence. logind, GNOME's idle monitor and the
// freedesktop screen saver are small fakes on private buses of their own.
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QLabel>
#include <QProcess>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QThread>

#include "FormsFixture.h"
#include "PrivateBuses.h"
#include "desktop/AwayWatch.h"
#include "desktop/BreakClock.h"
#include "desktop/Session.h"
#include "platform/MonotonicClock.h"
#include "platform/RunTimeHooks.h"
#include "settings/Csetting.h"
#include "ui/MainForm.h"
#include "ui/fSettingForm.h"

namespace {

// Drives the program's forms through absences that are played, not waited for. A case first offers
// the fake it needs and then starts the forms, so that the watch finds the service on starting;
// with none offered it has to manage without. It brings the countdown to ten minutes, moves the
// clocks, the slept time or the idle time, sends any signals, and calls the one-second tick by
// hand. The status panel then tells the outcome: 00:30:00 means the absence counted as a break,
// while a countdown that runs on from 00:10:00 means it did not.
const TDateTime Start = EncodeDate(2026, 12, 15) + EncodeTime(10, 30, 0, 0);
// A TDateTime counts days, so a minute is 1/1440 of one; Start + 6 * Minute is 10:36.
const double Minute = 1.0 / 1440;


}  // namespace

// The class info names the D-Bus interface under which the slots are exported; without it calls to
// the Manager interface would not reach them.
class FakeLogind : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
 public slots:
  // Gives the same session whatever process is asked about. The lock signals in the cases below
  // are sent from this very path, so the two have to change together.
  QDBusObjectPath GetSessionByPID(uint) { return QDBusObjectPath("/org/freedesktop/login1/session/_7"); }
};

class FakeMutter : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.gnome.Mutter.IdleMonitor")
 public:
  // Atomic because the test sets it in its own thread while the fake answers from another.
  std::atomic<qulonglong> idle{0};
 public slots:
  qulonglong GetIdletime() { return idle; }
};

class FakeScreenSaver : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
 public:
  std::atomic<uint> idle{0};
 public slots:
  uint GetSessionIdleTime() { return idle; }
};

class AwayWatchTest : public FormsFixture {
  Q_OBJECT

  // The fakes answer from a thread of their own, since the program asks them
  // with blocking calls.
  FakeServices services;
  // Borrowed from services, which owns both connections; they are good from initTestCase() until
  // Stop().
  QDBusConnection* system = nullptr;
  QDBusConnection* session = nullptr;
  FakeLogind logind;
  FakeMutter mutter;
  FakeScreenSaver screenSaver;

  // Goes out on the connection that offer() gives the logind name to, so that the signal comes
  // from the owner of that name.
  void signal(const QString& path, const QString& interface, const QString& name, const QVariantList& arguments) {
    QDBusMessage message = QDBusMessage::createSignal(path, interface, name);
    message.setArguments(arguments);
    QVERIFY(system->send(message));
  }

  void offer(QDBusConnection& bus, const QString& service, const QString& path, QObject* object) {
    QVERIFY(bus.registerService(service));
    // ExportAllSlots is what makes the fakes callable, so a method added to one of them has to be
    // a slot to be reached.
    QVERIFY(bus.registerObject(path, object, QDBusConnection::ExportAllSlots));
  }
  // The results are not looked at: cleanup() withdraws all three services, though a case offers
  // one at the most.
  void withdraw(QDBusConnection& bus, const QString& service, const QString& path) {
    bus.unregisterObject(path);
    bus.unregisterService(service);
  }

  // Twenty minutes into a thirty-minute period.
  void tenMinutesLeft() {
    // The clock is set back for the reset and then returned to MonotonicStart, so the cases can
    // reckon their own times from that value. 30 minutes less the 20 gone by leave 00:10:00.
    TempHome::SetFixedMonotonic(TempHome::MonotonicStart - 20 * 60000);
    SettingForm->ResetTimeLeft();
    TempHome::SetFixedMonotonic(TempHome::MonotonicStart);
    SettingForm->TimerTimeLeftTimer();
    QCOMPARE(Form1->StatusPanel0->text(), QString("00:10:00"));
  }

 private slots:
  void initTestCase() {
    QVERIFY(services.Start({&logind, &mutter, &screenSaver}));
    system = services.system.get();
    session = services.session.get();
  }
  void cleanupTestCase() { services.Stop(); }
  void init() {
    setUpHome();
    // No time slept to begin with; the machine's own count of it must not enter the cases.
    InstalledHooks().SuspendedClock = [] { return qint64(0); };
    // The numbers are hexadecimal: a period of 0x1e, 30 minutes, and 5 minutes away as the
    // threshold for a break. They are written before a case calls startForms(), which loads them.
    writeSettings("\"Delay\"=dword:0000001e\n\"AutoRun\"=dword:00000000\n\"IdleReset\"=dword:00000005\n");
  }
  void cleanup() {
    // The program goes first, so that it does not watch its services vanish.
    tearDown();
    withdraw(*system, "org.freedesktop.login1", "/org/freedesktop/login1");
    withdraw(*session, "org.gnome.Mutter.IdleMonitor", "/org/gnome/Mutter/IdleMonitor/Core");
    withdraw(*session, "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver");
  }

  void aSuspendAsLongAsTheThresholdStartsAFreshPeriod_data() {
    QTest::addColumn<int>("minutes");
    QTest::addColumn<QString>("shown");
    // 40 minutes are over the threshold of 5 and begin a new period. 2 are under it, and as the
    // monotonic clock stood still the countdown is where it was.
    QTest::newRow("40 minutes asleep") << 40 << "00:30:00";
    QTest::newRow("2 minutes asleep: the countdown goes on") << 2 << "00:10:00";
  }
  void aSuspendAsLongAsTheThresholdStartsAFreshPeriod() {
    QFETCH(int, minutes);
    QFETCH(QString, shown);
    offer(*system, "org.freedesktop.login1", "/org/freedesktop/login1", &logind);
    startForms();
    // Makes sure that the signals are what is tested, not the way the watch takes without logind.
    QVERIFY(CurrentSession().Clock().Away().HasLogind());
    tenMinutesLeft();
    signal("/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep", {true});
    // The signal arrives through the event loop. Were the clocks moved before it was handled, the
    // sleep would seem to begin at its own end and last no time.
    QTest::qWait(200);
    // The monotonic clock stands still while the machine sleeps; the wall
    // clock and the boot-time clock go on.
    TempHome::SetFixedNow(Start + minutes * Minute);
    InstalledHooks().SuspendedClock = [minutes] { return qint64(minutes) * 60000; };
    signal("/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep", {false});
    QTest::qWait(300);
    SettingForm->TimerTimeLeftTimer();
    QCOMPARE(Form1->StatusPanel0->text(), shown);
  }

  void aLockedScreenCountsAsABreak_data() {
    // A lock is told in two ways, by the session's Lock and Unlock signals or by a change of its
    // LockedHint property; each has to do alone.
    QTest::addColumn<bool>("byHint");
    QTest::newRow("Lock and Unlock") << false;
    QTest::newRow("LockedHint") << true;
  }
  void aLockedScreenCountsAsABreak() {
    QFETCH(bool, byHint);
    offer(*system, "org.freedesktop.login1", "/org/freedesktop/login1", &logind);
    startForms();
    tenMinutesLeft();
    const QString session = "/org/freedesktop/login1/session/_7";
    const auto lock = [&](bool locked) {
      if (byHint)
        signal(session, "org.freedesktop.DBus.Properties", "PropertiesChanged",
               {"org.freedesktop.login1.Session", QVariantMap{{"LockedHint", locked}}, QStringList()});
      else
        signal(session, "org.freedesktop.login1.Session", locked ? "Lock" : "Unlock", {});
      // Waiting inside the helper lets the watch note the lock at the old time before the caller
      // moves the clocks.
      QTest::qWait(300);
    };
    lock(true);
    TempHome::SetFixedNow(Start + 6 * Minute);
    // While the screen is locked the machine is awake, so this clock goes on too. If the 6 minutes
    // did not count as a break, the panel would show 00:04:00.
    TempHome::SetFixedMonotonic(TempHome::MonotonicStart + 6 * 60000);
    lock(false);
    SettingForm->TimerTimeLeftTimer();
    QCOMPARE(Form1->StatusPanel0->text(), QString("00:30:00"));
  }

  // Without logind, a suspend shows as the time slept growing; a short
  // sleep, or the wall clock set forward, is no absence.
  void withoutLogindTheTimeSleptShowsTheSuspend() {
    startForms();
    QVERIFY(!CurrentSession().Clock().Away().HasLogind());
    tenMinutesLeft();
    // Two minutes slept are under the threshold of 5, so the countdown stays.
    InstalledHooks().SuspendedClock = [] { return qint64(2) * 60000; };
    SettingForm->TimerTimeLeftTimer();
    QCOMPARE(Form1->StatusPanel0->text(), QString("00:10:00"));
    // Only the wall clock leaps here, by 42 minutes; the time slept is still 2 minutes, so nothing
    // may be taken for an absence.
    TempHome::SetFixedNow(Start + 42 * Minute);
    SettingForm->TimerTimeLeftTimer();
    QCOMPARE(Form1->StatusPanel0->text(), QString("00:10:00"));
    // The time slept grows from 2 to 42 minutes since the last tick, and those 40 are the absence.
    InstalledHooks().SuspendedClock = [] { return qint64(42) * 60000; };
    SettingForm->TimerTimeLeftTimer();
    QCOMPARE(Form1->StatusPanel0->text(), QString("00:30:00"));
  }

  // When summer time begins the local time leaps an hour, and when it ends
  // it goes back one: neither is time away from the desk.
  void aChangeOfSummerTimeIsNoAbsence_data() {
    QTest::addColumn<bool>("withLogind");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("realSeconds");
    QTest::addColumn<QString>("shown");
    // The wall clock moves on by an hour and 10 seconds, but only the 10 seconds are real:
    // 00:10:00 becomes 00:09:50.
    QTest::newRow("locked over the leap forward, 10 s") << true << "2026-03-29 01:59:55" << "2026-03-29 03:00:05" << 10
                                                       << "00:09:50";
    QTest::newRow("no logind, across the leap forward") << false << "2026-03-29 01:59:55" << "2026-03-29 03:00:05"
                                                        << 10 << "00:09:50";
    // The reverse: the wall clock shows 2 minutes, yet with the hour that was repeated 62 have
    // passed, well over the threshold.
    QTest::newRow("locked over the step back, 62 min") << true << "2026-10-25 02:50:00" << "2026-10-25 02:52:00"
                                                      << 62 * 60 << "00:30:00";
  }
  void aChangeOfSummerTimeIsNoAbsence() {
    QFETCH(bool, withLogind);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(int, realSeconds);
    QFETCH(QString, shown);
    // Carries the date and time over field by field, so the text stands for the bare reading of
    // the clock and no time zone shifts it.
    const auto wall = [](const QString& text) {
      const QDateTime time = QDateTime::fromString(text, "yyyy-MM-dd HH:mm:ss");
      return EncodeDate(time.date().year(), time.date().month(), time.date().day()) +
             EncodeTime(time.time().hour(), time.time().minute(), time.time().second(), 0);
    };
    if (withLogind) offer(*system, "org.freedesktop.login1", "/org/freedesktop/login1", &logind);
    TempHome::SetFixedNow(wall(from));
    startForms();
    QCOMPARE(CurrentSession().Clock().Away().HasLogind(), withLogind);
    tenMinutesLeft();
    const QString session = "/org/freedesktop/login1/session/_7";
    if (withLogind) {
      signal(session, "org.freedesktop.login1.Session", "Lock", {});
      QTest::qWait(300);
    }
    TempHome::SetFixedNow(wall(to));
    // How long the absence really was is told by this clock alone; the wall clock set above holds
    // the misleading reading.
    TempHome::SetFixedMonotonic(TempHome::MonotonicStart + qint64(realSeconds) * 1000);
    if (withLogind) {
      signal(session, "org.freedesktop.login1.Session", "Unlock", {});
      QTest::qWait(300);
    }
    SettingForm->TimerTimeLeftTimer();
    QCOMPARE(Form1->StatusPanel0->text(), shown);
  }

  void idleTimeFromTheSessionsServiceCountsAsABreak_data() {
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("name");
    QTest::newRow("GNOME") << "mutter" << "GNOME idle monitor";
    QTest::newRow("KDE and others") << "screensaver" << "freedesktop screen saver";
  }
  void idleTimeFromTheSessionsServiceCountsAsABreak() {
    QFETCH(QString, service);
    QFETCH(QString, name);
    const auto setIdle = [&](qulonglong milliseconds) {
      if (service == "mutter")
        mutter.idle = milliseconds;
      else
        screenSaver.idle = static_cast<uint>(milliseconds);
    };
    // The fakes are shared by all rows, so an idle time left by an earlier one is cleared before
    // the program starts and asks.
    setIdle(0);
    if (service == "mutter")
      offer(*session, "org.gnome.Mutter.IdleMonitor", "/org/gnome/Mutter/IdleMonitor/Core", &mutter);
    else
      offer(*session, "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", &screenSaver);
    startForms();
    QCOMPARE(CurrentSession().Clock().Away().IdleSourceName(), name);
    tenMinutesLeft();
    // A hidden program looks again when the threshold would be reached, and
    // twice a minute at the most.
    setIdle(5 * 60000 - 10000);
    // Poll() gives the milliseconds until the next look: with 290000 idle of the 300000 that make
    // a break, 10000 are left.
    QCOMPARE(CurrentSession().Clock().Away().Poll(), 10000);
    setIdle(0);
    // From no idle time the threshold is 300000 ms away, but the wait is capped at 30000.
    QCOMPARE(CurrentSession().Clock().Away().Poll(), 30000);
    // Past the threshold by 10 ms, but the user is still away: the fresh period waits for the
    // return, and the panel keeps 00:10:00.
    setIdle(5 * 60000 + 10);
    SettingForm->TimerTimeLeftTimer();
    QCOMPARE(Form1->StatusPanel0->text(), QString("00:10:00"));
    // Idle time that has fallen to 800 ms means that somebody used the machine again, and this
    // tick starts the new period.
    setIdle(800);
    SettingForm->TimerTimeLeftTimer();
    QCOMPARE(Form1->StatusPanel0->text(), QString("00:30:00"));

    // Reset after idle set to Off in Setup: idle time counts for nothing.
    SettingForm->IdleReset->setValue(0);
    QCOMPARE(SettingForm->IdleReset->text(), QString("Off"));
    SettingForm->Button1Click();
    // A newly made CSetting reads the store, so this shows that the 0 was saved and not just set
    // in the dialog.
    QCOMPARE(CSetting().IdleReset, 0);
    tenMinutesLeft();
    // Ten times the former threshold and then a return, the same course as above, must now leave
    // the countdown alone.
    setIdle(50 * 60000);
    SettingForm->TimerTimeLeftTimer();
    setIdle(10);
    SettingForm->TimerTimeLeftTimer();
    QCOMPARE(Form1->StatusPanel0->text(), QString("00:10:00"));
  }

  // No fake is offered here, and cleanup() has withdrawn those of earlier cases, so both buses are
  // without a service to ask.
  void whereNothingTellsTheSourceIsNone() {
    startForms();
    QCOMPARE(CurrentSession().Clock().Away().IdleSourceName(), QString("none"));
  }
};

RESPITO_FORMS_TEST_MAIN_ON_PRIVATE_BUSES(AwayWatchTest)

#include "AwayWatchTest.moc"
