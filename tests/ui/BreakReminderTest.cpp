#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLocale>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QGuiApplication>
#include <QSpinBox>
#include <QImage>
#include <QTableWidget>
#include <QTimeEdit>
#include <QTimer>
#include <memory>
#include <optional>
#include <cmath>

#include "FormsFixture.h"
#include "desktop/AwayWatch.h"
#include "desktop/BreakClock.h"
#include "desktop/DaySheet.h"
#include "desktop/HourWatch.h"
#include "desktop/Session.h"
#include "platform/FileStream.h"
#include "platform/MonotonicClock.h"
#include "platform/Registry.h"
#include "settings/Csetting.h"
#include "store/BreakLog.h"
#include "store/BreakWeek.h"
#include "store/Cdaybook.h"
#include "ui/MainForm.h"
#include "ui/Startup.h"
#include "ui/fBreakForm.h"
#include "ui/fMemoForm.h"
#include "ui/fSettingForm.h"
#include "ui/fStatsForm.h"

namespace {
// The instant at which TempHome fixes the clock. Date values count in days, so a second is 1/86400
// and "Start + 1" is the same time tomorrow.
const TDateTime Start = EncodeDate(2026, 12, 15) + EncodeTime(10, 30, 0, 0);
const double Second = 1.0 / 86400;
}  // namespace

class BreakReminderTest : public FormsFixture {
  Q_OBJECT

  void tick(int times) {
    // Calls the slide's handler directly, so that the place after a number of steps does not
    // depend on how fast the machine is.
    for (int i = 0; i < times; ++i) BreakForm->BreakTimerTimer();
  }

  void moveOver(QWidget* widget, QPoint at) {
    // A made-up event with no button pressed, sent straight to the widget; the real pointer is
    // left alone, and the event has been handled when this returns.
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
  }

  // Where the notice rests once it has slid up, on the screen the test has.
  QPoint resting() const {
    return NoticeRestingPlace(QGuiApplication::primaryScreen()->availableGeometry(), BreakForm->size());
  }

  QColor textColour() const { return BreakForm->StaticText1->palette().color(QPalette::WindowText); }

  // Set from inside the Setup dialog and checked after it has closed.
  bool ticking = false;

  // The break log's lines as the file holds them.
  QStringList breakLogLines() const {
    const std::vector<BreakEvent> events =
        BreakLog(BreakLogFileName(CurrentSession().Settings().DaybookFile)).Read();
    QStringList lines;
    // The first word of a line is its time, which is cut off: "2026-12-14T09:00:00+00:00 notice
    // shown" leaves "notice shown". The tests can so compare the events without the times.
    for (const BreakEvent& event : events) lines << ToQString(BreakEventLine(event)).trimmed().section(' ', 1);
    return lines;
  }

  QAction* action(const QString& name) const {
    auto* found = Form1->findChild<QAction*>(name);
    // A misspelt name ends the run with the name in the message, instead of crashing on a null
    // pointer later.
    if (found == nullptr) qFatal("no action %s", qPrintable(name));
    return found;
  }

  QLineEdit* delayText() const { return SettingForm->Delay->findChild<QLineEdit*>(); }

  // Runs the Setup command with the dialog open, doing what the user does in it.
  void runSetup(std::function<void()> inDialog) {
    // Setup1Click returns when the dialog has closed, so the user's part is queued first and runs
    // in the dialog's own event loop. It has to close the dialog, or the test would hang there.
    QTimer::singleShot(0, SettingForm, inDialog);
    Form1->Setup1Click();
  }

 private slots:
  void init() {
    setUpHome();
    // Starts from default settings. Tests that need other settings in the store at the start take
    // all this down and set it up again.
    startForms();
  }
  void cleanup() { tearDown(); }

  // At the start of an hour whose slot holds a memo, the notice tells it in
  // place of the break's text, when Setup asks for it; a break due in the
  // same minute, before or after, makes one notice of both.
  void theHoursMemoWhenTheHourBegins_data() {
    QTest::addColumn<bool>("memo");
    QTest::addColumn<bool>("on");
    // "no" for none, "before" when the break falls due ahead of the look at the hour, "after" when
    // it falls due behind it.
    QTest::addColumn<QString>("breakDue");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("headline");
    QTest::addColumn<QString>("memoLine");
    const QString breakText = "It is your break time!";
    // Short enough for one line also in Wine's wider fonts.
    const QString hourLine = "10:00 Team meeting";
    QTest::newRow("memo, on, no break") << true << true << "no" << true << hourLine << "";
    QTest::newRow("memo, on, break after") << true << true << "after" << true << breakText << hourLine;
    QTest::newRow("memo, on, break before") << true << true << "before" << true << breakText << hourLine;
    QTest::newRow("memo, off, no break") << true << false << "no" << false << "" << "";
    // With the setting off, the break still shows the memo of the hour, but without the time in
    // front: that is the line an ordinary break notice has.
    QTest::newRow("memo, off, break") << true << false << "after" << true << breakText << "Team meeting";
    QTest::newRow("no memo, on, no break") << false << true << "no" << false << "" << "";
    QTest::newRow("no memo, on, break") << false << true << "after" << true << breakText << "";
    QTest::newRow("no memo, off, break") << false << false << "before" << true << breakText << "";
  }
  // Looks at the clock half a minute before ten and again just after it, with a break falling due
  // on either side of the second look, and then checks the notice, its buttons, its accessible
  // name and the log.
  void theHoursMemoWhenTheHourBegins() {
    QFETCH(bool, memo);
    QFETCH(bool, on);
    QFETCH(QString, breakDue);
    QFETCH(bool, shown);
    QFETCH(QString, headline);
    QFETCH(QString, memoLine);
    const TDateTime ten = EncodeDate(2026, 12, 15) + EncodeTime(10, 0, 0, 0);
    if (memo) MemoForm->Memos->SetMemo(ten, "Team meeting");
    CurrentSession().Settings().HourMemos = on ? 1 : 0;
    // The first look, at 09:59:30, belongs to the nine o'clock hour, so the second finds that a
    // new one has begun.
    TempHome::SetFixedNow(ten - 30 * Second);
    CurrentSession().HourWatcher().Look();
    QVERIFY(!BreakForm->isVisible());
    // A fifth of a second late, as a timer may be; the hour must still count as just begun.
    TempHome::SetFixedNow(ten + 0.2 * Second);
    if (breakDue == "before") Form1->Timer1Timer();
    CurrentSession().HourWatcher().Look();
    if (breakDue == "after") Form1->Timer1Timer();
    QCOMPARE(BreakForm->isVisible(), shown);
    // For rows without a notice there is no headline or memo line to compare.
    if (!shown) return;
    QCOMPARE(BreakForm->StaticText1->text(), headline);
    QCOMPARE(BreakForm->MemoLine->isVisibleTo(BreakForm), !memoLine.isEmpty());
    QCOMPARE(BreakForm->MemoLine->text(), memoLine);
    // Only a break can be put off, and only a break's click is logged.
    const bool isBreak = headline == "It is your break time!";
    QCOMPARE(BreakForm->Later5->isVisibleTo(BreakForm), isBreak);
    // The text must fit in the notice with 16 pixels to spare at its right.
    QVERIFY(BreakForm->width() >= BreakForm->StaticText1->geometry().right() + 16);
    QVERIFY(BreakForm->accessibleName().contains(memoLine.isEmpty() ? headline : memoLine));
    BreakForm->FormClick();
    QVERIFY(!BreakForm->isVisible());
    QCOMPARE(breakLogLines().contains("notice clicked"), isBreak);
    // The next break notice is the break's own again.
    TempHome::SetFixedNow(ten + 40 * 60 * Second);
    Form1->Timer1Timer();
    QCOMPARE(BreakForm->StaticText1->text(), QString("It is your break time!"));
    QVERIFY(BreakForm->Later5->isVisibleTo(BreakForm));
  }

  // Off until Setup switches it on; Save && Exit stores it, Cancel does not.
  void setupSwitchesTheHoursMemoOn() {
    QCheckBox* box = SettingForm->findChild<QCheckBox*>("HourMemos");
    QVERIFY(box != nullptr);
    QCOMPARE(box->text(), QString("Show each hour's memo when the hour begins"));
    QVERIFY(!box->isChecked());
    // First the way out without saving: the box is ticked, but Button2 leaves both the setting and
    // the box as they were, which the second visit checks as it opens.
    runSetup([box] {
      box->setChecked(true);
      SettingForm->Button2->click();
    });
    QCOMPARE(CurrentSession().Settings().HourMemos, 0);
    runSetup([box] {
      QVERIFY(!box->isChecked());
      box->setChecked(true);
      SettingForm->Button1->click();
    });
    QCOMPARE(CurrentSession().Settings().HourMemos, 1);
    // A new CSetting reads the store again, so this checks what was written and not the copy in
    // memory.
    CSetting stored;
    QCOMPARE(stored.HourMemos, 1);
  }

  // The hour is told once, at its start or at the first look after a sleep
  // while it is still that hour; a clock set back tells nothing.
  void theHourIsToldOnceOnTheWallClock() {
    const TDateTime day = EncodeDate(2026, 12, 15);
    MemoForm->Memos->SetMemo(day + EncodeTime(11, 0, 0, 0), "Eleven");
    CurrentSession().Settings().HourMemos = 1;
    // The watcher's timer runs once, up to the next full hour: 30 minutes from 10:30, 20 from
    // 10:40 and 40 from 11:20. Each look sets it anew, which the intervals below follow.
    QTimer& next = CurrentSession().HourWatcher().NextHour();
    QVERIFY(next.isSingleShot());
    QVERIFY(next.isActive());
    QCOMPARE(next.interval(), 30 * 60000);
    // Asleep from 10:40 to 11:20: the hour shows once on waking.
    TempHome::SetFixedNow(day + EncodeTime(10, 40, 0, 0));
    CurrentSession().HourWatcher().Look();
    QVERIFY(!BreakForm->isVisible());
    QCOMPARE(next.interval(), 20 * 60000);
    TempHome::SetFixedNow(day + EncodeTime(11, 20, 0, 0));
    CurrentSession().HourWatcher().Look();
    QVERIFY(BreakForm->isVisible());
    QCOMPARE(BreakForm->StaticText1->text(), QString("11:00 Eleven"));
    QCOMPARE(next.interval(), 40 * 60000);
    BreakForm->FormClick();
    // Still 11:20, and the hour has been told: a second look shows nothing.
    CurrentSession().HourWatcher().Look();
    QVERIFY(!BreakForm->isVisible());
    // Set back to 09:50, before the hour before the one told (a wrong hour
    // put right), and on to 11:00 again: that is a start of the hour.
    TempHome::SetFixedNow(day + EncodeTime(9, 50, 0, 0));
    CurrentSession().HourWatcher().Look();
    QVERIFY(!BreakForm->isVisible());
    TempHome::SetFixedNow(day + EncodeTime(11, 0, 0, 0));
    // Lets the watcher's own timer run out this time, which also checks that its end leads to a
    // look.
    next.start(0);
    QTRY_VERIFY(BreakForm->isVisible());
  }

  // The hour told is remembered, not the last look: a clock stepped back
  // across the start of the hour (a network time correction) does not tell
  // it again; the next hour is told as ever.
  void theHourIsNotToldAgainWhenTheClockStepsBack_data() {
    QTest::addColumn<QTime>("toldAt");
    QTest::addColumn<QTime>("backTo");
    QTest::addColumn<QTime>("thenAt");
    QTest::addColumn<QString>("shown");
    // What decides is how far back the clock goes. 10:59:58 and 10:50 lie in the hour just before
    // the one told, so 11:00 stays told; 09:59 lies before that hour, so 11:00 counts as new.
    // Twelve was not told yet and shows in any case.
    QTest::newRow("seconds back just after 11:00") << QTime(11, 0, 5) << QTime(10, 59, 58) << QTime(11, 0, 0) << "";
    QTest::newRow("half an hour back") << QTime(11, 20, 0) << QTime(10, 50, 0) << QTime(11, 0, 0) << "";
    QTest::newRow("back, then 12:00") << QTime(11, 0, 5) << QTime(10, 59, 58) << QTime(12, 0, 0) << "12:00 Twelve";
    QTest::newRow("back before 10:00, then 11:00")
        << QTime(11, 0, 5) << QTime(9, 59, 0) << QTime(11, 0, 0) << "11:00 Eleven";
  }
  void theHourIsNotToldAgainWhenTheClockStepsBack() {
    QFETCH(QTime, toldAt);
    QFETCH(QTime, backTo);
    QFETCH(QTime, thenAt);
    QFETCH(QString, shown);
    const TDateTime day = EncodeDate(2026, 12, 15);
    // The same day at the given time, with no milliseconds.
    const auto at = [day](QTime time) { return day + EncodeTime(time.hour(), time.minute(), time.second(), 0); };
    MemoForm->Memos->SetMemo(day + EncodeTime(11, 0, 0, 0), "Eleven");
    MemoForm->Memos->SetMemo(day + EncodeTime(12, 0, 0, 0), "Twelve");
    CurrentSession().Settings().HourMemos = 1;
    TempHome::SetFixedNow(at(toldAt));
    CurrentSession().HourWatcher().Look();
    QCOMPARE(BreakForm->StaticText1->text(), QString("11:00 Eleven"));
    // Put away by hand, so that a notice seen later must be a new one.
    BreakForm->FormClick();
    TempHome::SetFixedNow(at(backTo));
    CurrentSession().HourWatcher().Look();
    QVERIFY(!BreakForm->isVisible());
    TempHome::SetFixedNow(at(thenAt));
    CurrentSession().HourWatcher().Look();
    QCOMPARE(BreakForm->isVisible(), !shown.isEmpty());
    if (!shown.isEmpty()) QCOMPARE(BreakForm->StaticText1->text(), shown);
  }

  // The time left is a duration from the monotonic clock: never a time of
  // day, never moved by the wall clock.
  void countdownTexts_data() {
    QTest::addColumn<int>("delay");
    QTest::addColumn<int>("elapsed");
    QTest::addColumn<bool>("twelveHour");
    QTest::addColumn<QString>("shown");
    QTest::newRow("30 minutes, a second on") << 30 << 1000 << false << "00:29:59";
    QTest::newRow("1440 minutes, just after a reset") << 1440 << 400 << false << "23:59:59";
    QTest::newRow("two seconds overrun") << 1 << 62000 << false << "00:00:02";
    QTest::newRow("12-hour clock") << 30 << 1000 << true << "00:29:59";
  }
  void countdownTexts() {
    QFETCH(int, delay);
    QFETCH(int, elapsed);
    QFETCH(bool, twelveHour);
    QFETCH(QString, shown);
    if (twelveHour) FormatSettings = DefaultFormat();
    SettingForm->Setting->Delay = delay;
    SettingForm->ResetTimeLeft();
    TempHome::SetFixedMonotonic(TempHome::MonotonicStart + elapsed);
    SettingForm->TimerTimeLeftTimer();
    QCOMPARE(SettingForm->stTimeLeft->text(), shown + " later will have a break");
    QCOMPARE(Form1->StatusPanel0->Shown(), shown);
    QCOMPARE(Form1->TrayIcon1->toolTip(), "Respito: next break in " + shown);
    Form1->PauseBreak1Click();
    SettingForm->TimerTimeLeftTimer();
    QCOMPARE(Form1->StatusPanel0->Shown(), shown + "(Pausing)");
    QCOMPARE(SettingForm->stTimeLeft->text(), shown + " later will have a break");
  }

  void theStatusPanelHoldsItsLongestText() {
    SettingForm->Setting->Delay = 30;
    SettingForm->ResetTimeLeft();
    TempHome::SetFixedMonotonic(TempHome::MonotonicStart + 1000);
    Form1->PauseBreak1Click();
    SettingForm->TimerTimeLeftTimer();
    QCOMPARE(Form1->StatusPanel0->Shown(), QString("00:29:59(Pausing)"));
    QLabel* panel = Form1->StatusPanel0;
    QVERIFY2(panel->contentsRect().width() >= panel->fontMetrics().horizontalAdvance(panel->text()),
             qPrintable(QString("%1 px for %2 px of text").arg(panel->contentsRect().width())
                            .arg(panel->fontMetrics().horizontalAdvance(panel->text()))));
  }

  // With the real clocks: the notice comes when the countdown reaches zero,
  // and a change of the wall clock moves neither.
  void theCountdownAndThePeriodTimerShareOneClock() {
    // Null puts the real clock back. Timer1 runs in real time, so against a fixed clock the two
    // could not be compared.
    SetMonotonicClock(nullptr);
    // Off, so that real idle time on the test machine cannot begin a new period in the middle of
    // the check.
    SettingForm->Setting->IdleReset = 0;
    CurrentSession().Clock().StartFreshPeriod();
    // Forty minutes on the wall clock, more than the whole period; a countdown that followed it
    // would have run out.
    TempHome::SetFixedNow(Start + 2400 * Second);
    SettingForm->TimerTimeLeftTimer();
    const qint64 countdown = SettingForm->TimeLeftMilliseconds();
    QVERIFY2(qAbs(countdown - Form1->Timer1->remainingTime()) < 1000,
             qPrintable(QString("countdown %1 ms, timer %2 ms").arg(countdown).arg(Form1->Timer1->remainingTime())));
    QVERIFY(countdown > 29 * 60000);
    // Qt's coarse timers may be off by 5 per cent, which in 30 minutes is up to 90 seconds; the
    // notice would then not meet the zero of the countdown.
    QCOMPARE(Form1->Timer1->timerType(), Qt::PreciseTimer);
  }

  // The notice knows the day: the present hour's memo, or the next one.
  void theNoticeShowsTheMemoOfTheHourOrTheNextOne_data() {
    QTest::addColumn<int>("memoHour");
    QTest::addColumn<QString>("memo");
    QTest::addColumn<QString>("shown");
    QTest::newRow("the present hour's slot") << 10 << "Call back Mr Rossi" << "Call back Mr Rossi";
    QTest::newRow("the day's next memo") << 14 << "Team meeting" << "Next: 14:00 Team meeting";
    QTest::newRow("only earlier memos") << 8 << "Stand-up" << "";
  }
  void theNoticeShowsTheMemoOfTheHourOrTheNextOne() {
    QFETCH(int, memoHour);
    QFETCH(QString, memo);
    QFETCH(QString, shown);
    // Where the notice's own text is wider (Wine's fonts), it grows around it.
    const int designWidth = BreakForm->width();
    MemoForm->Memos->SetMemo(EncodeDate(2026, 12, 15) + EncodeTime(memoHour, 0, 0, 0), memo.toStdString());
    Form1->Timer1Timer();
    QVERIFY(BreakForm->isVisible());
    QCOMPARE(BreakForm->MemoLine->text(), shown);
    QCOMPARE(BreakForm->MemoLine->isVisible(), !shown.isEmpty());
    QVERIFY(BreakForm->width() <= qMax(320, designWidth));
    QCOMPARE(BreakForm->x(), resting().x());
    if (!shown.isEmpty()) QVERIFY(BreakForm->MemoLine->geometry().bottom() < BreakForm->height());
    tick(100);
    QCOMPARE(BreakForm->pos(), resting());
  }

  void aLongMemoTakesTwoLinesAndAnEllipsis() {
    const QString memo = "Review the draft of the yearly report and send the comments to Paul before the "
                         "meeting with the board on Thursday morning, with the figures of the third quarter";
    MemoForm->Memos->SetMemo(EncodeDate(2026, 12, 15) + EncodeTime(10, 0, 0, 0), memo.toStdString());
    const int designWidth = BreakForm->width();
    Form1->Timer1Timer();
    const QStringList lines = BreakForm->MemoLine->text().split('\n');
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines[1].endsWith(QChar(0x2026)));
    QCOMPARE(BreakForm->width(), qMax(320, designWidth));
    for (const QString& line : lines)
      QVERIFY(BreakForm->MemoLine->fontMetrics().horizontalAdvance(line) <= BreakForm->MemoLine->width());
    QCOMPARE(BreakForm->MemoLine->toolTip(), memo);
    // A click on the memo hides the notice too.
    QTest::mouseClick(BreakForm->MemoLine, Qt::LeftButton);
    QVERIFY(!BreakForm->isVisible());
  }

  // The hour's memo is told as the break notice tells its memo: on two lines
  // at the most, the rest in an ellipsis, the whole in the tooltip.
  void aLongHoursMemoTakesTwoLinesAndAnEllipsis() {
    const QString memo = "Review the draft of the yearly report and send the comments to Paul before the "
                         "meeting with the board on Thursday morning, with the figures of the third quarter";
    const TDateTime ten = EncodeDate(2026, 12, 15) + EncodeTime(10, 0, 0, 0);
    MemoForm->Memos->SetMemo(ten, memo.toStdString());
    CurrentSession().Settings().HourMemos = 1;
    TempHome::SetFixedNow(ten - 30 * Second);
    CurrentSession().HourWatcher().Look();
    TempHome::SetFixedNow(ten + 0.2 * Second);
    CurrentSession().HourWatcher().Look();
    QVERIFY(BreakForm->isVisible());
    QLabel* headline = BreakForm->StaticText1;
    const QStringList lines = headline->text().split('\n');
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines[0].startsWith("10:00 Review"));
    QVERIFY2(lines[1].endsWith(QChar(0x2026)), qPrintable(lines[1]));
    QCOMPARE(headline->toolTip(), "10:00 " + memo);
    if (fontsMeasureText()) {
      for (const QString& line : lines)
        QVERIFY(headline->fontMetrics().horizontalAdvance(line) <= headline->width());
      QVERIFY(headline->width() <= 320 - 2 * 16);
      QVERIFY(BreakForm->rect().contains(headline->geometry()));
      QVERIFY(headline->height() >= 2 * headline->fontMetrics().lineSpacing());
    }
    QVERIFY(BreakForm->accessibleName().contains(memo));
    tick(100);
    QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().contains(BreakForm->frameGeometry()));
  }

  // However the notice grows once it is placed (a memo that comes later, a
  // layout that takes more room), it rests wholly inside the work area at
  // its bottom right.
  void theNoticeStaysOnTheScreenWhenItGrowsAfterPlacement_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("ticksBefore");
    QTest::newRow("a two-line memo after the slide") << "memo" << 100;
    QTest::newRow("a two-line memo halfway up") << "memo" << 50;
    QTest::newRow("a two-line hour's memo over the break") << "hour" << 100;
    QTest::newRow("grown by its layout after the slide") << "grown" << 100;
    QTest::newRow("grown by its layout before the slide") << "grown" << 0;
  }
  void theNoticeStaysOnTheScreenWhenItGrowsAfterPlacement() {
    QFETCH(QString, how);
    QFETCH(int, ticksBefore);
    if (how != "grown" && !fontsMeasureText()) QSKIP("a memo sizes the notice only where fonts measure text");
    const QString memo = "Review the draft of the yearly report and send the comments to Paul before the "
                         "meeting with the board on Thursday morning";
    Form1->Timer1Timer();
    QVERIFY(BreakForm->isVisible());
    QVERIFY(!BreakForm->MemoLine->isVisible());
    tick(ticksBefore);
    const QSize before = BreakForm->size();
    if (how == "memo") {
      BreakForm->ShowMemo(memo);
    } else if (how == "hour") {
      const TDateTime eleven = EncodeDate(2026, 12, 15) + EncodeTime(11, 0, 0, 0);
      MemoForm->Memos->SetMemo(eleven, memo.toStdString());
      CurrentSession().Settings().HourMemos = 1;
      TempHome::SetFixedNow(eleven - 30 * Second);
      CurrentSession().HourWatcher().Look();
      TempHome::SetFixedNow(eleven + 0.2 * Second);
      CurrentSession().HourWatcher().Look();
      QVERIFY(BreakForm->MemoLine->text().startsWith("11:00 Review"));
    } else {
      BreakForm->setFixedSize(before + QSize(60, 30));
    }
    QVERIFY2(BreakForm->width() > before.width() && BreakForm->height() > before.height(),
             qPrintable(QString("%1 x %2").arg(BreakForm->width()).arg(BreakForm->height())));
    tick(100 - ticksBefore);
    if (ticksBefore == 0) {
      BreakForm->StartSlide();
      tick(100);
    }
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect frame = BreakForm->frameGeometry();
    QVERIFY2(available.contains(frame), qPrintable(QString("%1,%2 %3 x %4 outside %5 x %6")
                                                        .arg(frame.x()).arg(frame.y()).arg(frame.width())
                                                        .arg(frame.height()).arg(available.width())
                                                        .arg(available.height())));
    QCOMPARE(BreakForm->pos(), NoticeRestingPlace(available, BreakForm->size()));
  }

  void aPauseForAnHourEndsByItself() {
    Form1->PauseForAnHour2->trigger();
    QVERIFY(Form1->PauseBreak1->isChecked() && Form1->PauseBreak2->isChecked());
    TempHome::SetFixedMonotonic(TempHome::MonotonicStart + 1000);
    SettingForm->TimerTimeLeftTimer();
    // The pause's own words, as the tray says them; "(Pausing)" is Pause Break's.
    QCOMPARE(Form1->StatusPanel0->Shown(), QString("Paused for 00:59:59"));
    if (fontsMeasureText())
      QVERIFY(Form1->StatusPanel0->fontMetrics().horizontalAdvance(Form1->StatusPanel0->Shown()) <=
              Form1->StatusPanel0->contentsRect().width());
    QCOMPARE(Form1->TrayIcon1->toolTip(), QString("Respito: breaks paused for 00:59:59"));
    Form1->Timer1Timer();
    QVERIFY(!BreakForm->isVisible());
    auto* ends = CurrentSession().Clock().findChild<QTimer*>("PauseEnds");
    QVERIFY(ends->isActive());
    QVERIFY(ends->remainingTime() > 3590000);
    ends->start(10);
    QTRY_VERIFY(!Form1->PauseBreak1->isChecked());
    QVERIFY(!Form1->PauseBreak2->isChecked());
    // The period end while paused started a new period, as it always does.
    QCOMPARE(Form1->StatusPanel0->Shown(), QString("00:30:00"));
    Form1->Timer1Timer();
    QVERIFY(BreakForm->isVisible());
  }

  void pauseBreakTakesOverFromAPauseForAnHour() {
    // Pause Break is ticked while the pause for an hour runs, so choosing it unticks it: the pause
    // ends now, and its timer must stop with it. The second half does the same from the other
    // menu.
    Form1->PauseForAnHour1->trigger();
    Form1->PauseBreak1->trigger();
    QVERIFY(!Form1->PauseBreak1->isChecked());
    QVERIFY(!CurrentSession().Clock().findChild<QTimer*>("PauseEnds")->isActive());
    Form1->PauseForAnHour1->trigger();
    Form1->PauseBreak2->trigger();
    QVERIFY(!Form1->PauseBreak2->isChecked());
    QVERIFY(!CurrentSession().Clock().findChild<QTimer*>("PauseEnds")->isActive());
  }

  // The notice put off from its own buttons or from either menu: it comes
  // back after that time unless breaks are paused by then, and period ends
  // meanwhile show nothing. The clock stands at 10:30:00.
  void postponing_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<bool>("paused");
    QTest::addColumn<QString>("shown");
    QTest::newRow("5 min later") << "Later5" << 5 << false << "00:04:59";
    QTest::newRow("10 min later") << "Later10" << 10 << false << "00:09:59";
    QTest::newRow("tray, 5 minutes") << "Postpone5Minutes1" << 5 << false << "00:04:59";
    QTest::newRow("File, 10 minutes") << "Postpone10Minutes2" << 10 << false << "00:09:59";
    QTest::newRow("tray, 15 minutes") << "Postpone15Minutes1" << 15 << false << "00:14:59";
    QTest::newRow("File, to the end of the hour") << "PostponeToTheEndOfTheHour2" << 30 << false << "00:29:59";
    QTest::newRow("5 min later, then paused") << "Later5" << 5 << true << "00:29:59(Pausing)";
    QTest::newRow("tray, 15 minutes, then paused") << "Postpone15Minutes1" << 15 << true << "00:29:59(Pausing)";
    QTest::newRow("end of the hour, then paused") << "PostponeToTheEndOfTheHour1" << 30 << true
                                                  << "00:29:59(Pausing)";
  }
  void postponing() {
    QFETCH(QString, how);
    QFETCH(int, minutes);
    QFETCH(bool, paused);
    QFETCH(QString, shown);
    QVERIFY(!Form1->PostponeBreak1->menuAction()->isEnabled());
    QVERIFY(!Form1->PostponeBreak2->menuAction()->isEnabled());
    Form1->Timer1Timer();
    QVERIFY(BreakForm->isVisible());
    QVERIFY(Form1->PostponeBreak1->menuAction()->isEnabled());
    QVERIFY(Form1->PostponeBreak2->menuAction()->isEnabled());
    if (how.startsWith("Later"))
      QTest::mouseClick(BreakForm->findChild<QPushButton*>(how), Qt::LeftButton);
    else
      action(how)->trigger();
    QVERIFY(!BreakForm->isVisible());
    // Still enabled: a postponed notice may be put off again.
    QVERIFY(Form1->PostponeBreak2->menuAction()->isEnabled());
    auto* ends = CurrentSession().Clock().findChild<QTimer*>("PostponeEnds");
    QVERIFY(ends->isActive());
    QCOMPARE(ends->interval(), minutes * 60000);

    if (paused) Form1->PauseBreak1Click();
    // A second on both clocks.
    TempHome::SetFixedMonotonic(TempHome::MonotonicStart + 1000);
    TempHome::SetFixedNow(Start + Second);
    SettingForm->TimerTimeLeftTimer();
    QCOMPARE(Form1->StatusPanel0->Shown(), paused ? shown : "Break postponed: " + shown);
    if (!paused) QCOMPARE(Form1->TrayIcon1->toolTip(), "Respito: break postponed for " + shown);
    if (fontsMeasureText())
      QVERIFY(Form1->StatusPanel0->fontMetrics().horizontalAdvance(Form1->StatusPanel0->Shown()) <=
              Form1->StatusPanel0->contentsRect().width());

    // A period end while postponed shows nothing and starts the countdown again.
    Form1->Timer1Timer();
    QVERIFY(!BreakForm->isVisible());
    QVERIFY(ends->isActive());

    TempHome::SetFixedMonotonic(TempHome::MonotonicStart + minutes * 60000);
    TempHome::SetFixedNow(Start + minutes * 60 * Second);
    ends->start(0);
    QTRY_VERIFY(!ends->isActive());
    QCOMPARE(BreakForm->isVisible(), !paused);
    QVERIFY(!CurrentSession().Clock().Postponed());
    QStringList expected = {"notice shown", QString("postponed %1 min").arg(minutes)};
    if (!paused) expected << "notice shown";
    QCOMPARE(breakLogLines(), expected);
  }

  // The notice never takes the focus: its buttons are pressed by the mouse
  // or through the accessibility bus; a click beside them still only hides it.
  void theNoticeButtonsAreNamedAndPressedWithoutFocus() {
    Form1->Timer1Timer();
    QVERIFY(BreakForm->isVisible());
    BreakForm->ShowMemo("Team meeting about the new release and the plans for next year");
    for (QPushButton* button : {BreakForm->Later5, BreakForm->Later10}) {
      QCOMPARE(button->focusPolicy(), Qt::NoFocus);
      QVERIFY(BreakForm->rect().contains(button->geometry()));
      QVERIFY(button->geometry().top() > BreakForm->MemoLine->geometry().bottom());
      QVERIFY(button->width() >= button->sizeHint().width());
    }
    QVERIFY(BreakForm->Later10->geometry().left() > BreakForm->Later5->geometry().right());
    QAccessibleInterface* later10 = QAccessible::queryAccessibleInterface(BreakForm->Later10);
    QCOMPARE(later10->text(QAccessible::Name), QString("10 Minutes Later"));
    QVERIFY(later10->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    // The press action animates a click, which comes a moment later.
    later10->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_VERIFY(!BreakForm->isVisible());
    QCOMPARE(CurrentSession().Clock().findChild<QTimer*>("PostponeEnds")->interval(), 10 * 60000);
    QCOMPARE(QAccessible::queryAccessibleInterface(BreakForm->Later5)->text(QAccessible::Name),
             QString("5 Minutes Later"));

    // A click on the notice beside the buttons hides it and postpones nothing.
    CurrentSession().Clock().findChild<QTimer*>("PostponeEnds")->start(0);
    QTRY_VERIFY(BreakForm->isVisible());
    QTest::mouseClick(BreakForm, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    QVERIFY(!BreakForm->isVisible());
    QVERIFY(!CurrentSession().Clock().Postponed());
    QVERIFY(!Form1->PostponeBreak1->menuAction()->isEnabled());
    QCOMPARE(breakLogLines(),
             QStringList({"notice shown", "postponed 10 min", "notice shown", "notice clicked"}));
  }

  // Every length of "Pause for" ends by itself; "Until Tomorrow" runs to
  // midnight, or to the next day's working hours where breaks keep to them.
  // The clock stands at Tuesday 10:30:00.
  void pauseForAChosenTime_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("workingHours");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("logged");
    QTest::newRow("30 minutes") << "PauseFor30Minutes1" << false << "00:29:59" << "paused 30 min";
    QTest::newRow("1 hour") << "PauseForAnHour2" << false << "00:59:59" << "paused 60 min";
    QTest::newRow("2 hours") << "PauseFor2Hours2" << false << "01:59:59" << "paused 120 min";
    QTest::newRow("until midnight") << "PauseUntilTomorrow1" << false << "13:29:59" << "paused until tomorrow";
    QTest::newRow("until tomorrow's working hours") << "PauseUntilTomorrow2" << true << "20:29:59"
                                                    << "paused until tomorrow";
  }
  void pauseForAChosenTime() {
    QFETCH(QString, name);
    QFETCH(bool, workingHours);
    QFETCH(QString, shown);
    QFETCH(QString, logged);
    CurrentSession().Settings().WorkOnly = workingHours ? 1 : 0;
    action(name)->trigger();
    QVERIFY(Form1->PauseBreak1->isChecked() && Form1->PauseBreak2->isChecked());
    TempHome::SetFixedMonotonic(TempHome::MonotonicStart + 1000);
    TempHome::SetFixedNow(Start + Second);
    SettingForm->TimerTimeLeftTimer();
    QCOMPARE(Form1->StatusPanel0->Shown(), "Paused for " + shown);
    QCOMPARE(Form1->TrayIcon1->toolTip(), "Respito: breaks paused for " + shown);
    QCOMPARE(breakLogLines(), QStringList{logged});
    // The next day, past every end.
    TempHome::SetFixedMonotonic(TempHome::MonotonicStart + 86400000);
    TempHome::SetFixedNow(Start + 1);
    auto* ends = CurrentSession().Clock().findChild<QTimer*>("PauseEnds");
    ends->start(0);
    QTRY_VERIFY(!Form1->PauseBreak1->isChecked());
    Form1->Timer1Timer();
    QVERIFY(BreakForm->isVisible());
  }

  // Until Tomorrow at 16:30 on each day of the week of Monday 14 December,
  // for each choice of working days: with working hours on, to the start of
  // the next working day's hours (07:00), however many days off lie between;
  // off, to midnight. No day ticked cannot be saved by Setup; from the store
  // it reads as Monday to Friday.
  void untilTomorrowOnEachDayOfTheWeek_data() {
    QTest::addColumn<int>("weekday");
    QTest::addColumn<int>("days");
    QTest::addColumn<bool>("workingHours");
    QTest::addColumn<int>("endDay");
    QTest::addColumn<int>("endHour");
    const char* const names[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    // The day of December each weekday's pause ends on, Monday first.
    const struct {
      const char* name;
      int days;
      int ends[7];
    } choices[] = {
        {"Mon-Fri", 0x1F, {15, 16, 17, 18, 21, 21, 21}},
        {"every day", 0x7F, {15, 16, 17, 18, 19, 20, 21}},
        {"Mon/Wed/Fri", 0x15, {16, 16, 18, 18, 21, 21, 21}},
        {"none ticked", 0, {15, 16, 17, 18, 21, 21, 21}},
    };
    for (const auto& choice : choices)
      for (int weekday = 0; weekday < 7; ++weekday) {
        QTest::addRow("%s, %s, working hours on", names[weekday], choice.name)
            << weekday << choice.days << true << choice.ends[weekday] << 7;
        QTest::addRow("%s, %s, working hours off", names[weekday], choice.name)
            << weekday << choice.days << false << 15 + weekday << 0;
      }
  }
  void untilTomorrowOnEachDayOfTheWeek() {
    QFETCH(int, weekday);
    QFETCH(int, days);
    QFETCH(bool, workingHours);
    QFETCH(int, endDay);
    QFETCH(int, endHour);
    CSetting& setting = CurrentSession().Settings();
    setting.WorkOnly = workingHours ? 1 : 0;
    setting.WorkFrom = 7 * 60;
    setting.WorkTo = 18 * 60;
    setting.WorkDays = days;
    TempHome::SetFixedNow(EncodeDate(2026, 12, 14 + weekday) + EncodeTime(16, 30, 0, 0));
    action(weekday % 2 == 0 ? "PauseUntilTomorrow1" : "PauseUntilTomorrow2")->trigger();
    const std::optional<TDateTime> end = CurrentSession().Clock().TimedPauseEnd();
    QVERIFY(end.has_value());
    const QDateTime expected(QDate(2026, 12, endDay), QTime(endHour, 0));
    QCOMPARE(QDateTime(QDateOf(*end), QTime(0, 0)).addMSecs(std::llround((*end - std::floor(*end)) * 86400000.0)),
             expected);
    QCOMPARE(CurrentSession().Clock().PauseLeftMilliseconds(),
             std::llround((expected.toMSecsSinceEpoch() -
                           QDateTime(QDate(2026, 12, 14 + weekday), QTime(16, 30)).toMSecsSinceEpoch())));
  }

  // "Until Tomorrow" and "To the End of This Hour" end by the wall clock,
  // which goes on while the machine sleeps, when the monotonic clock stands
  // still; the first tick after waking ends them. A pause for a time stays
  // that long a time awake. Paused or put off on Tuesday at 17:30:00.
  void wallClockEndsAcrossASleep_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("awakeSeconds");
    QTest::addColumn<double>("wokeAt");
    QTest::addColumn<QString>("shown");
    const TDateTime tuesday = EncodeDate(2026, 12, 15);
    const TDateTime wednesday = tuesday + 1;
    QTest::newRow("until tomorrow, asleep from 18:00 to 08:00")
        << "PauseUntilTomorrow1" << 1800 << wednesday + EncodeTime(8, 0, 0, 0) << "";
    QTest::newRow("until tomorrow, asleep from 18:00 to 23:00")
        << "PauseUntilTomorrow1" << 1800 << tuesday + EncodeTime(23, 0, 0, 0) << "Paused for 01:00:00";
    QTest::newRow("until tomorrow, the clock set back to 16:00")
        << "PauseUntilTomorrow2" << 60 << tuesday + EncodeTime(16, 0, 0, 0) << "Paused for 08:00:00";
    QTest::newRow("to the end of the hour, asleep from 17:40 to 18:10")
        << "PostponeToTheEndOfTheHour1" << 600 << tuesday + EncodeTime(18, 10, 0, 0) << "";
    QTest::newRow("to the end of the hour, asleep from 17:40 to 17:50")
        << "PostponeToTheEndOfTheHour2" << 600 << tuesday + EncodeTime(17, 50, 0, 0) << "Break postponed: 00:10:00";
    QTest::newRow("30 minutes, asleep from 17:40 to 08:00")
        << "PauseFor30Minutes1" << 600 << wednesday + EncodeTime(8, 0, 0, 0) << "Paused for 00:20:00";
  }
  void wallClockEndsAcrossASleep() {
    QFETCH(QString, name);
    QFETCH(int, awakeSeconds);
    QFETCH(double, wokeAt);
    QFETCH(QString, shown);
    TempHome::SetFixedNow(EncodeDate(2026, 12, 15) + EncodeTime(17, 30, 0, 0));
    const bool postponing = name.startsWith("Postpone");
    if (postponing) {
      Form1->Timer1Timer();
      QVERIFY(BreakForm->isVisible());
    }
    action(name)->trigger();
    TempHome::SetFixedMonotonic(TempHome::MonotonicStart + int64_t{awakeSeconds} * 1000);
    TempHome::SetFixedNow(wokeAt);
    SettingForm->TimerTimeLeftTimer();
    if (shown.isEmpty()) {
      QVERIFY(!CurrentSession().Clock().Paused());
      QVERIFY(!CurrentSession().Clock().Postponed());
      QVERIFY(!Form1->PauseBreak1->isChecked());
      QVERIFY2(!Form1->StatusPanel0->Shown().contains("Paused") && !Form1->StatusPanel0->Shown().contains("postponed"),
               qPrintable(Form1->StatusPanel0->Shown()));
      // The postponed notice is due again.
      QCOMPARE(BreakForm->isVisible(), postponing);
    } else {
      QCOMPARE(Form1->StatusPanel0->Shown(), shown);
      QVERIFY(CurrentSession().Clock().Paused() || CurrentSession().Clock().Postponed());
    }
  }

  void restart(TDateTime at) {
    DestroyFormsAndSession(testApplication());
    TempHome::SetFixedNow(at);
    startForms();
  }

  // A pause for a time outlives the program while its end is ahead: the
  // next start takes it up with the same end. Pause Break does not (every
  // start begins unpaused), and a pause that ended or was switched off is
  // gone from the store. Paused on Tuesday at 10:30:00.
  void aTimedPauseOutlivesARestart_data() {
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<bool>("workingHours");
    QTest::addColumn<int>("restartAfterMinutes");
    QTest::addColumn<QString>("pausedUntil");
    QTest::newRow("2 hours, at once") << QStringList{"PauseFor2Hours2"} << false << 1 << "12:30";
    QTest::newRow("2 hours, an hour later") << QStringList{"PauseFor2Hours1"} << false << 60 << "12:30";
    QTest::newRow("2 hours, after its end") << QStringList{"PauseFor2Hours1"} << false << 121 << "";
    QTest::newRow("until tomorrow's working hours, in the night")
        << QStringList{"PauseUntilTomorrow1"} << true << 20 * 60 << "07:00";
    QTest::newRow("until tomorrow's working hours, after their start")
        << QStringList{"PauseUntilTomorrow2"} << true << 20 * 60 + 31 << "";
    QTest::newRow("Pause Break") << QStringList{"PauseBreak1"} << false << 1 << "";
    QTest::newRow("2 hours, then Pause Break over it")
        << QStringList{"PauseFor2Hours1", "PauseBreak2"} << false << 1 << "";
    QTest::newRow("2 hours, then Pause Break twice")
        << QStringList{"PauseFor2Hours1", "PauseBreak2", "PauseBreak1"} << false << 1 << "";
    QTest::newRow("Pause Break, then 30 minutes") << QStringList{"PauseBreak1", "PauseFor30Minutes2"} << false << 1
                                                  << "11:00";
  }
  void aTimedPauseOutlivesARestart() {
    QFETCH(QStringList, chosen);
    QFETCH(bool, workingHours);
    QFETCH(int, restartAfterMinutes);
    QFETCH(QString, pausedUntil);
    CurrentSession().Settings().WorkOnly = workingHours ? 1 : 0;
    CurrentSession().Settings().Save();
    for (const QString& name : chosen) action(name)->trigger();
    const std::optional<TDateTime> end = CurrentSession().Clock().TimedPauseEnd();
    restart(Start + restartAfterMinutes * 60 * Second);
    const bool on = !pausedUntil.isEmpty();
    QCOMPARE(CurrentSession().Clock().Paused(), on);
    QCOMPARE(Form1->PauseBreak1->isChecked(), on);
    QCOMPARE(Form1->PauseBreak2->isChecked(), on);
    QCOMPARE(Form1->PausedUntil1->isVisible(), on);
    if (on) {
      QVERIFY(end.has_value());
      const std::optional<TDateTime> takenUp = CurrentSession().Clock().TimedPauseEnd();
      QVERIFY(takenUp.has_value());
      QCOMPARE(std::llround(*takenUp * 86400), std::llround(*end * 86400));
      QVERIFY(Form1->PausedUntil2->text().endsWith(pausedUntil));
      // It ends by itself at that end, as before the restart.
      TempHome::SetFixedNow(*end + Second);
      SettingForm->TimerTimeLeftTimer();
      QVERIFY(!CurrentSession().Clock().Paused());
      QVERIFY(!Form1->PausedUntil1->isVisible());
    }
    // Nothing is left for the start after this one.
    QCOMPARE(CSetting().PauseUntil, 0.0);
    restart(Start + (restartAfterMinutes + 1) * 60 * Second);
    if (!on) QVERIFY(!CurrentSession().Clock().Paused());
  }

  // A store that cannot be written leaves the pause in memory and says once
  // that it ends with the program.
  void aPauseThatCannotBeStoredRunsAllTheSame() {
    RESPITO_LINUX_ONLY("the settings file is Linux's");
    // A settings folder under a regular file can be neither made nor written.
    WriteFileBytes(home->root + "/blocker", "x");
    const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(home->root + "/blocker/config"));
    const auto restore = qScopeGuard([configHome] { qputenv("XDG_CONFIG_HOME", configHome); });
    const QString store = QString::fromStdString(TRegistry::StoreFileName());
    action("PauseFor2Hours1")->trigger();
    QVERIFY(CurrentSession().Clock().Paused());
    QVERIFY(Form1->PausedUntil1->isVisible());
    QCOMPARE(Form1->StatusPanel1->Shown(), QString("The pause ends with the program"));
    QVERIFY(Form1->StatusPanel1->Whole().contains(store));
    QCOMPARE(Form1->StatusPanel1->accessibleDescription(), Form1->StatusPanel1->Whole());
    QVERIFY(shown.isEmpty());
  }

  // Both menus tell which pause runs and until when: the length chosen is
  // checked and a line under "Pause for" gives its end, today's time alone.
  // Paused on Tuesday 15 December at 10:30:00.
  void theMenusTellWhichPauseRunsAndUntilWhen_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("workingHours");
    QTest::addColumn<QString>("checked");
    QTest::addColumn<QString>("line");
    QTest::newRow("30 minutes") << "PauseFor30Minutes1" << false << "30 Minutes" << "Paused until 11:00";
    QTest::newRow("1 hour") << "PauseForAnHour2" << false << "1 Hour" << "Paused until 11:30";
    QTest::newRow("2 hours") << "PauseFor2Hours1" << false << "2 Hours" << "Paused until 12:30";
    QTest::newRow("until midnight") << "PauseUntilTomorrow2" << false << "Until Tomorrow" << "Paused until Wed 00:00";
    QTest::newRow("until tomorrow's working hours")
        << "PauseUntilTomorrow1" << true << "Until Tomorrow" << "Paused until Wed 07:00";
    QTest::newRow("Pause Break") << "PauseBreak2" << false << "" << "";
  }
  void theMenusTellWhichPauseRunsAndUntilWhen() {
    QFETCH(QString, name);
    QFETCH(bool, workingHours);
    QFETCH(QString, checked);
    QFETCH(QString, line);
    CurrentSession().Settings().WorkOnly = workingHours ? 1 : 0;
    action(name)->trigger();
    for (const QString& suffix : {QString("1"), QString("2")}) {
      QStringList marked;
      for (QAction* length : Form1->findChild<QMenu*>("PauseFor" + suffix)->actions())
        if (length->isChecked()) marked << length->text();
      QCOMPARE(marked, checked.isEmpty() ? QStringList() : QStringList{checked});
      QAction* until = action("PausedUntil" + suffix);
      QCOMPARE(until->isVisible(), !line.isEmpty());
      QVERIFY(!until->isEnabled());
      if (!line.isEmpty()) QCOMPARE(until->text(), line);
      QVERIFY(action("PauseBreak" + suffix)->isChecked());
    }
    // The line stands right under "Pause for" in both menus.
    for (QMenu* menu : {Form1->PopupMenu1, Form1->findChild<QMenu*>("File1")}) {
      const QList<QAction*> items = menu->actions();
      const qsizetype at = items.indexOf(menu == Form1->PopupMenu1 ? Form1->PauseFor1->menuAction()
                                                                   : Form1->PauseFor2->menuAction());
      QVERIFY(at >= 0 && at + 1 < items.size());
      QCOMPARE(items[at + 1]->objectName(),
               menu == Form1->PopupMenu1 ? QString("PausedUntil1") : QString("PausedUntil2"));
    }
    // Pause Break switched off: no mark, no line.
    action("PauseBreak1")->trigger();
    if (name.startsWith("PauseBreak")) QVERIFY(!CurrentSession().Clock().Paused());
    for (const QString& suffix : {QString("1"), QString("2")}) {
      for (QAction* length : Form1->findChild<QMenu*>("PauseFor" + suffix)->actions()) QVERIFY(!length->isChecked());
      QVERIFY(!action("PausedUntil" + suffix)->isVisible());
    }
  }

  void bothMenusHoldPauseForAndPostpone() {
    for (QMenu* menu : {Form1->PopupMenu1, Form1->findChild<QMenu*>("File1")}) {
      QStringList texts;
      for (QAction* item : menu->actions()) texts << item->text();
      QVERIFY2(texts.contains("Pause for") && texts.contains("Postpone Break"), qPrintable(texts.join('|')));
      QVERIFY(!texts.contains("Pause for 1 hour"));
    }
    QStringList lengths;
    for (QAction* item : Form1->PauseFor1->actions()) lengths << item->text();
    QCOMPARE(lengths, QStringList({"30 Minutes", "1 Hour", "2 Hours", "Until Tomorrow"}));
    lengths.clear();
    for (QAction* item : Form1->PostponeBreak2->actions()) lengths << item->text();
    // The notice's words for the same choices.
    QCOMPARE(lengths,
             QStringList({"5 Minutes Later", "10 Minutes Later", "15 Minutes Later", "To the End of This Hour"}));
    QCOMPARE(lengths.mid(0, 2), QStringList({BreakForm->Later5->text(), BreakForm->Later10->text()}));
  }

  // Nothing ticks while nobody can see the countdown; the tray's tooltip is
  // worked out when it is looked at.
  void theTickStopsWhileTheWindowIsHidden() {
    Form1->show();
    // The window must really be on the screen first, since the tick depends on whether it can be
    // seen.
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    QVERIFY(SettingForm->TimerTimeLeft->isActive());
    // The look for time away takes over from the tick while the window is hidden, at most 30
    // seconds apart, and stops when the window is back.
    auto* look = CurrentSession().Clock().findChild<QTimer*>("NextAwayPoll");
    Form1->hide();
    QVERIFY(!SettingForm->TimerTimeLeft->isActive());
    QVERIFY(look->isActive());
    QVERIFY(look->interval() <= 30000);
    TempHome::SetFixedMonotonic(TempHome::MonotonicStart + 5000);
    // Opening the tray's menu stands for looking at the tray: five seconds have passed, and the
    // tooltip is brought up to 00:29:55 without a tick.
    emit Form1->PopupMenu1->aboutToShow();
    QCOMPARE(Form1->TrayIcon1->toolTip(), QString("Respito: next break in 00:29:55"));
    Form1->show();
    QVERIFY(SettingForm->TimerTimeLeft->isActive());
    QVERIFY(!look->isActive());
    Form1->showMinimized();
    // The window system may report the minimized state a little later, so this waits for it.
    QTRY_VERIFY(!SettingForm->TimerTimeLeft->isActive());
    // Setup shows the countdown too.
    runSetup([this] {
      // Read while the dialog is open, because runSetup returns after it has closed and the tick
      // has stopped again.
      ticking = SettingForm->TimerTimeLeft->isActive();
      SettingForm->close();
    });
    QVERIFY(ticking);
    QVERIFY(!SettingForm->TimerTimeLeft->isActive());
  }

  void theCountdownTicksEverySecond() {
    QVERIFY(SettingForm->TimerTimeLeft->isActive());
    QCOMPARE(SettingForm->TimerTimeLeft->Interval(), 1000);
    QCOMPARE(SettingForm->StartTime, Start);
    QTRY_COMPARE_WITH_TIMEOUT(Form1->StatusPanel0->Shown(), QString("00:30:00"), 3000);
  }

  void theNoticeSlidesUpInAHundredTicks() {
    QCOMPARE(BreakForm->pos(), resting() + QPoint(0, BreakForm->height()));
    QVERIFY(!BreakForm->isVisible());
    QVERIFY(BreakForm->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(BreakForm->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(BreakForm->testAttribute(Qt::WA_ShowWithoutActivating));
    QCOMPARE(BreakForm->StaticText1->text(), QString("It is your break time!"));
    QVERIFY(BreakForm->StaticText1->width() >= BreakForm->StaticText1->sizeHint().width());
    QCOMPARE(BreakForm->palette().color(QPalette::Window), QColor(Qt::yellow));

    const int height = BreakForm->height(), line = resting().y() + height;
    BreakForm->Show();
    BreakForm->StartSlide();
    QVERIFY(BreakForm->BreakTimer->isActive());
    QCOMPARE(BreakForm->BreakTimer->Interval(), 10);
    QCOMPARE(BreakForm->BreakTimer->timerType(), Qt::PreciseTimer);
    tick(1);
    QCOMPARE(BreakForm->y(), line - height * 10 / 1000);
    tick(49);
    QCOMPARE(BreakForm->y(), line - height * 500 / 1000);
    tick(50);
    QCOMPARE(BreakForm->y(), line - height);
    QCOMPARE(BreakForm->Step, 1010);
    QVERIFY(!BreakForm->BreakTimer->isActive());
    BreakForm->StartSlide();
    QCOMPARE(BreakForm->Step, 10);
  }

  // The words are the reminder's, as the period's end brings them.
  void theNoticeIsAnAlertThatSaysItsMemo() {
    MemoForm->Memos->SetMemo(EncodeDate(2026, 12, 15) + EncodeTime(10, 0, 0, 0), "Team meeting,\nroom 4");
    Form1->Timer1Timer();
    QVERIFY(BreakForm->isVisible());
    QAccessibleInterface* notice = QAccessible::queryAccessibleInterface(BreakForm);
    QCOMPARE(notice->role(), QAccessible::AlertMessage);
    QCOMPARE(notice->text(QAccessible::Name), QString("It is your break time! Team meeting, room 4"));
    BreakForm->FormClick();
    MemoForm->Memos->DeleteMemo(EncodeDate(2026, 12, 15) + EncodeTime(10, 0, 0, 0));
    Form1->Timer1Timer();
    QCOMPARE(notice->text(QAccessible::Name), QString("It is your break time!"));
  }

  // Escape in the main window, wherever its focus is and the key is not
  // otherwise taken, puts the notice away as a click does.
  void escapeInTheMainWindowPutsTheNoticeAway_data() {
    // Object names of the widgets that get the key; the first is the name Qt gives to the view
    // inside its calendar widget.
    QTest::addColumn<QString>("focus");
    QTest::newRow("calendar") << "qt_calendar_calendarview";
    QTest::newRow("grid") << "StringGrid1";
  }
  void escapeInTheMainWindowPutsTheNoticeAway() {
    QFETCH(QString, focus);
    Form1->show();
    auto* target = Form1->findChild<QWidget*>(focus);
    QVERIFY(target != nullptr);
    // The first Escape comes with no notice showing and must do nothing.
    QTest::keyClick(target, Qt::Key_Escape);
    QVERIFY(!BreakForm->isVisible());
    BreakForm->Show();
    QTest::keyClick(target, Qt::Key_Escape);
    QVERIFY(!BreakForm->isVisible());
  }

  void theSlideRunsByItselfAndTheNoticeStaysUntilClicked() {
    BreakForm->Show();
    BreakForm->StartSlide();
    QTRY_VERIFY_WITH_TIMEOUT(!BreakForm->BreakTimer->isActive(), 5000);
    QCOMPARE(BreakForm->pos(), resting());
    QTest::qWait(100);
    QVERIFY(BreakForm->isVisible());
    QTest::mouseClick(BreakForm, Qt::LeftButton, {}, QPoint(4, 4));
    QVERIFY(!BreakForm->isVisible());
  }

  void aClickDuringTheSlideHidesAtOnceAndTheSlideRunsOut() {
    BreakForm->Show();
    BreakForm->StartSlide();
    tick(30);
    QTest::mouseClick(BreakForm->StaticText1, Qt::LeftButton);
    QVERIFY(!BreakForm->isVisible());
    QVERIFY(BreakForm->BreakTimer->isActive());
    tick(70);
    QVERIFY(!BreakForm->BreakTimer->isActive());
    QCOMPARE(BreakForm->pos(), resting());
    QVERIFY(!BreakForm->isVisible());
  }

  void thePointerTurnsTheTextBlueAndBack() {
    BreakForm->Show();
    // The normal colour is taken from the palette and not written down, as it depends on the
    // theme.
    const QColor normal = textColour();
    moveOver(BreakForm->StaticText1, QPoint(3, 3));
    QCOMPARE(textColour(), QColor(Qt::blue));
    // Moving over the notice beside the text is what turns the colour back.
    moveOver(BreakForm, QPoint(3, 3));
    QCOMPARE(textColour(), normal);
    QVERIFY(normal != QColor(Qt::blue));
  }

  void thePeriodEndShowsTheNoticeUnlessShowingOrPaused() {
    TempHome::SetFixedNow(Start + 1800 * Second);
    // The call switches the pause on here, and the same call below switches it off.
    Form1->PauseBreak1Click();
    Form1->Timer1Timer();
    QVERIFY(!BreakForm->isVisible());
    // Though no notice came, the new period began at the end of the old one.
    QCOMPARE(SettingForm->StartTime, Start + 1800 * Second);

    Form1->PauseBreak1Click();
    TempHome::SetFixedNow(Start + 3600 * Second);
    Form1->Timer1Timer();
    QVERIFY(BreakForm->isVisible());
    // Step 10 with the timer running means that a slide has just begun.
    QCOMPARE(BreakForm->Step, 10);
    QVERIFY(BreakForm->BreakTimer->isActive());
    QCOMPARE(SettingForm->StartTime, Start + 3600 * Second);

    // Completes the slide, so that Step stands at 1010; a second slide would put it back to 10.
    tick(100);
    TempHome::SetFixedNow(Start + 5400 * Second);
    Form1->Timer1Timer();
    // No second slide while the notice shows.
    QCOMPARE(BreakForm->Step, 1010);
    QCOMPARE(SettingForm->StartTime, Start + 5400 * Second);
  }

  // Tab walks the rows from top to bottom, the options that the settings'
  // table gives included, and then comes back to the buttons.
  void tabWalksSetupsRowsInTheirOrder() {
    QStringList order;
    QWidget* widget = SettingForm->Button1;
    do {
      if ((widget->focusPolicy() & Qt::TabFocus) && !widget->objectName().isEmpty() &&
          !widget->objectName().startsWith("qt_"))
        order << widget->objectName();
      widget = widget->nextInFocusChain();
    } while (widget != SettingForm->Button1);
    QCOMPARE(order.join(' '), QString("Button1 Button2 AutoRun Delay IdleReset WorkOnly WorkFrom WorkTo WorkDay1 "
                                      "WorkDay2 WorkDay3 WorkDay4 WorkDay5 WorkDay6 WorkDay7 HoldBreaks HourMemos"));
  }

  // The options saved by hand beyond Setup's choices show as the record reads
  // them, and Save && Exit writes each from its row.
  void setupShowsAndSavesEachOptionOfTheTable() {
    CSetting& setting = CurrentSession().Settings();
    setting.IdleReset = 25;
    setting.WorkOnly = 1;
    setting.WorkFrom = 8 * 60 + 30;
    setting.WorkTo = MinutesPerDay;
    setting.WorkDays = MondayBit | SundayBit;
    setting.HoldBreaks = 1;
    setting.HourMemos = 1;
    runSetup([] {
      SettingForm->Button2Click();
      QCOMPARE(SettingForm->IdleReset->value(), 25);
      QVERIFY(SettingForm->WorkOnly->isChecked());
      QCOMPARE(SettingForm->WorkFrom->time(), QTime(8, 30));
      QCOMPARE(SettingForm->WorkTo->time(), QTime(0, 0));
      QVERIFY(SettingForm->WorkDay[0]->isChecked());
      QVERIFY(!SettingForm->WorkDay[1]->isChecked());
      QVERIFY(SettingForm->WorkDay[6]->isChecked());
      QVERIFY(SettingForm->HoldBreaks->isChecked());
      QVERIFY(SettingForm->HourMemos->isChecked());
      SettingForm->IdleReset->setValue(3);
      SettingForm->WorkFrom->setTime(QTime(9, 15));
      SettingForm->WorkTo->setTime(QTime(17, 45));
      SettingForm->HoldBreaks->setChecked(false);
      SettingForm->Button1->click();
    });
    const CSetting stored;
    QCOMPARE(stored.IdleReset, 3);
    QCOMPARE(stored.WorkOnly, 1);
    QCOMPARE(stored.WorkFrom, 9 * 60 + 15);
    QCOMPARE(stored.WorkTo, 17 * 60 + 45);
    QCOMPARE(stored.WorkDays, MondayBit | SundayBit);
    QCOMPARE(stored.HoldBreaks, 0);
    QCOMPARE(stored.HourMemos, 1);
  }

  void theDialogOpensWithTheLoadedSettings() {
    QCOMPARE(SettingForm->windowTitle(), QString("Setup"));
    QVERIFY(SettingForm->windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(SettingForm->Delay->value(), 30);
    // The first load's AutoRun 1, though no autostart entry exists before a save.
    QVERIFY(SettingForm->AutoRun->isChecked());
    // The choices beyond them are off until the user turns them on.
    QCOMPARE(SettingForm->IdleReset->value(), 0);
    QCOMPARE(SettingForm->IdleReset->text(), QString("Off"));
    QVERIFY(!SettingForm->HoldBreaks->isChecked());
    QVERIFY(!SettingForm->WorkOnly->isChecked());
    QVERIFY(!SettingForm->HourMemos->isChecked());
    QCOMPARE(SettingForm->Button1->text(), QString("&Save && Exit"));
    QCOMPARE(SettingForm->Button2->text(), QString("&Exit"));
  }

  void saveAndExitRefusesAnEmptyOrZeroInterval_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << "0";
    QTest::newRow("empty") << "";
  }
  void saveAndExitRefusesAnEmptyOrZeroInterval() {
    // The store's bytes are kept to compare afterwards: a refused save must not write anything at
    // all.
    const AnsiString before = ReadFileBytes(TRegistry::StoreFileName());
    QFETCH(QString, text);
    SettingForm->show();
    // Goes to the text field directly, since setValue would push 0 back into the allowed range.
    delayText()->setText(text);
    // A minute on, so that a countdown restarted by mistake would show in StartTime.
    TempHome::SetFixedNow(Start + 60 * Second);
    SettingForm->Button1Click();
    // These are the messages the fixture collects. Tests that fetch a column called "shown" hide
    // this list behind a variable of the same name.
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, QString("Please set the interval of break correctly"));
    QVERIFY(SettingForm->isVisible());
    QCOMPARE(SettingForm->StartTime, Start);
    QCOMPARE(ReadFileBytes(TRegistry::StoreFileName()), before);
  }

  void saveAndExitStoresAndRestartsTheCountdown() {
    // Later than Start, so that the restart can be told from the first period.
    TempHome::SetFixedNow(Start + 100 * Second);
    runSetup([this] {
      SettingForm->Delay->setValue(45);
      SettingForm->AutoRun->setChecked(true);
      QTest::mouseClick(SettingForm->Button1, Qt::LeftButton);
    });
    QVERIFY(!SettingForm->isVisible());
    QCOMPARE(SettingForm->StartTime, Start + 100 * Second);
    // The running timer has the new length at once: 45 minutes.
    QCOMPARE(Form1->Timer1->Interval(), 45 * 60000);
    CSetting stored;
    QCOMPARE(stored.Delay, 45);
    QCOMPARE(stored.AutoRun, 1);
    QVERIFY(autostartEntryExists());

    // A second visit takes the tick out, and saving must remove the entry that the first one made.
    runSetup([] {
      SettingForm->AutoRun->setChecked(false);
      QTest::mouseClick(SettingForm->Button1, Qt::LeftButton);
    });
    QVERIFY(!autostartEntryExists());
  }

  // The working hours' rows: off, 07:00 to 18:00, Monday to Friday at first;
  // the times and days only while the switch is on; stored by Save && Exit,
  // put back by Exit, and a week without a working day refused.
  void setupHoldsTheWorkingHours() {
    QVERIFY(!SettingForm->WorkOnly->isChecked());
    QCOMPARE(SettingForm->WorkOnly->text(), QString("Remind only in working hours"));
    QCOMPARE(SettingForm->WorkFrom->text(), QString("07:00"));
    QCOMPARE(SettingForm->WorkTo->text(), QString("18:00"));
    QStringList ticked;
    // The boxes run from Monday at 0 to Sunday at 6; the loop collects the names of the ticked
    // ones in that order.
    for (QCheckBox* day : SettingForm->WorkDay)
      if (day->isChecked()) ticked << day->accessibleName();
    QCOMPARE(ticked, QStringList({"Monday", "Tuesday", "Wednesday", "Thursday", "Friday"}));
    QVERIFY(!SettingForm->WorkFrom->isEnabled() && !SettingForm->WorkDay[0]->isEnabled());
    QCOMPARE(SettingForm->WorkFrom->accessibleName(), QString("Start of working hours"));

    runSetup([] {
      SettingForm->WorkOnly->setChecked(true);
      // Ticking the switch frees the fields at once, while the dialog is still open.
      QVERIFY(SettingForm->WorkFrom->isEnabled() && SettingForm->WorkDay[6]->isEnabled());
      SettingForm->WorkFrom->setTime(QTime(8, 30));
      SettingForm->WorkTo->setTime(QTime(17, 0));
      // Friday out and Saturday in, so that the stored days differ from the default in both
      // directions.
      SettingForm->WorkDay[4]->setChecked(false);
      SettingForm->WorkDay[5]->setChecked(true);
      QTest::mouseClick(SettingForm->Button1, Qt::LeftButton);
    });
    QVERIFY(!SettingForm->isVisible());
    {
      CSetting stored;
      QCOMPARE(stored.WorkOnly, 1);
      // Times are kept as minutes since midnight: 08:30 is 510 and 17:00 is 1020.
      QCOMPARE(stored.WorkFrom, 8 * 60 + 30);
      QCOMPARE(stored.WorkTo, 17 * 60);
      // One bit for a day, Monday the lowest: 0x0F is Monday to Thursday and 0x20 is Saturday.
      QCOMPARE(stored.WorkDays, 0x0F | 0x20);
    }

    runSetup([] {
      SettingForm->WorkOnly->setChecked(false);
      SettingForm->WorkTo->setTime(QTime(20, 0));
      QTest::mouseClick(SettingForm->Button2, Qt::LeftButton);
    });
    // After leaving by Button2 the fields show the saved values again, not those typed last.
    QVERIFY(SettingForm->WorkOnly->isChecked());
    QCOMPARE(SettingForm->WorkTo->text(), QString("17:00"));

    SettingForm->show();
    // Opened with show() here, so the refusal can be checked without a dialog loop to get out of.
    for (QCheckBox* day : SettingForm->WorkDay) day->setChecked(false);
    SettingForm->Button1Click();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, QString("Please choose at least one working day"));
    QVERIFY(SettingForm->isVisible());
    // The refused save left the days of the first one in the store.
    QCOMPARE(CSetting().WorkDays, 0x0F | 0x20);
  }

  // Outside working hours no notice comes, postponed or not, and the
  // countdown says why; their start begins a fresh period. Tuesday 10:30,
  // work from 11:00.
  void outsideWorkingHoursNoNoticeComes() {
    CurrentSession().Settings().WorkOnly = 1;
    CurrentSession().Settings().WorkFrom = 11 * 60;
    CurrentSession().Clock().FollowWorkingHours();
    SettingForm->TimerTimeLeftTimer();
    QCOMPARE(Form1->StatusPanel0->Shown(), QString("Outside working hours"));
    QCOMPARE(Form1->TrayIcon1->toolTip(), QString("Respito: outside working hours"));
    QCOMPARE(Form1->StatusPanel0->accessibleName(), QString("Outside working hours"));
    if (fontsMeasureText())
      QVERIFY(Form1->StatusPanel0->fontMetrics().horizontalAdvance(Form1->StatusPanel0->Shown()) <=
              Form1->StatusPanel0->contentsRect().width());
    Form1->Timer1Timer();
    QVERIFY(!BreakForm->isVisible());
    CurrentSession().Clock().Postpone(60000);
    CurrentSession().Clock().findChild<QTimer*>("PostponeEnds")->start(0);
    QTRY_VERIFY(!CurrentSession().Clock().Postponed());
    QVERIFY(!BreakForm->isVisible());
    QVERIFY(breakLogLines().isEmpty());

    TempHome::SetFixedNow(Start + 1800 * Second);
    TempHome::SetFixedMonotonic(TempHome::MonotonicStart + 1800000);
    SettingForm->TimerTimeLeftTimer();
    QCOMPARE(Form1->StatusPanel0->Shown(), QString("00:30:00"));
    QCOMPARE(SettingForm->StartTime, Start + 1800 * Second);
    Form1->Timer1Timer();
    QVERIFY(BreakForm->isVisible());
  }

  // A log that cannot be written stands in the way of no break, and says
  // so once. A folder where the log should be cannot be opened, also by root.
  void aBreakLogThatCannotBeWrittenIsToldOnce() {
    const AnsiString log = BreakLogFileName(CurrentSession().Settings().DaybookFile);
    QVERIFY(QDir().mkpath(ToQString(log)));
    Form1->Timer1Timer();
    QVERIFY(BreakForm->isVisible());
    QCOMPARE(Form1->StatusPanel1->Shown(), QString("Break log not writable"));
    QCOMPARE(Form1->StatusPanel1->Whole(), "The break log " + ToQString(log) + " cannot be written");
    Form1->StatusPanel1->ClearMessage();
    QTest::mouseClick(BreakForm->Later5, Qt::LeftButton);
    QVERIFY(!BreakForm->isVisible());
    QVERIFY(CurrentSession().Clock().Postponed());
    QCOMPARE(Form1->StatusPanel1->text(), QString());
  }

  // Coming back from time away that counts as a break adds its line to the log.
  void timeAwayIsLogged() {
    // The signal is sent by hand and no clock has moved, so the absence is 0 minutes long.
    emit CurrentSession().Clock().Away().CameBack();
    QCOMPARE(breakLogLines(), QStringList{"away 0 min"});
  }

  // The statistics of the week that holds today, the weeks around it, the
  // table behind "Show as Table" and the CSV file, from a log of two weeks.
  void breakStatisticsShowTheWeek() {
    // 9 December is the Wednesday of the week before, the 14th and 15th are Monday and Tuesday of
    // the present one. Monday has two clicks and one postponement, Tuesday one click. The line
    // that is no event must be passed over without losing those after it.
    const AnsiString log =
        "2026-12-09T10:00:00+00:00 postponed 10 min\n"
        "2026-12-09T10:10:00+00:00 postponed 10 min\n"
        "2026-12-14T09:00:00+00:00 notice shown\n"
        "2026-12-14T09:00:30+00:00 notice clicked\n"
        "2026-12-14T09:30:00+00:00 notice shown\n"
        "2026-12-14T09:30:10+00:00 postponed 5 min\n"
        "not an event\n"
        "2026-12-14T11:00:00+00:00 notice clicked\n"
        "2026-12-15T08:00:00+00:00 notice shown\n"
        "2026-12-15T08:00:05+00:00 notice clicked\n";
    WriteWholeFile(BreakLogFileName(CurrentSession().Settings().DaybookFile), log);
    // Weeks that begin on Monday, whatever the test machine's locale.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    // Puts the locale back also when a check fails, since a failed QCOMPARE returns from the test
    // at once.
    const auto restore = qScopeGuard([&before] { QLocale::setDefault(before); });
    Form1->BreakStatistics1->trigger();
    TStatsForm* stats = Form1->StatsForm;
    QVERIFY(stats != nullptr && stats->isVisible());
    QCOMPARE(stats->windowTitle(), QString("Break Statistics"));
    const BreakWeek expected = WeekOfBreaks(ParseBreakLog(log), Start, 5);
    // The seven cells of a column, from Monday down. Column 0 is the day, 1 the breaks taken, 2
    // those postponed and 3 the longest stretch in minutes.
    const auto column = [stats](int column) {
      QStringList cells;
      for (int row = 0; row < 7; ++row) cells << stats->Table->item(row, column)->text();
      return cells;
    };
    QCOMPARE(stats->Table->horizontalHeaderItem(1)->text(), QString("Breaks taken"));
    QCOMPARE(column(1), QStringList({"2", "1", "0", "0", "0", "0", "0"}));
    QCOMPARE(column(2), QStringList({"1", "0", "0", "0", "0", "0", "0"}));
    QCOMPARE(column(3)[0], QString::number(expected.days[0].longestStretchSeconds / 60));
    QVERIFY(column(3)[0].toInt() > 100);
    QVERIFY(column(0)[0].startsWith("Mon"));

    // The chart draws the bars of the week's figures, and none for an empty week.
    const auto taken = [stats] {
      // Counts the pixels of the picture that have exactly the colour of the bars for breaks
      // taken, so the check does not depend on where the bars stand.
      const QImage image = stats->Chart->grab().toImage();
      int count = 0;
      // Below the legend, whose key has the colour too.
      for (int y = 2 * stats->Chart->fontMetrics().height() + 6; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) count += image.pixelColor(x, y) == TWeekChart::TakenColour();
      return count;
    };
    QVERIFY(taken() > 100);

    // The window opens with the chart; the button swaps the two, and its text names what it would
    // show next.
    QVERIFY(!stats->Table->isVisible());
    QTest::mouseClick(stats->ShowAsTable, Qt::LeftButton);
    QVERIFY(stats->Table->isVisible() && !stats->Chart->isVisible());
    QCOMPARE(stats->ShowAsTable->text(), QString("Show as &Chart"));

    const AnsiString csv = home->root + "/week.csv";
    QVERIFY(stats->SaveCsv(csv));
    // The file must hold the same bytes as the text made from the parsed log.
    QCOMPARE(ReadFileBytes(csv), WeekCsv(expected));
    // Under a regular file no folder can be made, also for root.
    WriteWholeFile(home->root + "/plain", "x");
    QVERIFY(!stats->SaveCsv(home->root + "/plain/week.csv"));
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].text.startsWith("Cannot write " + ToQString(home->root) + "/plain/week.csv: "),
             qPrintable(shown[0].text));

    // The week before: both postponements fall on Wednesday, the third row.
    QTest::mouseClick(stats->PreviousWeek, Qt::LeftButton);
    QCOMPARE(column(2), QStringList({"0", "0", "2", "0", "0", "0", "0"}));
    QTest::mouseClick(stats->NextWeek, Qt::LeftButton);
    // The second step forward goes past the present week to one with no events.
    QTest::mouseClick(stats->NextWeek, Qt::LeftButton);
    QCOMPARE(column(1), QStringList({"0", "0", "0", "0", "0", "0", "0"}));
    QTest::mouseClick(stats->ShowAsTable, Qt::LeftButton);
    QVERIFY(stats->Chart->isVisible());
    QCOMPARE(taken(), 0);
  }

  // Enter anywhere in Setup presses Save && Exit; Escape is its Exit.
  void enterSavesAndEscapeIsExit() {
    runSetup([] {
      SettingForm->Delay->setValue(45);
      // The key goes to the spin box and not to a button, so this checks that it is passed on to
      // Save && Exit.
      QTest::keyClick(SettingForm->Delay, Qt::Key_Return);
    });
    QVERIFY(!SettingForm->isVisible());
    QCOMPARE(CSetting().Delay, 45);
    runSetup([] {
      SettingForm->Delay->setValue(99);
      QTest::keyClick(SettingForm->Delay, Qt::Key_Escape);
    });
    QVERIFY(!SettingForm->isVisible());
    // The 99 is gone from the field, which shows the 45 saved before.
    QCOMPARE(SettingForm->Delay->value(), 45);
    QCOMPARE(CSetting().Delay, 45);
  }

  void exitPutsBackWhatTheRecordHolds() {
    const AnsiString before = ReadFileBytes(TRegistry::StoreFileName());
    runSetup([this] {
      SettingForm->Delay->setValue(99);
      SettingForm->AutoRun->setChecked(false);
      QTest::mouseClick(SettingForm->Button2, Qt::LeftButton);
    });
    QCOMPARE(SettingForm->Delay->value(), 30);
    QVERIFY(SettingForm->AutoRun->isChecked());
    QCOMPARE(ReadFileBytes(TRegistry::StoreFileName()), before);
    QCOMPARE(Form1->Timer1->Interval(), 30 * 60000);
    QCOMPARE(SettingForm->StartTime, Start);
  }

  // Closed without saving, Setup changes nothing: the field keeps what it
  // shows, but the period timer and the countdown go on with the saved value.
  void closingWithoutSavingChangesNoPeriod_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("close box") << "close";
    QTest::newRow("Escape") << "escape";
    QTest::newRow("tray menu's Setup, close box") << "tray";
  }
  void closingWithoutSavingChangesNoPeriod() {
    QFETCH(QString, how);
    // Qt gives a timer a new id when it is started again, so an unchanged id means that the
    // running period was not touched.
    const int running = Form1->Timer1->timerId();
    // As in runSetup, queued before the dialog opens; written out here because the rows open it
    // from two different menu items.
    QTimer::singleShot(0, SettingForm, [how] {
      // One minute, so that taking the value over by mistake would be plain in the timer's
      // interval.
      SettingForm->Delay->setValue(1);
      if (how == "escape")
        QTest::keyClick(SettingForm->Delay, Qt::Key_Escape);
      else
        SettingForm->close();
    });
    if (how == "tray")
      Form1->Setup2Click();
    else
      Form1->Setup1Click();
    QCOMPARE(Form1->Timer1->Interval(), 30 * 60000);
    QCOMPARE(Form1->Timer1->timerId(), running);
    QCOMPARE(SettingForm->Setting->Delay, 30);
    QCOMPARE(SettingForm->StartTime, Start);
  }

  // Save && Exit starts the period timer and the countdown together, also
  // when the interval stays as it was.
  void saveAndExitRestartsTheTimerWithTheCountdown() {
    // The real clock again, since the test compares the countdown with a timer that runs in real
    // time.
    SetMonotonicClock(nullptr);
    Form1->Timer1->Restart(30 * 60000);
    // Lets a little over a second of the period go by, so that a restart makes the time left grow
    // again; a period that went on could not have more left than before.
    QTest::qWait(1200);
    const int before = Form1->Timer1->remainingTime();
    runSetup([] { QTest::mouseClick(SettingForm->Button1, Qt::LeftButton); });
    QVERIFY2(Form1->Timer1->remainingTime() > before, "the running period went on");
    QVERIFY(qAbs(SettingForm->TimeLeftMilliseconds() - Form1->Timer1->remainingTime()) < 500);
  }

  void theSpinButtonsStopAtTheEndsAndShowPlainNumbers() {
    SettingForm->show();
    SettingForm->Delay->setValue(1440);
    // At the upper end, 1440 minutes or a whole day, a step up changes nothing. The text has no
    // thousands separator, which some locales would put in.
    SettingForm->Delay->stepUp();
    QCOMPARE(delayText()->text(), QString("1440"));
    SettingForm->Delay->setValue(1);
    // The same at the lower end: 1 stays 1 on a step down.
    QTest::keyClick(SettingForm->Delay, Qt::Key_Down);
    QCOMPARE(SettingForm->Delay->value(), 1);
    QTest::keyClick(SettingForm->Delay, Qt::Key_Up);
    QCOMPARE(SettingForm->Delay->value(), 2);
    QVERIFY(delayText()->isReadOnly());
    // The field takes the arrow keys and buttons but no typing, so the 7 is lost and 2 stays.
    QTest::keyClicks(delayText(), "7");
    QCOMPARE(delayText()->text(), QString("2"));
  }

  // The box shows the stored AutoRun, whether an autostart entry exists or
  // not; Save && Exit stores the box and writes or removes the entry by it.
  void theAutorunBoxShowsTheStoredAutoRun_data() {
    QTest::addColumn<int>("autoRun");
    QTest::addColumn<bool>("entry");
    QTest::addColumn<bool>("checked");
    QTest::newRow("a first start") << -1 << false << true;
    QTest::newRow("AutoRun 1 without an entry") << 1 << false << true;
    QTest::newRow("AutoRun 2 without an entry") << 2 << false << true;
    QTest::newRow("AutoRun 2 with an entry") << 2 << true << true;
    QTest::newRow("AutoRun 0 with an entry left") << 0 << true << false;
    QTest::newRow("AutoRun 0") << 0 << false << false;
  }
  void theAutorunBoxShowsTheStoredAutoRun() {
    QFETCH(int, autoRun);
    QFETCH(bool, entry);
    QFETCH(bool, checked);
    tearDown();
    setUpHome();
    if (autoRun >= 0)
      writeSettings("\"Delay\"=dword:0000001e\n\"AutoRun\"=dword:0000000" + std::to_string(autoRun) + "\n");
    if (entry) makeAutostartEntry();
    startForms();
    QCOMPARE(SettingForm->AutoRun->isChecked(), checked);
    runSetup([] {
      SettingForm->AutoRun->setChecked(!SettingForm->AutoRun->isChecked());
      QTest::mouseClick(SettingForm->Button2, Qt::LeftButton);
    });
    QCOMPARE(SettingForm->AutoRun->isChecked(), checked);
    QCOMPARE(autostartEntryExists(), entry);
    runSetup([] { QTest::mouseClick(SettingForm->Button1, Qt::LeftButton); });
    QCOMPARE(CSetting().AutoRun, checked ? 1 : 0);
    QCOMPARE(autostartEntryExists(), checked);
  }

  // A Delay stored by hand keeps its meaning: 0 ends no period and the
  // countdown shows the time since its start, 2000 is a period of 2000
  // minutes. Only what the timer's int milliseconds cannot hold is brought
  // to the nearest period it can. Setup shows the stored number, and opening
  // and leaving it changes nothing; its spin buttons go back to 1 to 1440.
  void aStoredDelayKeepsItsMeaning_data() {
    QTest::addColumn<uint>("stored");
    QTest::addColumn<int>("interval");
    QTest::addColumn<QString>("countdown");
    QTest::addColumn<int>("inSetup");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("stepped");
    QTest::newRow("0") << 0u << 0 << "00:00:20" << 0 << 1 << 1;
    QTest::newRow("1") << 1u << 60000 << "00:00:40" << 1 << 1 << 2;
    QTest::newRow("1440") << 1440u << 86400000 << "23:59:40" << 1440 << 1 << 1440;
    QTest::newRow("2000") << 2000u << 120000000 << "33:19:40" << 2000 << -1 << 1440;
    QTest::newRow("35792") << 35792u << 35791 * 60000 << "596:30:40" << 35791 << -1 << 1440;
    QTest::newRow("-1") << 0xFFFFFFFFu << 0 << "00:00:20" << 0 << 1 << 1;
    QTest::newRow("2^31") << 0x80000000u << 0 << "00:00:20" << 0 << 1 << 1;
  }
  void aStoredDelayKeepsItsMeaning() {
    QFETCH(uint, stored);
    QFETCH(int, interval);
    QFETCH(QString, countdown);
    QFETCH(int, inSetup);
    QFETCH(int, step);
    QFETCH(int, stepped);
    tearDown();
    setUpHome();
    writeSettings("\"Delay\"=dword:" + QString::number(stored, 16).rightJustified(8, '0').toStdString() +
                  "\n\"AutoRun\"=dword:00000001\n");
    startForms();
    const AnsiString before = storedSettings();
    QVERIFY2(before.find("Delay=" + std::to_string(static_cast<int32_t>(stored)) + "\n") != AnsiString::npos,
             before.c_str());
    QCOMPARE(Form1->Timer1->Interval(), interval);
    // A stopped period timer: no period ends, no notice comes.
    QCOMPARE(Form1->Timer1->isActive(), interval != 0);
    TempHome::SetFixedMonotonic(TempHome::MonotonicStart + 20000);
    SettingForm->TimerTimeLeftTimer();
    QCOMPARE(Form1->StatusPanel0->Shown(), countdown);
    QCOMPARE(SettingForm->stTimeLeft->text(), countdown + " later will have a break");
    QCOMPARE(Form1->TrayIcon1->toolTip(), interval == 0 ? QString("Respito: no breaks, the interval is 0")
                                                        : "Respito: next break in " + countdown);

    // Looked at within the dialog, compared once it has closed.
    QString opened;
    int afterStep = -1;
    runSetup([&] {
      opened = delayText()->text();
      SettingForm->Delay->stepBy(step);
      afterStep = SettingForm->Delay->value();
      QTest::mouseClick(SettingForm->Button2, Qt::LeftButton);
    });
    QCOMPARE(opened, QString::number(inSetup));
    QCOMPARE(afterStep, stepped);
    QCOMPARE(delayText()->text(), QString::number(inSetup));
    QCOMPARE(Form1->Timer1->Interval(), interval);
    QCOMPARE(storedSettings(), before);

    runSetup([] {
      QTest::mouseClick(SettingForm->Button1, Qt::LeftButton);
      if (SettingForm->isVisible()) QTest::mouseClick(SettingForm->Button2, Qt::LeftButton);
    });
    if (inSetup == 0) {
      QCOMPARE(shown.size(), 1);
      QCOMPARE(shown[0].text, QString("Please set the interval of break correctly"));
      QCOMPARE(storedSettings(), before);
    } else {
      QVERIFY(shown.empty());
      QCOMPARE(CSetting().Delay, inSetup);
    }
    QCOMPARE(Form1->Timer1->Interval(), interval);
  }

  void aStoreThatCannotBeWrittenShowsTheErrorAndTheDialogStays() {
    RESPITO_LINUX_ONLY("the settings file; a registry key that cannot be written needs another user");
    tearDown();
    setUpHome();
    // A regular file where a folder would be needed: nothing can be created beneath it.
    WriteFileBytes(home->root + "/blocker", "x");
    // After setUpHome, which sets this variable itself, and before the forms start and look for
    // the store.
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(home->root + "/blocker/config"));
    startForms();
    bool stayedOpen = false;
    runSetup([&] {
      SettingForm->Delay->setValue(20);
      QTest::mouseClick(SettingForm->Button1, Qt::LeftButton);
      // Noted inside the dialog, as it will be closed by the time runSetup returns.
      stayedOpen = SettingForm->isVisible();
      // The failed save leaves the dialog open, so it has to be closed here for runSetup to
      // return.
      QTest::mouseClick(SettingForm->Button2, Qt::LeftButton);
    });
    QVERIFY(stayedOpen);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text,
             QString::fromStdString("You cannot write to the settings file " + TRegistry::StoreFileName() + "."));
    // A save that failed does not restart the countdown.
    QCOMPARE(SettingForm->StartTime, Start);
  }
};

RESPITO_FORMS_TEST_MAIN(BreakReminderTest)
#include "BreakReminderTest.moc"
