#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <memory>

#include "FormsFixture.h"
#include "breaks/fBreakForm.h"
#include "platform/Registry.h"
#include "settings/Csetting.h"
#include "settings/fSettingForm.h"
#include "ui/MainForm.h"

namespace {
const TDateTime Start = EncodeDate(2026, 12, 15) + EncodeTime(10, 30, 0, 0);
const double Second = 1.0 / 86400;
}  // namespace

class BreakReminderTest : public FormsFixture {
  Q_OBJECT

  void tick(int times) {
    for (int i = 0; i < times; ++i) BreakForm->BreakTimerTimer();
  }

  void moveOver(QWidget* widget, QPoint at) {
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
  }

  QColor textColour() const { return BreakForm->StaticText1->palette().color(QPalette::WindowText); }

  QLineEdit* delayText() const { return SettingForm->Delay->findChild<QLineEdit*>(); }

  // Runs the Setup command with the dialog open, doing what the user does in it.
  void runSetup(std::function<void()> inDialog) {
    QTimer::singleShot(0, SettingForm, inDialog);
    Form1->Setup1Click();
  }

 private slots:
  void init() {
    setUpHome();
    startForms();
  }
  void cleanup() { tearDown(); }

  void countdownTexts_data() {
    QTest::addColumn<int>("delay");
    QTest::addColumn<double>("elapsed");
    QTest::addColumn<bool>("twelveHour");
    QTest::addColumn<QString>("shown");
    QTest::newRow("30 minutes, a second on") << 30 << 1.0 << false << "00:29:59";
    QTest::newRow("1440 minutes, just after a reset") << 1440 << 0.4 << false << "23:59:59";
    QTest::newRow("two seconds overrun") << 1 << 62.0 << false << "00:00:02";
    QTest::newRow("12-hour clock") << 30 << 1.0 << true << "12:29:59 am";
  }
  void countdownTexts() {
    QFETCH(int, delay);
    QFETCH(double, elapsed);
    QFETCH(bool, twelveHour);
    QFETCH(QString, shown);
    if (twelveHour) FormatSettings = DefaultFormat();
    SettingForm->Setting->Delay = delay;
    SettingForm->StartTime = Start;
    TempHome::SetFixedNow(Start + elapsed * Second);
    SettingForm->TimerTimeLeftTimer();
    QCOMPARE(SettingForm->stTimeLeft->text(), shown + " later will have a break");
    QCOMPARE(Form1->StatusPanel0->text(), shown);
    Form1->PauseBreak1Click();
    SettingForm->TimerTimeLeftTimer();
    QCOMPARE(Form1->StatusPanel0->text(), shown + "(Pausing)");
    QCOMPARE(SettingForm->stTimeLeft->text(), shown + " later will have a break");
  }

  void theCountdownTicksEverySecond() {
    QVERIFY(SettingForm->TimerTimeLeft->isActive());
    QCOMPARE(SettingForm->TimerTimeLeft->Interval(), 1000);
    QCOMPARE(SettingForm->StartTime, Start);
    QTRY_COMPARE_WITH_TIMEOUT(Form1->StatusPanel0->text(), QString("00:30:00"), 3000);
  }

  void theNoticeSlidesUpInAHundredTicks() {
    QCOMPARE(BreakForm->x(), ScreenWidth() - BreakForm->width() - 20);
    QCOMPARE(BreakForm->y(), WorkAreaHeight());
    QVERIFY(!BreakForm->isVisible());
    QVERIFY(BreakForm->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(BreakForm->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(BreakForm->testAttribute(Qt::WA_ShowWithoutActivating));
    QCOMPARE(BreakForm->StaticText1->text(), QString("It is your break time!"));
    QVERIFY(BreakForm->StaticText1->width() >= BreakForm->StaticText1->sizeHint().width());
    QCOMPARE(BreakForm->palette().color(QPalette::Window), QColor(Qt::yellow));

    const int height = BreakForm->height(), line = WorkAreaHeight();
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

  void theSlideRunsByItselfAndTheNoticeStaysUntilClicked() {
    BreakForm->Show();
    BreakForm->StartSlide();
    QTRY_VERIFY_WITH_TIMEOUT(!BreakForm->BreakTimer->isActive(), 5000);
    QCOMPARE(BreakForm->y(), WorkAreaHeight() - BreakForm->height());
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
    QCOMPARE(BreakForm->y(), WorkAreaHeight() - BreakForm->height());
    QVERIFY(!BreakForm->isVisible());
  }

  void thePointerTurnsTheTextBlueAndBack() {
    BreakForm->Show();
    const QColor normal = textColour();
    moveOver(BreakForm->StaticText1, QPoint(3, 3));
    QCOMPARE(textColour(), QColor(Qt::blue));
    moveOver(BreakForm, QPoint(3, 3));
    QCOMPARE(textColour(), normal);
    QVERIFY(normal != QColor(Qt::blue));
  }

  void thePeriodEndShowsTheNoticeUnlessShowingOrPaused() {
    TempHome::SetFixedNow(Start + 1800 * Second);
    Form1->PauseBreak1Click();
    Form1->Timer1Timer();
    QVERIFY(!BreakForm->isVisible());
    QCOMPARE(SettingForm->StartTime, Start + 1800 * Second);

    Form1->PauseBreak1Click();
    TempHome::SetFixedNow(Start + 3600 * Second);
    Form1->Timer1Timer();
    QVERIFY(BreakForm->isVisible());
    QCOMPARE(BreakForm->Step, 10);
    QVERIFY(BreakForm->BreakTimer->isActive());
    QCOMPARE(SettingForm->StartTime, Start + 3600 * Second);

    tick(100);
    TempHome::SetFixedNow(Start + 5400 * Second);
    Form1->Timer1Timer();
    // No second slide while the notice shows.
    QCOMPARE(BreakForm->Step, 1010);
    QCOMPARE(SettingForm->StartTime, Start + 5400 * Second);
  }

  void theDialogOpensWithTheLoadedSettings() {
    QCOMPARE(SettingForm->windowTitle(), QString("Setup"));
    QVERIFY(SettingForm->windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(SettingForm->Delay->value(), 30);
    QVERIFY(SettingForm->AutoRun->isChecked());
    QCOMPARE(SettingForm->Button1->text(), QString("&Save && Exit"));
    QCOMPARE(SettingForm->Button2->text(), QString("&Exit"));
  }

  void saveAndExitRefusesAnEmptyOrZeroInterval_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << "0";
    QTest::newRow("empty") << "";
  }
  void saveAndExitRefusesAnEmptyOrZeroInterval() {
    const AnsiString before = ReadFileBytes(TRegistry::StoreFileName());
    QFETCH(QString, text);
    SettingForm->show();
    delayText()->setText(text);
    TempHome::SetFixedNow(Start + 60 * Second);
    SettingForm->Button1Click();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, QString("Please set the interval of break correctly"));
    QVERIFY(SettingForm->isVisible());
    QCOMPARE(SettingForm->StartTime, Start);
    QCOMPARE(ReadFileBytes(TRegistry::StoreFileName()), before);
  }

  void saveAndExitStoresAndRestartsTheCountdown() {
    TempHome::SetFixedNow(Start + 100 * Second);
    runSetup([this] {
      SettingForm->Delay->setValue(45);
      SettingForm->AutoRun->setChecked(true);
      QTest::mouseClick(SettingForm->Button1, Qt::LeftButton);
    });
    QVERIFY(!SettingForm->isVisible());
    QCOMPARE(SettingForm->StartTime, Start + 100 * Second);
    QCOMPARE(Form1->Timer1->Interval(), 45 * 60000);
    CSetting stored;
    QCOMPARE(stored.Delay, 45);
    QCOMPARE(stored.AutoRun, 1);
    QVERIFY(FileExists(TRegistry::AutostartFolder() + "/Daybook.desktop"));

    runSetup([] {
      SettingForm->AutoRun->setChecked(false);
      QTest::mouseClick(SettingForm->Button1, Qt::LeftButton);
    });
    QVERIFY(!FileExists(TRegistry::AutostartFolder() + "/Daybook.desktop"));
  }

  // Enter anywhere in Setup presses Save && Exit; Escape is its Exit.
  void enterSavesAndEscapeIsExit() {
    runSetup([] {
      SettingForm->Delay->setValue(45);
      QTest::keyClick(SettingForm->Delay, Qt::Key_Return);
    });
    QVERIFY(!SettingForm->isVisible());
    QCOMPARE(CSetting().Delay, 45);
    runSetup([] {
      SettingForm->Delay->setValue(99);
      QTest::keyClick(SettingForm->Delay, Qt::Key_Escape);
    });
    QVERIFY(!SettingForm->isVisible());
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

  void theCloseBoxKeepsTheFieldAndTheTimerTakesIt() {
    const int running = Form1->Timer1->timerId();
    runSetup([] {
      SettingForm->Delay->setValue(30);
      SettingForm->close();
    });
    // The same interval leaves the running period alone.
    QCOMPARE(Form1->Timer1->timerId(), running);
    runSetup([] {
      SettingForm->Delay->setValue(50);
      SettingForm->close();
    });
    QCOMPARE(SettingForm->Delay->value(), 50);
    QCOMPARE(Form1->Timer1->Interval(), 50 * 60000);
    QVERIFY(Form1->Timer1->isActive());
    QCOMPARE(SettingForm->Setting->Delay, 30);
    QCOMPARE(SettingForm->StartTime, Start);

    // The tray menu's Setup is the same command.
    QTimer::singleShot(0, SettingForm, [] {
      SettingForm->Delay->setValue(25);
      SettingForm->close();
    });
    Form1->Setup2Click();
    QCOMPARE(Form1->Timer1->Interval(), 25 * 60000);
  }

  void theSpinButtonsStopAtTheEndsAndShowPlainNumbers() {
    SettingForm->show();
    SettingForm->Delay->setValue(1440);
    SettingForm->Delay->stepUp();
    QCOMPARE(delayText()->text(), QString("1440"));
    SettingForm->Delay->setValue(1);
    QTest::keyClick(SettingForm->Delay, Qt::Key_Down);
    QCOMPARE(SettingForm->Delay->value(), 1);
    QTest::keyClick(SettingForm->Delay, Qt::Key_Up);
    QCOMPARE(SettingForm->Delay->value(), 2);
    QVERIFY(delayText()->isReadOnly());
    QTest::keyClicks(delayText(), "7");
    QCOMPARE(delayText()->text(), QString("2"));
  }

  void anAutoRunOfTwoShowsCheckedAndIsSavedAsOne() {
    tearDown();
    setUpHome();
    writeSettings("\"Delay\"=dword:0000001e\n\"AutoRun\"=dword:00000002\n");
    startForms();
    QVERIFY(SettingForm->AutoRun->isChecked());
    SettingForm->Button1Click();
    QCOMPARE(CSetting().AutoRun, 1);
    QVERIFY(FileExists(TRegistry::AutostartFolder() + "/Daybook.desktop"));
  }

  void aStoreThatCannotBeWrittenShowsTheErrorAndTheDialogStays() {
    tearDown();
    setUpHome();
    WriteFileBytes(home->root + "/blocker", "x");
    ::setenv("XDG_CONFIG_HOME", (home->root + "/blocker/config").c_str(), 1);
    startForms();
    bool stayedOpen = false;
    runSetup([&] {
      SettingForm->Delay->setValue(20);
      QTest::mouseClick(SettingForm->Button1, Qt::LeftButton);
      stayedOpen = SettingForm->isVisible();
      QTest::mouseClick(SettingForm->Button2, Qt::LeftButton);
    });
    QVERIFY(stayedOpen);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, QString("Failed to set data for 'Daybook'"));
    QCOMPARE(SettingForm->StartTime, Start);
  }
};

RESPITO_FORMS_TEST_MAIN(BreakReminderTest)
#include "BreakReminderTest.moc"
