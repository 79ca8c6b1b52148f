// A notice that falls due while the user presents waits until the
// presentation ends: a fake watch tells of it, or GNOME's session manager
// and logind, small fakes on private buses of their own.
#include <QCheckBox>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <memory>
#include <mutex>

#include "FormsFixture.h"
#include "PrivateBuses.h"
#include "desktop/BreakClock.h"
#include "desktop/PresentationWatch.h"
#include "desktop/Session.h"
#include "settings/Csetting.h"
#include "store/BreakLog.h"
#include "store/Cdaybook.h"
#include "ui/MainForm.h"
#include "ui/fBreakForm.h"
#include "ui/fMemoForm.h"
#include "ui/fSettingForm.h"

namespace {


// Presents as the test says, and tells of a change only when told to.
class FakeWatch : public PresentationWatch {
 public:
  // Keeps a reference, not a copy: a test changes its variable after the clock has taken the
  // watch, and the next State() sees the new value. The variable must therefore outlive the watch.
  explicit FakeWatch(Presenting& state) : state_(state) {}
  Presenting State() override { return state_; }

 private:
  Presenting& state_;
};

}  // namespace

// One of logind's inhibitors as ListInhibitors tells it.
struct Inhibitor {
  // The four strings and two numbers stand in the order in which they travel. what can name
  // several things joined by colons, as "shutdown:sleep:idle" does in the rows below.
  QString what, who, why, mode;
  // Both must stay uint: with the strings they give the D-Bus signature (ssssuu), and another type
  // would change the reply's signature.
  uint user = 0, process = 0;
};
Q_DECLARE_METATYPE(Inhibitor)
using Inhibitors = QList<Inhibitor>;
// ListInhibitors returns the list as one value, so the list type has to be known to the meta-type
// system as well as its element.
Q_DECLARE_METATYPE(Inhibitors)

QDBusArgument& operator<<(QDBusArgument& argument, const Inhibitor& inhibitor) {
  // beginStructure and endStructure make the six values one struct on the bus. Without them they
  // would be six loose arguments, and the list would have no element type.
  argument.beginStructure();
  argument << inhibitor.what << inhibitor.who << inhibitor.why << inhibitor.mode << inhibitor.user << inhibitor.process;
  argument.endStructure();
  return argument;
}
// qDBusRegisterMetaType needs both directions for a type. The fields must be read in the order in
// which the other operator writes them.
const QDBusArgument& operator>>(const QDBusArgument& argument, Inhibitor& inhibitor) {
  argument.beginStructure();
  argument >> inhibitor.what >> inhibitor.who >> inhibitor.why >> inhibitor.mode >> inhibitor.user >> inhibitor.process;
  argument.endStructure();
  return argument;
}

// Holds the list under a mutex, so that a bus call answered on another thread cannot read it while
// a test replaces it.
class FakeLogind : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
 public:
  // Sends no signal, so a new list is noticed at the next question alone. A test has to make the
  // clock look again after calling this.
  void Set(const Inhibitors& inhibitors) {
    std::lock_guard<std::mutex> lock(mutex_);
    inhibitors_ = inhibitors;
  }
 public slots:
  // Returns a copy made under the lock, which can be sent after a later Set has replaced the list.
  Inhibitors ListInhibitors() {
    std::lock_guard<std::mutex> lock(mutex_);
    return inhibitors_;
  }

 private:
  std::mutex mutex_;
  Inhibitors inhibitors_;
};

// Changing inhibited by itself tells nobody; the bus reads it as the InhibitedActions property,
// and setGnomeInhibited sends the signal that goes with a change.
class FakeGnomeSession : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.gnome.SessionManager")
  Q_PROPERTY(uint InhibitedActions READ InhibitedActions)
 public:
  // Atomic, so that a test may set it while a property read on another thread is being answered.
  std::atomic<uint> inhibited{0};
  uint InhibitedActions() const { return inhibited; }
};

class HoldBreaksTest : public FormsFixture {
  Q_OBJECT

  FakeServices services;
  // Both connections belong to services. These pointers are borrowed in initTestCase and must not
  // be used after services.Stop().
  QDBusConnection* system = nullptr;
  QDBusConnection* session = nullptr;
  FakeGnomeSession gnome;
  FakeLogind logind;
  // The variable FakeWatch refers to. As a member it outlives the watch, and init sets it back to
  // No so that no test inherits a presentation.
  Presenting presenting = Presenting::No;

  // Reads the log anew from its file at each call and drops everything up to the first blank of a
  // line, so that what is compared is the event alone, such as "held (full screen)".
  QStringList breakLogLines() const {
    QStringList lines;
    for (const BreakEvent& event : BreakLog(BreakLogFileName(CurrentSession().Settings().DaybookFile)).Read())
      lines << ToQString(BreakEventLine(event)).trimmed().section(' ', 1);
    return lines;
  }

  // Call it after startForms, when the session's clock is there. The condition reads HoldBreaks
  // through a pointer each time it is asked, so a setting changed later counts at once.
  void useFakeWatch() {
    const CSetting* setting = &CurrentSession().Settings();
    CurrentSession().Clock().SetPresentationWatch(std::make_unique<FakeWatch>(presenting),
                                                  [setting] { return setting->HoldBreaks == 1; });
  }

  // Found by its object name. If the timer is renamed this gives null and the tests that use it
  // crash instead of failing with a message.
  QTimer* holdLook() const { return CurrentSession().Clock().findChild<QTimer*>("HoldLook"); }

  // The notice falls due at a period end or when a postponement runs out.
  void noticeFallsDue(bool afterPostponing) {
    // Calls the period timer's handler directly, so no test waits for a real period to end.
    if (!afterPostponing) return Form1->Timer1Timer();
    // The postponement is set to a minute and its timer then restarted with 0, so it runs out at
    // the next turn of the event loop, which the line after waits for.
    CurrentSession().Clock().Postpone(60000);
    CurrentSession().Clock().findChild<QTimer*>("PostponeEnds")->start(0);
    QTRY_VERIFY(!CurrentSession().Clock().Postponed());
  }

  // The property changes before the signal goes out, so a watch that reads the property again on
  // the signal finds the same value as the signal carries.
  void setGnomeInhibited(uint actions) {
    gnome.inhibited = actions;
    QDBusMessage changed =
        QDBusMessage::createSignal("/org/gnome/SessionManager", "org.freedesktop.DBus.Properties", "PropertiesChanged");
    // PropertiesChanged carries three arguments: the interface, the changed values and the names
    // of properties invalidated without a value, of which there are none here.
    changed << QString("org.gnome.SessionManager") << QVariantMap{{"InhibitedActions", actions}} << QStringList();
    QVERIFY(session->send(changed));
  }

 private slots:
  void initTestCase() {
    // Registered before the fakes go on the bus, since a slot whose return type D-Bus does not
    // know cannot be exported. The list's signature is built from its element's, so both are
    // needed.
    qDBusRegisterMetaType<Inhibitor>();
    qDBusRegisterMetaType<Inhibitors>();
    QVERIFY(services.Start({&gnome, &logind}));
    system = services.system.get();
    session = services.session.get();
  }
  void cleanupTestCase() { services.Stop(); }
  void init() {
    setUpHome();
    // Off unless chosen: the holds are tested turned on.
    writeSettings("\"Delay\"=dword:0000001e\n\"AutoRun\"=dword:00000000\n\"HoldBreaks\"=dword:00000001\n");
    presenting = Presenting::No;
    gnome.inhibited = 0;
  }
  void cleanup() {
    // The forms go first. The services are then taken off the buses, so that the next test begins
    // without GNOME's or logind's answers; taking away one that a test never registered does
    // nothing.
    tearDown();
    session->unregisterObject("/org/gnome/SessionManager");
    session->unregisterService("org.gnome.SessionManager");
    system->unregisterObject("/org/freedesktop/login1");
    system->unregisterService("org.freedesktop.login1");
  }

  void aDueNoticeWaitsWhilePresenting_data() {
    // An empty held text means that the notice is expected at once. Six cases for each of the two
    // ways of falling due make twelve rows: a notice waits in the rows where holding is on and the
    // state is a presentation.
    QTest::addColumn<bool>("holding");
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("afterPostponing");
    QTest::addColumn<QString>("held");
    for (bool afterPostponing : {false, true}) {
      const char* due = afterPostponing ? "postponement end" : "period end";
      QTest::addRow("hold on, full screen, %s", due)
          << true << int(Presenting::FullScreen) << afterPostponing << "Break held: full screen";
      QTest::addRow("hold on, inhibited, %s", due)
          << true << int(Presenting::Inhibited) << afterPostponing << "Break held: screen kept on";
      QTest::addRow("hold on, not presenting, %s", due) << true << int(Presenting::No) << afterPostponing << "";
      QTest::addRow("hold off, full screen, %s", due) << false << int(Presenting::FullScreen) << afterPostponing << "";
      QTest::addRow("hold off, inhibited, %s", due) << false << int(Presenting::Inhibited) << afterPostponing << "";
      QTest::addRow("hold off, not presenting, %s", due) << false << int(Presenting::No) << afterPostponing << "";
    }
  }
  // A held notice says why in the status bar and the tray, is logged once
  // however often it falls due again, and comes with the hour's memo as
  // soon as the presentation ends.
  void aDueNoticeWaitsWhilePresenting() {
    QFETCH(bool, holding);
    QFETCH(int, state);
    QFETCH(bool, afterPostponing);
    QFETCH(QString, held);
    // Replaces the settings written by init. The digit added last completes the eight hex digits,
    // giving 00000001 or 00000000.
    writeSettings(AnsiString("\"Delay\"=dword:0000001e\n\"AutoRun\"=dword:00000000\n\"HoldBreaks\"=dword:0000000") +
                  (holding ? "1\n" : "0\n"));
    startForms();
    useFakeWatch();
    MemoForm->Memos->SetMemo(EncodeDate(2026, 12, 15) + EncodeTime(10, 0, 0, 0), "Slides for the board");
    presenting = static_cast<Presenting>(state);
    QStringList logged;
    noticeFallsDue(afterPostponing);
    if (held.isEmpty()) {
      QVERIFY(BreakForm->isVisible());
      // The insertion changes logged and returns it, so the expected line is added and compared in
      // one step.
      QCOMPARE(breakLogLines(), logged << "notice shown");
      return;
    }
    QVERIFY(!BreakForm->isVisible());
    QCOMPARE(Form1->StatusPanel0->text(), held);
    QCOMPARE(Form1->TrayIcon1->toolTip(), presenting == Presenting::FullScreen
                                              ? QString("Respito: break held while a window is full screen")
                                              : QString("Respito: break held while the screen is kept on"));
    // The reason must fit whole into its panel: a cut text would not tell why no notice came.
    QVERIFY(Form1->StatusPanel0->fontMetrics().horizontalAdvance(held) <= Form1->StatusPanel0->contentsRect().width());
    // A held break can still be put off, so the menu stays enabled while the notice waits.
    QVERIFY(Form1->PostponeBreak1->menuAction()->isEnabled());
    logged << (presenting == Presenting::FullScreen ? "held (full screen)" : "held (inhibited)");
    QCOMPARE(breakLogLines(), logged);
    QVERIFY(holdLook()->isActive());
    // Bounds how late the notice may come where no signal tells of the end: at most five seconds
    // after it.
    QVERIFY(holdLook()->interval() <= 5000);

    // Still presenting at the next period end: one hold, one line.
    Form1->Timer1Timer();
    QVERIFY(!BreakForm->isVisible());
    QCOMPARE(breakLogLines(), logged);

    presenting = Presenting::No;
    // FakeWatch sends nothing by itself, so the signal is emitted here. The checks after it do not
    // wait, which requires the notice to come within the signal's own call.
    emit CurrentSession().Clock().findChild<PresentationWatch*>()->Changed();
    QVERIFY(BreakForm->isVisible());
    QCOMPARE(BreakForm->MemoLine->text(), QString("Slides for the board"));
    QCOMPARE(breakLogLines(), logged << "notice shown");
    QVERIFY(!holdLook()->isActive());
    QVERIFY(Form1->StatusPanel0->text() != held);
  }

  // Where the system tells of no change, the watch is asked again while the
  // notice waits; a pause drops the waiting notice, a postponement puts it off.
  void aHoldEndsWhenTheLookFindsThePresentationOver() {
    startForms();
    useFakeWatch();
    presenting = Presenting::FullScreen;
    Form1->Timer1Timer();
    QVERIFY(CurrentSession().Clock().Held());
    QTimer* look = holdLook();
    // Started with 0, the look comes at the next turn of the event loop instead of after its usual
    // interval. The 50 ms let it run while the presentation still lasts: it must find that out and
    // stay active.
    look->start(0);
    QTest::qWait(50);
    QVERIFY(!BreakForm->isVisible());
    QVERIFY(look->isActive());
    presenting = Presenting::No;
    look->start(0);
    QTRY_VERIFY(BreakForm->isVisible());
    QVERIFY(!CurrentSession().Clock().Held());
  }

  void pausingOrPostponingEndsTheHold_data() {
    QTest::addColumn<bool>("pausing");
    QTest::newRow("paused") << true;
    QTest::newRow("postponed") << false;
  }
  void pausingOrPostponingEndsTheHold() {
    QFETCH(bool, pausing);
    startForms();
    useFakeWatch();
    presenting = Presenting::Inhibited;
    Form1->Timer1Timer();
    QVERIFY(CurrentSession().Clock().Held());
    if (pausing)
      Form1->PauseBreak1Click();
    else
      Form1->PostponeBreakClick(5);
    QVERIFY(!CurrentSession().Clock().Held());
    QVERIFY(!holdLook()->isActive());
    // The presentation ends after the hold was given up. A notice coming now would mean that the
    // paused or postponed break was still remembered as waiting.
    presenting = Presenting::No;
    emit CurrentSession().Clock().findChild<PresentationWatch*>()->Changed();
    QVERIFY(!BreakForm->isVisible());
  }

  // Off in a store that does not hold it; Save && Exit stores the box, Exit
  // puts back what is stored.
  void setupHoldsTheHoldBreaksBox() {
    writeSettings("\"Delay\"=dword:0000001e\n\"AutoRun\"=dword:00000000\n");
    startForms();
    const QString text = "Hold breaks while a window is full screen or a meeting keeps the screen on";
    QCOMPARE(SettingForm->HoldBreaks->accessibleName(), text);
    // Wrapped, if at all, at a blank.
    QCOMPARE(SettingForm->HoldBreaks->text().replace('\n', ' '), text);
    QVERIFY(!SettingForm->HoldBreaks->isChecked());
    QCOMPARE(CurrentSession().Settings().HoldBreaks, 0);
    for (bool on : {true, false}) {
      // Setup1Click does not return while the dialog is open, so the clicks are queued first and
      // run in the dialog's own event loop.
      QTimer::singleShot(0, SettingForm, [on] {
        SettingForm->HoldBreaks->setChecked(on);
        QTest::mouseClick(SettingForm->Button1, Qt::LeftButton);
      });
      Form1->Setup1Click();
      // A new CSetting reads the store, and the session's settings are what the running clock
      // asks. Saving has to change both.
      QCOMPARE(CSetting().HoldBreaks, on ? 1 : 0);
      QCOMPARE(CurrentSession().Settings().HoldBreaks, on ? 1 : 0);
    }
    // The loop above ended with the box off and stored so. Ticking it and leaving by Button2 must
    // bring back that stored value.
    QTimer::singleShot(0, SettingForm, [] {
      SettingForm->HoldBreaks->setChecked(true);
      QTest::mouseClick(SettingForm->Button2, Qt::LeftButton);
    });
    Form1->Setup1Click();
    QVERIFY(!SettingForm->HoldBreaks->isChecked());
    QCOMPARE(CSetting().HoldBreaks, 0);
  }

  // GNOME's flag 8 of InhibitedActions, read at start and followed through
  // PropertiesChanged; other flags hold nothing.
  void gnomesInhibitedIdleHoldsTheNotice_data() {
    // The column is uint, so the rows say 8u and 0u: Qt Test stops the run when the type of the
    // data differs from that of its column.
    QTest::addColumn<uint>("atStart");
    QTest::newRow("inhibited at start") << 8u;
    QTest::newRow("inhibited later") << 0u;
  }
  void gnomesInhibitedIdleHoldsTheNotice() {
    QFETCH(uint, atStart);
    gnome.inhibited = atStart;
    // Registered before the watch is made, so that its first question already finds the property,
    // with flag 8 set in the "at start" row.
    QVERIFY(session->registerService("org.gnome.SessionManager"));
    QVERIFY(session->registerObject("/org/gnome/SessionManager", &gnome, QDBusConnection::ExportAllProperties));
    startForms();
    const CSetting* setting = &CurrentSession().Settings();
    CurrentSession().Clock().SetPresentationWatch(MakePresentationWatch(), [setting] { return setting->HoldBreaks == 1; });
    if (atStart == 0) {
      // 1 | 2 | 4 is 7, every flag below 8 but not 8 itself, so the notice must come. Further down
      // 8 | 1 is 9, which holds it although another flag is set too.
      setGnomeInhibited(1 | 2 | 4);
      // Nothing should change on this signal, so there is no condition to wait for; the fixed time
      // gives it the chance to arrive.
      QTest::qWait(200);
      Form1->Timer1Timer();
      QVERIFY(BreakForm->isVisible());
      BreakForm->FormClick();
      setGnomeInhibited(8 | 1);
      // Waits until the signal has reached the watch. Without this the period could end while the
      // watch still had the old flags, and the notice would show.
      QTRY_VERIFY(CurrentSession().Clock().findChild<PresentationWatch*>()->State() == Presenting::Inhibited);
    }
    Form1->Timer1Timer();
    QVERIFY(!BreakForm->isVisible());
    QCOMPARE(Form1->StatusPanel0->text(), QString("Break held: screen kept on"));
    QVERIFY(breakLogLines().endsWith("held (inhibited)"));
    setGnomeInhibited(0);
    QTRY_VERIFY(BreakForm->isVisible());
    QVERIFY(breakLogLines().endsWith("notice shown"));
  }

  // logind tells nothing when an inhibitor comes or goes: it is asked when
  // the notice falls due and again while it waits. Only another program's
  // idle inhibitor in block mode holds it.
  void logindsIdleInhibitorsHoldTheNotice_data() {
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("ours");
    QTest::addColumn<bool>("holds");
    QTest::newRow("idle, block") << "idle" << "block" << false << true;
    QTest::newRow("idle among others, block") << "shutdown:sleep:idle" << "block" << false << true;
    QTest::newRow("idle, delay") << "idle" << "delay" << false << false;
    QTest::newRow("sleep, block") << "sleep" << "block" << false << false;
    QTest::newRow("idle, block, our own") << "idle" << "block" << true << false;
  }
  void logindsIdleInhibitorsHoldTheNotice() {
    QFETCH(QString, what);
    QFETCH(QString, mode);
    QFETCH(bool, ours);
    QFETCH(bool, holds);
    startForms();
    // Our own process id marks the inhibitor as ours; one more is simply a number that differs
    // from it.
    const uint process = static_cast<uint>(QCoreApplication::applicationPid()) + (ours ? 0 : 1);
    logind.Set({{what, "Meetings", "Presenting", mode, 1000, process}});
    QVERIFY(system->registerService("org.freedesktop.login1"));
    QVERIFY(system->registerObject("/org/freedesktop/login1", &logind, QDBusConnection::ExportAllSlots));
    const CSetting* setting = &CurrentSession().Settings();
    CurrentSession().Clock().SetPresentationWatch(MakePresentationWatch(), [setting] { return setting->HoldBreaks == 1; });
    Form1->Timer1Timer();
    QCOMPARE(BreakForm->isVisible(), !holds);
    if (!holds) return;
    QCOMPARE(Form1->StatusPanel0->text(), QString("Break held: screen kept on"));
    QCOMPARE(breakLogLines(), QStringList{"held (inhibited)"});
    // Looks again while the inhibitor is still listed: the notice keeps waiting, and the log
    // compared at the end shows that no second "held" line was written.
    holdLook()->start(0);
    QTest::qWait(50);
    QVERIFY(!BreakForm->isVisible());
    logind.Set({});
    holdLook()->start(0);
    QTRY_VERIFY(BreakForm->isVisible());
    QCOMPARE(breakLogLines(), QStringList({"held (inhibited)", "notice shown"}));
  }
};

RESPITO_FORMS_TEST_MAIN_ON_PRIVATE_BUSES(HoldBreaksTest)

#include "HoldBreaksTest.moc"
