// The program asks the system through one set of services, which a test
// fills with fakes: the session's watches and clocks come from it, Setup
// offers autorun only where the system has a start entry, and the boxes
// and the browser go through it.
#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>

#include "FormsFixture.h"
#include "desktop/AwayWatch.h"
#include "desktop/BreakClock.h"
#include "desktop/IdleSource.h"
#include "desktop/PresentationWatch.h"
#include "desktop/Services.h"
#include "desktop/Session.h"
#include "desktop/SleepAndLock.h"
#include "desktop/StartEntry.h"
#include "platform/MonotonicClock.h"
#include "platform/RunTimeHooks.h"
#include "platform/SysUtils.h"
#include "settings/Csetting.h"
#include "store/BreakLog.h"
#include "ui/MainForm.h"
#include "ui/fSettingForm.h"

namespace {

class QuietIdle : public IdleSource {
 public:
  using IdleSource::IdleSource;
  QString Name() const override { return "played"; }
  qint64 IdleMilliseconds() override { return -1; }
};

class Presents : public PresentationWatch {
 public:
  using PresentationWatch::PresentationWatch;
  Presenting State() override { return Presenting::FullScreen; }
};

class Entry : public StartEntry {
 public:
  explicit Entry(bool offered) : offered_(offered) {}
  bool Offered() const override { return offered_; }

 private:
  bool offered_;
};

}  // namespace

class ServicesTest : public FormsFixture {
  Q_OBJECT

  // What the fakes were asked and what they are at.
  SleepAndLock* system = nullptr;
  int64_t monotonic = 5000000;
  qint64 suspended = 0;
  int watchesMade = 0;

  Services fakes(bool startEntryOffered = true) {
    // The fixture's boxes and browser, which record what they are asked.
    Services services = InstalledServices();
    services.MonotonicClock = [this] { return monotonic; };
    services.SuspendedClock = [this] { return suspended; };
    services.MakeIdleSource = [this](QObject* parent) {
      ++watchesMade;
      return std::make_unique<QuietIdle>(parent);
    };
    services.MakeSleepAndLock = [this](QObject* parent) {
      auto played = std::make_unique<SleepAndLock>(SleepAndLock::Played{true}, parent);
      system = played.get();
      return played;
    };
    services.MakePresentationWatch = [this](QObject* parent) {
      ++watchesMade;
      return std::make_unique<Presents>(parent);
    };
    services.StartAtLogin = std::make_shared<Entry>(startEntryOffered);
    return services;
  }

  void runSetup(std::function<void()> inDialog) {
    QTimer::singleShot(0, SettingForm, inDialog);
    Form1->Setup1Click();
  }

 private slots:
  void init() { setUpHome(); }
  void cleanup() {
    tearDown();
    system = nullptr;
    watchesMade = 0;
  }

  // A lock that lasts past the idle threshold is a break, measured on the
  // given clocks and told by the given sleep-and-lock.
  void theSessionWatchesThroughItsServices_data() {
    QTest::addColumn<qint64>("lockedMs");
    QTest::addColumn<qint64>("sleptMs");
    QTest::addColumn<bool>("aBreak");
    QTest::newRow("locked six minutes") << qint64(6 * 60000) << qint64(0) << true;
    QTest::newRow("locked four minutes") << qint64(4 * 60000) << qint64(0) << false;
    QTest::newRow("locked one minute, slept five") << qint64(60000) << qint64(5 * 60000) << true;
  }
  void theSessionWatchesThroughItsServices() {
    QFETCH(qint64, lockedMs);
    QFETCH(qint64, sleptMs);
    QFETCH(bool, aBreak);
    writeSettings("\"Delay\"=dword:0000001e\n\"AutoRun\"=dword:00000000\n\"IdleReset\"=dword:00000005\n");
    Session session(nullptr, nullptr, fakes());
    QCOMPARE(watchesMade, 2);
    QVERIFY(system != nullptr);
    QCOMPARE(session.Clock().Away().IdleSourceName(), QString("played"));
    QVERIFY(session.Clock().Away().HasLogind());
    QSignalSpy back(&session.Clock().Away(), &AwayWatch::CameBack);
    emit system->Locked();
    monotonic += lockedMs;
    suspended += sleptMs;
    emit system->Unlocked();
    QCOMPARE(back.size(), aBreak ? 1 : 0);
    if (aBreak) QCOMPARE(session.Clock().Away().LastAbsenceMilliseconds(), lockedMs + sleptMs);
    // The countdown runs on the services' monotonic clock.
    monotonic += 60000;
    const qint64 elapsed = aBreak ? 60000 : lockedMs + 60000;
    QCOMPARE(session.Clock().TimeLeftMilliseconds(), 30 * 60000 - elapsed);
  }

  // Where the system starts no program at login, Setup's box cannot be
  // ticked, says why, and a save keeps what the settings hold.
  void autorunIsOfferedWhereTheSystemHasAStartEntry_data() {
    QTest::addColumn<bool>("offered");
    QTest::newRow("offered") << true;
    QTest::newRow("not offered") << false;
  }
  void autorunIsOfferedWhereTheSystemHasAStartEntry() {
    QFETCH(bool, offered);
    ScopedServices services(fakes(offered));
    startForms();
    // The first start stores AutoRun 1.
    QCOMPARE(CurrentSession().Settings().AutoRun, 1);
    bool enabled = false;
    bool checked = false;
    QString tip;
    runSetup([&] {
      enabled = SettingForm->AutoRun->isEnabled();
      checked = SettingForm->AutoRun->isChecked();
      tip = SettingForm->AutoRun->toolTip();
      SettingForm->AutoRun->setChecked(false);
      QTest::mouseClick(SettingForm->Button1, Qt::LeftButton);
    });
    QCOMPARE(enabled, offered);
    QCOMPARE(checked, offered);
    QCOMPARE(tip, offered ? QString() : QString("This system offers no start at login."));
    CSetting stored;
    QCOMPARE(stored.AutoRun, offered ? 0 : 1);
  }

  // The services' clocks are the core's while they are installed; an empty
  // one leaves the clock in force.
  void installedServicesPutTheirClocksInForce() {
    const TDateTime before = Now();
    const int64_t monotonicBefore = MonotonicMilliseconds();
    {
      Services services = fakes();
      services.WallClock = [] { return EncodeDate(2027, 1, 2) + EncodeTime(9, 0, 0, 0); };
      services.SuspendedClock = nullptr;
      ScopedServices installed(std::move(services));
      QCOMPARE(Now(), EncodeDate(2027, 1, 2) + EncodeTime(9, 0, 0, 0));
      QCOMPARE(MonotonicMilliseconds(), monotonic);
      QVERIFY(InstalledHooks().SuspendedClock == nullptr);
    }
    QCOMPARE(Now(), before);
    QCOMPARE(MonotonicMilliseconds(), monotonicBefore);
  }

  // The boxes and the browser go where the installed services send them.
  void boxesAndTheBrowserGoThroughTheServices() {
    QStringList asked;
    Services services = fakes();
    services.AnswerMessageBox = [&asked](const QString& text, const QString&, int flags) {
      asked << text;
      return (flags & 0x0F) == MB_YESNO ? IDNO : IDOK;
    };
    services.OpenWebPage = [&asked](const QString& address, std::function<void()> noBrowser) {
      asked << address;
      noBrowser();
    };
    ScopedServices installed(std::move(services));
    QCOMPARE(MessageBox(QString("Sure?"), QString("Respito"), MB_YESNO), IDNO);
    OpenWebPage();
    QCOMPARE(asked, QStringList({"Sure?", WebSiteAddress(),
                                 QString("No web browser could be started to open %1.").arg(WebSiteAddress())}));
  }
};

RESPITO_FORMS_TEST_MAIN(ServicesTest)
#include "ServicesTest.moc"
