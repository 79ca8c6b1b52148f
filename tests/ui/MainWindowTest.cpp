/*
 * Drives the main window and its dialogs in one process, from the making of the forms to quitting,
 * and checks what the user sees and what the record file holds. Each test gets a fresh home from
 * init and makes the forms itself, so that settings, files and the clock can be put in place
 * first. Commands are triggered through the object names of their actions. Message boxes take the
 * next entry of answers and leave their text in shown, so an answer has to be queued before the
 * step that asks.
 */
#include <cmath>
#include <csignal>
#include <sys/stat.h>

#include <QAction>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QLineEdit>
#include <QTextBlock>
#include <QTextBrowser>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTimeEdit>
#include <QSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QWindow>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <utility>

#include "FormsFixture.h"
#include "desktop/BreakClock.h"
#include "desktop/DaySheet.h"
#include "desktop/PresentationWatch.h"
#include "desktop/Session.h"
#include "desktop/UnsavedMemos.h"
#include "settings/Csetting.h"
#include "store/BreakLog.h"
#include "platform/FileStream.h"
#include "store/Cdaybook.h"
#include "ui/MainForm.h"
#include "ui/Startup.h"
#include "ui/TStringGrid.h"
#include "ui/fAboutForm.h"
#include "ui/fBreakForm.h"
#include "ui/fHelpForm.h"
#include "ui/fMemoForm.h"
#include "ui/fOutputForm.h"
#include "ui/fSettingForm.h"

namespace {
// Gives one fixed state and sends no change, so a hold that begins with it does not end during the
// test.
class Presents : public PresentationWatch {
 public:
  explicit Presents(Presenting how) : how_(how) {}
  Presenting State() override { return how_; }

 private:
  Presenting how_;
};
}  // namespace

class MainWindowTest : public FormsFixture {
  Q_OBJECT

  // The 08:00 memo typed over "old" and committed by going to 10:00, after
  // another program put "theirs" there.
  void typeOverAMemoThatChangesMeanwhile() {
    // Row 0 of the day view is 07:00, so the 08:00 slot is row 1 and 10:00 is row 3.
    const TDateTime eight = EncodeDate(2026, 12, 15) + EncodeTime(8, 0, 0, 0);
    MemoForm->Memos->SetMemo(eight, "old");
    // Saved first, so that memory and file agree and the change made below is plainly another
    // program's.
    MemoForm->Memos->SaveToDisk();
    Form1->ShowDay(EncodeDate(2026, 12, 15));
    typeIntoTheGrid(1, "mine");
    // Written beside the record file and then renamed over it, so the file changes in one step and
    // is never seen half written.
    WriteFileBytes(recordFile() + ".sync", keyOf(2026, 12, 15, 8) + "\x03theirs\x03");
    QVERIFY(RenameOver(recordFile() + ".sync", recordFile()));
    // Leaving the row commits "mine" to 08:00, whose memo is no longer the "old" it was typed
    // over. The question this raises takes its answer from answers, so the caller queues one
    // first.
    Form1->StringGrid1->setCurrentCell(3, 1);
  }

  // Types as a user does into a slot of the grid, its editor opened by the first key.
  static void typeIntoTheGrid(int row, const QString& text) {
    // text must not be empty: its first character is the key that opens the editor. A check that
    // fails in here leaves this helper alone, and the calling test runs on, marked as failed.
    TStringGrid* grid = Form1->StringGrid1;
    grid->setCurrentCell(row, 1);
    grid->setFocus();
    QTest::keyClicks(grid, text.left(1));
    QLineEdit* editor = nullptr;
    // Editors closed earlier can still be children of the grid until they are deleted, so the
    // visible one is picked.
    for (QLineEdit* line : grid->findChildren<QLineEdit*>())
      if (line->isVisible()) editor = line;
    QVERIFY(editor != nullptr);
    QTest::keyClicks(editor, text.mid(1));
    // The cell shows the text while the editor is still open, so nothing need be committed yet
    // when this returns.
    QCOMPARE(grid->Cell(1, row), text);
  }

 private slots:
  void init() { setUpHome(); }
  void cleanup() { tearDown(); }

  // Every message of the status bar, in English and in German, shows whole
  // in the window's fixed width, or ends in "…" with its whole wording in
  // the tooltip; a screen reader has the whole wording always. Alone
  // beside the countdown, or with nothing beside it, a message is never cut.
  // Setup's units follow the number beside them: "1 Minute", in German too,
  // and no unit beside "Off".
  void setupsUnitsFollowTheirNumber_data() {
    QTest::addColumn<bool>("german");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("shown");
    QTest::newRow("en, interval 1") << false << "Delay" << 1 << "Minute"
                                    << "1";
    QTest::newRow("en, interval 30") << false << "Delay" << 30 << "Minutes"
                                     << "30";
    QTest::newRow("en, idle 1") << false << "IdleReset" << 1 << "Minute"
                                << "1";
    QTest::newRow("en, idle 5") << false << "IdleReset" << 5 << "Minutes"
                                << "5";
    QTest::newRow("en, idle off") << false << "IdleReset" << 0 << ""
                                  << "Off";
    QTest::newRow("de, interval 1") << true << "Delay" << 1 << "Minute"
                                    << "1";
    QTest::newRow("de, interval 30") << true << "Delay" << 30 << "Minuten"
                                     << "30";
    QTest::newRow("de, idle 1") << true << "IdleReset" << 1 << "Minute"
                                << "1";
    QTest::newRow("de, idle 5") << true << "IdleReset" << 5 << "Minuten"
                                << "5";
    QTest::newRow("de, idle off") << true << "IdleReset" << 0 << ""
                                  << "Aus";
  }
  void setupsUnitsFollowTheirNumber() {
    QFETCH(bool, german);
    QFETCH(QString, field);
    QFETCH(int, value);
    QFETCH(QString, unit);
    QFETCH(QString, shown);
    // The texts are taken up by forms made after this call, so it has to come before startForms.
    if (german) useGermanTexts();
    startForms();
    // The dialog must be on screen, as isVisible() is false for a label in a hidden window and the
    // check for "Off" would pass for nothing.
    SettingForm->show();
    QSpinBox* spin = field == "Delay" ? SettingForm->Delay : SettingForm->IdleReset;
    QLabel* label = field == "Delay" ? SettingForm->StaticText2 : SettingForm->StaticText3;
    // From another value, so that the change is seen.
    spin->setValue(value == 2 ? 3 : 2);
    spin->setValue(value);
    QCOMPARE(spin->text(), shown);
    // An empty unit in the row means that the label is hidden, not that it shows an empty text.
    QCOMPARE(label->isVisible(), !unit.isEmpty());
    if (!unit.isEmpty()) QCOMPARE(label->text(), unit);
    SettingForm->hide();
  }

  void statusMessagesAreReadableWhole_data() {
    // message tells whether the second panel is expected to hold a text. Eleven states in two
    // languages make 22 rows.
    QTest::addColumn<bool>("german");
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("message");
    const std::pair<const char*, bool> states[] = {{"counting down", false},         {"pausing", false},
                                                   {"paused for an hour", false},    {"postponed", false},
                                                   {"outside working hours", false}, {"held: full screen", false},
                                                   {"held: screen kept on", false},  {"break log unwritable", true},
                                                   {"undo refused", true},           {"typing kept", true},
                                                   {"postponed, undo refused", true}};
    for (bool german : {false, true})
      for (const auto& [state, message] : states)
        QTest::newRow(qPrintable(QString(german ? "de, " : "en, ") + state)) << german << QString(state) << message;
  }
  void statusMessagesAreReadableWhole() {
    QFETCH(bool, german);
    QFETCH(QString, state);
    QFETCH(bool, message);
    if (german) useGermanTexts();
    startForms();
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    // Taken once the window is exposed and compared after the message is set, to show that no
    // text, however long, widens the window.
    const QSize designed = Form1->size();
    BreakClock& clock = CurrentSession().Clock();
    CSetting& setting = CurrentSession().Settings();
    if (state == "pausing") Form1->PauseBreak1Click();
    if (state == "paused for an hour") Form1->PauseForAnHour1Click();
    // Also true for "postponed, undo refused", the row in which both panels hold words at once.
    if (state.startsWith("postponed")) clock.Postpone(5 * 60000);
    if (state == "outside working hours") {
      setting.WorkOnly = 1;
      setting.WorkFrom = 11 * 60;
      // The settings were changed directly, without Setup, so the clock is told to look at them
      // again. WorkFrom counts minutes of the day: 11 * 60 = 660 is 11:00.
      clock.FollowWorkingHours();
    }
    if (state.startsWith("held")) {
      setting.HoldBreaks = 1;
      // The condition given with the watch is true at any time, so holding depends on the state
      // the watch reports.
      clock.SetPresentationWatch(
          std::make_unique<Presents>(state.endsWith("full screen") ? Presenting::FullScreen : Presenting::Inhibited),
          [] { return true; });
      Form1->Timer1Timer();
      QVERIFY(clock.Held());
    }
    if (state == "break log unwritable") {
      // A folder under the log's own name cannot be opened for writing by any user, which makes
      // the failure sure even where the tests run with all rights.
      QVERIFY(QDir().mkpath(ToQString(BreakLogFileName(setting.DaybookFile))));
      Form1->Timer1Timer();
    }
    if (state.endsWith("undo refused")) {
      const TDateTime eight = EncodeDate(2026, 12, 15) + EncodeTime(8, 0, 0, 0);
      MemoForm->Memos->SetMemo(eight, "old");
      MemoForm->Memos->SaveToDisk();
      Form1->ShowDay(EncodeDate(2026, 12, 15));
      typeIntoTheGrid(1, "mine");
      // Here "mine" is committed before the other program changes the file, the reverse of
      // typeOverAMemoThatChangesMeanwhile. Undo then finds "theirs" where it left "mine", and says
      // so instead of overwriting it.
      Form1->StringGrid1->setCurrentCell(3, 1);
      WriteFileBytes(recordFile() + ".sync", keyOf(2026, 12, 15, 8) + "\x03theirs\x03");
      QVERIFY(RenameOver(recordFile() + ".sync", recordFile()));
      Form1->UndoLastCommit();
    }
    if (state == "typing kept") {
      // Queued before the helper runs, since its last step raises the question; No leaves the
      // other program's memo in place.
      answers << IDNO;
      typeOverAMemoThatChangesMeanwhile();
    }
    Form1->ShowTimeLeft();
    // Two rounds, because handling the first events can post further ones, such as a new layout,
    // and the widths below have to be the final ones.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();

    QCOMPARE(Form1->size(), designed);
    QCOMPARE(Form1->StatusPanel1->Whole().isEmpty(), !message);
    for (TStatusPanel* panel : {Form1->StatusPanel0, Form1->StatusPanel1}) {
      const QString whole = panel->Whole();
      const QString shown = panel->text();
      // Holds for every state and font: what a panel shows, cut or not, must fit the room inside
      // its frame.
      QVERIFY2(panel->fontMetrics().horizontalAdvance(shown) <= panel->contentsRect().width(),
               qPrintable(QString("%1: %2 px of text in %3 px")
                              .arg(shown)
                              .arg(panel->fontMetrics().horizontalAdvance(shown))
                              .arg(panel->contentsRect().width())));
      if (panel->Elided()) QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown));
      if (shown != whole) QCOMPARE(panel->toolTip(), whole);
      // Compared for cut and uncut texts alike, so a screen reader never depends on the width of
      // the panel.
      QCOMPARE(panel->accessibleDescription(), whole);
    }
    // Besides its own row this takes in any state whose first panel shows digits and colons alone:
    // "29:59" counts as a countdown, "Break held: full screen" does not.
    const bool countingDown =
        state == "counting down" || !Form1->StatusPanel0->Shown().contains(QRegularExpression("[^0-9:]"));
    // Whether a message is cut depends on the font's widths.
    if (!fontsMeasureText()) return;
    // With the second panel empty the first one has the room to itself. When both hold words, as
    // in "postponed, undo refused", either may be cut, and neither of these two checks applies.
    if (!message)
      QVERIFY2(!Form1->StatusPanel0->Elided(),
               qPrintable(Form1->StatusPanel0->Whole() + QString(" %1 px of text in %2 px")
                                                             .arg(Form1->StatusPanel0->fontMetrics().horizontalAdvance(
                                                                 Form1->StatusPanel0->Whole()))
                                                             .arg(Form1->StatusPanel0->contentsRect().width())));
    if (message && countingDown)
      QVERIFY2(
          !Form1->StatusPanel1->Elided(),
          qPrintable(Form1->StatusPanel1->Whole() + QString(" %1 px").arg(Form1->StatusPanel1->contentsRect().width()) +
                     " shown as " + Form1->StatusPanel1->text()));
  }

  void formsAreMadeInOrderIntoTheirPointers() {
    startForms();
    QStringList made;
    for (QWidget* form : testApplication().Forms()) made << form->metaObject()->className();
    // The order matters to the rest of the program as well as to this list: Forms() keeps it, so
    // the main window is entry 0 and the About box entry 5.
    QCOMPARE(made, QStringList({"TForm1", "TBreakForm", "TSettingForm", "TMemoForm", "TOutputForm", "TAboutBox"}));
    QCOMPARE(testApplication().Forms().value(0), Form1);
    QCOMPARE(testApplication().Forms().value(5), AboutBox);
    QVERIFY(BreakForm && SettingForm && MemoForm && OutputForm);
    QCOMPARE(Form1->windowTitle(), QString("Respito"));
    QVERIFY(!Form1->isVisible());
    // The Output Options dialog read the Setup dialog's settings, made before it.
    QCOMPARE(OutputForm->findChild<QLineEdit*>("Edit1")->text(), QString::fromStdString(home->appDir + "output.txt"));
  }

  void periodTimerTakesTheDelayFromTheSettings_data() {
    QTest::addColumn<int>("delay");
    QTest::addColumn<int>("interval");
    QTest::addColumn<bool>("running");
    // Minutes times 60000 give the interval: 30 * 60000 = 1800000 milliseconds.
    QTest::newRow("30 minutes") << 30 << 1800000 << true;
    QTest::newRow("1 minute, the designed interval") << 1 << 60000 << true;
    // Stored by hand: 0 ends no period, 2000 keeps its meaning; beyond the
    // timer's int milliseconds, the longest period it holds.
    QTest::newRow("0 stops the timer") << 0 << 0 << false;
    QTest::newRow("2000 minutes") << 2000 << 120000000 << true;
    // 35791 * 60000 = 2147460000 still fits an int, whose limit is 2147483647; one minute more
    // would be 2147520000 and overflow it.
    QTest::newRow("35792 is taken as 35791") << 35792 << 35791 * 60000 << true;
  }
  void periodTimerTakesTheDelayFromTheSettings() {
    QFETCH(int, delay);
    QFETCH(int, interval);
    QFETCH(bool, running);
    // A dword is written as eight hex digits: 30 becomes 0000001e and 35792 becomes 00008bd0.
    writeSettings("\"Delay\"=dword:" + QString::number(delay, 16).rightJustified(8, '0').toStdString() +
                  "\n\"AutoRun\"=dword:00000001\n");
    startForms();
    QCOMPARE(Form1->Timer1->Interval(), interval);
    QCOMPARE(Form1->Timer1->isActive(), running);
  }

  void aDamagedSettingStopsTheStartNamingTheValue() {
    // The quotes make "30" a string value where a dword is expected, so reading it throws even
    // though the text looks like a number.
    writeSettings("\"Delay\"=\"30\"\n\"AutoRun\"=dword:00000001\n");
    try {
      startForms();
      // Reached when nothing was thrown. After the throw that is expected, cleanup still runs, so
      // tearDown has to manage with forms that were made in part or not at all.
      QFAIL("the forms were made");
    } catch (const ERegistryException& error) {
      QCOMPARE(QString::fromStdString(error.Message), QString("Invalid data type for 'Delay'"));
    }
  }

  void aRecordFileThatCannotBeReadStopsTheStartAndStaysAsItIs() {
    // A folder stands where the record file should be, so the file can neither be read nor
    // created. The file inside it shows afterwards that the failed start removed nothing.
    QVERIFY(MakeFolders(recordFile()));
    WriteFileBytes(recordFile() + "/kept", "memo");
    try {
      startForms();
      QFAIL("the forms were made");
    } catch (const EFCreateError& error) {
      QCOMPARE(QString::fromStdString(error.Message), QString::fromStdString("Cannot create file " + recordFile()));
    }
    QCOMPARE(ReadFileBytes(recordFile() + "/kept"), AnsiString("memo"));
  }

  void closingAsksAndNoKeepsTheProgram() {
    startForms();
    Form1->show();
    // One answer for one question: the queue is empty again when the second close asks, so that
    // one needs its own IDYES.
    answers << IDNO;
    Form1->close();
    QVERIFY(Form1->isVisible());
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, QString("Do you really want to close the application"));
    QCOMPARE(shown[0].caption, QString("Close Application"));
    QCOMPARE(shown[0].flags, MB_ICONQUESTION | MB_YESNO);
    answers << IDYES;
    Form1->close();
    QVERIFY(!Form1->isVisible());
  }

  void exitClosesWithoutAQuestion_data() {
    QTest::addColumn<QString>("item");
    QTest::newRow("main menu") << "Exit1";
    QTest::newRow("tray menu") << "Exit2";
  }
  void exitClosesWithoutAQuestion() {
    QFETCH(QString, item);
    startForms();
    Form1->show();
    // The entry is looked up by its object name, so a renamed action gives null and a crash here
    // rather than a failed check.
    Form1->findChild<QAction*>(item)->trigger();
    QVERIFY(!Form1->isVisible());
    // Nothing was typed, so there is nothing to save and no reason for a box of any kind.
    QVERIFY(shown.isEmpty());
  }

  // Typed into 08:00, then out by every way there is: the memo is saved.
  // The close box answered No saves it too: staying is no reason to keep
  // what was typed unsaved.
  void everyWayOutSavesTheSlotBeingTyped_data() {
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("staying");
    QTest::newRow("File > Exit") << "Exit1" << false;
    QTest::newRow("tray menu Exit") << "Exit2" << false;
    QTest::newRow("Ctrl+Q") << "Ctrl+Q" << false;
    QTest::newRow("close box, Yes") << "close" << false;
    QTest::newRow("close box, No") << "close" << true;
  }
  void everyWayOutSavesTheSlotBeingTyped() {
    QFETCH(QString, way);
    QFETCH(bool, staying);
    startForms();
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    // The editor is left open on purpose: the memo is typed but not committed when the way out is
    // taken.
    typeIntoTheGrid(1, "second memo");
    if (way == "Ctrl+Q") {
      QTest::keyClick(Form1, Qt::Key_Q, Qt::ControlModifier);
    } else if (way == "close") {
      // The answer is put in before close(), which asks its question before it returns.
      answers << (staying ? IDNO : IDYES);
      Form1->close();
    } else {
      Form1->findChild<QAction*>(way)->trigger();
    }
    QCOMPARE(Form1->isVisible(), staying);
    // Compared for staying as well as for leaving, and with the whole file, so a memo written
    // twice or into another slot would show too.
    QCOMPARE(recordBytes(), keyOf(2026, 12, 15, 8) + "\x03second memo\x03");
  }

  // The end of the session comes as a signal: the slot being typed is saved
  // without a question, and the window closes.
  void aSignalToEndSavesTheSlotBeingTyped_data() {
    // Skipping in the data function skips the test as a whole, before any row of it is made.
    RESPITO_LINUX_ONLY("the end of the session comes as a signal on Linux");
    QTest::addColumn<QString>("name");
    for (const char* name : {"SIGTERM", "SIGHUP", "SIGINT"}) QTest::newRow(name) << QString(name);
  }
  void aSignalToEndSavesTheSlotBeingTyped() {
    QFETCH(QString, name);
    startForms();
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    // A test run in the background starts with SIGINT ignored, which the
    // program leaves so.
    quitOnSignalsAsTheProgramDoes();
    // Typed after the window has the focus and left uncommitted, so that the signal alone can have
    // brought the memo into the file.
    typeIntoTheGrid(1, "second memo");
    raiseSignal(name);
    // Waited for instead of checked at once, as the program acts on the signal while its event
    // loop runs.
    QTRY_VERIFY(!Form1->isVisible());
    QVERIFY(shown.isEmpty());
    QCOMPARE(recordBytes(), keyOf(2026, 12, 15, 8) + "\x03second memo\x03");
  }

  // The message names the file the user knows, after the words of the run
  // time, then why it cannot be written, and through a link the file it
  // leads to.
  void aRecordFileThatCannotBeWrittenIsNamedWithTheReason_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("read-only") << "read-only" << "the file is read-only";
    // %1 is filled with the path of the real file once the test knows its home.
    QTest::newRow("read-only through a link") << "link" << "the file is read-only (the link leads to %1)";
  }
  void aRecordFileThatCannotBeWrittenIsNamedWithTheReason() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    // In the link row the real file lies in another folder and recordFile() is a link to it; in
    // the other row both are the same path.
    const AnsiString target = kind == "link" ? home->root + "/synced/record.txt" : recordFile();
    MakeFolders(ExtractFilePath(target));
    WriteFileBytes(target, "");
    // Mode 0444 lets everyone read and nobody write, so the start succeeds and the first save
    // fails.
    QVERIFY(::chmod(target.c_str(), 0444) == 0);
    if (kind == "link" && !makeLink(target, recordFile())) {
      // On Linux a link that cannot be made is a failure of the test; on Windows it takes an
      // administrator, so there the row is skipped.
      QVERIFY2(!OnLinux(), "the link cannot be made");
      QSKIP("links need an administrator on Windows");
    }
    startForms();
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    typeIntoTheGrid(1, "not lost");
    answers << IDNO;
    Form1->Exit1->trigger();
    QVERIFY(Form1->isVisible());
    QCOMPARE(shown.size(), 1);
    // The path after "Cannot create file" is the one from the settings, also through a link; the
    // link's target appears in the reason alone. The row without a %1 keeps its reason unchanged,
    // as Qt's arg() does no more than warn.
    QCOMPARE(shown[0].text, "The memo of 08:00 could not be saved: " +
                                QString::fromStdString("Cannot create file " + recordFile() + ": ") +
                                reason.arg(QString::fromStdString(target)) + ". Quit anyway?");
    QCOMPARE(ReadFileBytes(target), AnsiString());
    // Staying keeps the typed text in its slot, so the user can save it once the file can be
    // written.
    QCOMPARE(grid()->Cell(1, 1), QString("not lost"));
  }

  void aSaveThatFailsOnTheWayOutKeepsTheProgramOpen() {
    startForms();
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    typeIntoTheGrid(1, "not lost");
    // A regular file stands where a folder is needed, so every path under it fails for any user,
    // whatever the permissions.
    WriteFileBytes(home->root + "/blocker", "x");
    // Turned to the bad path after the start, which would otherwise already have stopped at it.
    MemoForm->Memos->Setting->DaybookFile = home->root + "/blocker/record.txt";
    answers << IDNO;
    Form1->Exit1->trigger();
    QVERIFY(Form1->isVisible());
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, "The memo of 08:00 could not be saved: " +
                                QString::fromStdString("Cannot create file " + home->root + "/blocker/record.txt: ") +
                                notAFolderReason() + ". Quit anyway?");
    QCOMPARE(shown[0].flags, MB_ICONQUESTION | MB_YESNO);
    MemoForm->Memos->Setting->DaybookFile = recordFile();
    // With the path put right, the same command saves the text still held in the grid and closes.
    // No answer is queued, since no question should come.
    Form1->Exit1->trigger();
    QVERIFY(!Form1->isVisible());
    QCOMPARE(recordBytes(), keyOf(2026, 12, 15, 8) + "\x03not lost\x03");
  }

  // A record file that cannot be written never keeps the program from
  // ending: Exit and the close box ask once, the end of the session asks
  // nothing; the memo waits in a file of its own, and the next start, with
  // a record file that can be written, offers it back.
  void aFailedSaveNeverTrapsQuitting_data() {
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("asked");
    QTest::newRow("File > Exit") << "Exit1" << true;
    QTest::newRow("tray menu Exit") << "Exit2" << true;
    QTest::newRow("close box") << "close" << true;
    if (OnLinux()) QTest::newRow("end of the session") << "SIGTERM" << false;
  }
  void aFailedSaveNeverTrapsQuitting() {
    QFETCH(QString, way);
    QFETCH(bool, asked);
    // The file is empty and readable, so the program starts as usual and it is saving that fails.
    WriteFileBytes(recordFile(), "");
    QVERIFY(::chmod(recordFile().c_str(), 0444) == 0);
    startForms();
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    // Installed for this row alone, since the other ways out need no handlers.
    if (way == "SIGTERM") quitOnSignalsAsTheProgramDoes();
    typeIntoTheGrid(1, "not lost");
    // Enter saves, which fails and says why.
    QTest::keyClick(editor(), Qt::Key_Return);
    QTRY_COMPARE(shown.size(), 1);
    QString reason = shown[0].text;
    QVERIFY2(reason.startsWith(QString::fromStdString("Cannot create file " + recordFile())), qPrintable(reason));
    // Takes off the closing full stop, so that the reason can stand inside the later question,
    // which puts its own ". Quit anyway?" after it.
    reason.chop(1);
    // The box from pressing Enter is forgotten here, so that what is counted below comes from
    // quitting.
    shown.clear();
    // The end of the session asks nothing and leaves this answer in the queue. The offer at the
    // next start then takes it, and it is the Yes wanted there too.
    answers << IDYES;
    if (way == "close") {
      Form1->close();
    } else if (way == "SIGTERM") {
      raiseSignal(way);
    } else {
      Form1->findChild<QAction*>(way)->trigger();
    }
    QTRY_VERIFY(!Form1->isVisible());
    if (asked) {
      QCOMPARE(shown.size(), 1);
      QCOMPARE(shown[0].text, "The memo of 08:00 could not be saved: " + reason + ". Quit anyway?");
      QCOMPARE(shown[0].flags, MB_ICONQUESTION | MB_YESNO);
    } else {
      QVERIFY(shown.isEmpty());
    }
    // Nothing reached the record file; the memo must be in the file for unsaved memos instead,
    // with its slot and its text.
    QCOMPARE(recordBytes(), AnsiString());
    QVERIFY(FileExists(UnsavedMemos::FileName()));
    const std::vector<UnsavedMemo> kept = UnsavedMemos::Kept();
    QCOMPARE(kept.size(), std::size_t(1));
    QCOMPARE(DateTimeToStr(kept[0].slot), keyOf(2026, 12, 15, 8));
    QCOMPARE(kept[0].text, AnsiString("not lost"));

    // Ends the first run within this process while the home stays, so that the second startForms
    // finds the files as a new start of the program would.
    DestroyFormsAndSession(testApplication());
    QVERIFY(::chmod(recordFile().c_str(), 0644) == 0);
    shown.clear();
    answers << IDYES;
    startForms();
    Form1->show();
    // Waited for, as the offer comes after the window is shown and not during startForms.
    QTRY_COMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, QString("The memo of %1 08:00 could not be saved when Respito last ended. Put it back "
                                    "into its slot?\n\nnot lost")
                                .arg(QString::fromStdString(DateToStr(EncodeDate(2026, 12, 15)))));
    QTRY_COMPARE(recordBytes(), keyOf(2026, 12, 15, 8) + "\x03not lost\x03");
    QCOMPARE(grid()->Cell(1, 1), QString("not lost"));
    // The kept file goes once the memo is back in its slot; otherwise each later start would offer
    // it again.
    QVERIFY(!FileExists(UnsavedMemos::FileName()));
  }

  // What the next start does with a memo kept at the last end: asked only
  // when the record file can take it; Yes saves it into its slot; the kept
  // memo goes once answered, and stays while it cannot be put back.
  void theNextStartOffersAKeptMemoBack_data() {
    // writable and answer are what the test sets up; the other three are what must follow. In the
    // read-only row the queued Yes is not used, because nothing is asked.
    QTest::addColumn<bool>("writable");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("stillKept");
    QTest::newRow("writable, Yes") << true << IDYES << true << true << false;
    QTest::newRow("writable, No") << true << IDNO << true << false << false;
    QTest::newRow("still read-only") << false << IDYES << false << false << true;
  }
  void theNextStartOffersAKeptMemoBack() {
    QFETCH(bool, writable);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, saved);
    QFETCH(bool, stillKept);
    // A memo already in the file, which has to stay byte for byte the same whatever happens to the
    // kept one.
    const AnsiString before = keyOf(2026, 12, 15, 9) + "\x03other memo\x03";
    WriteFileBytes(recordFile(), before);
    if (!writable) QVERIFY(::chmod(recordFile().c_str(), 0444) == 0);
    // Two lines and a slot of the day before, so that the line break and the date both have to
    // survive being kept and put back.
    QVERIFY(UnsavedMemos::Keep({EncodeDate(2026, 12, 14) + EncodeTime(17, 0, 0, 0), "kept\r\nover two lines"}));
    answers << answer;
    startForms();
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    // The offer comes once the window shows.
    QCoreApplication::processEvents();
    QCOMPARE(shown.size(), asked ? 1 : 0);
    // The later slot stands first in the file, so the memo of the 14th follows that of the 15th
    // although it was saved after it.
    QCOMPARE(recordBytes(), saved ? keyOf(2026, 12, 15, 9) + "\x03other memo\x03" + keyOf(2026, 12, 14, 17) +
                                        "\x03kept\r\nover two lines\x03"
                                  : before);
    QCOMPARE(UnsavedMemos::Kept().size(), std::size_t(stillKept ? 1 : 0));
  }

  void theCloseQuestionHasYesAsItsDefault() {
    startForms();
    Form1->show();
    // Takes away the fixture's answerer, so that a real QMessageBox opens and its default button
    // can be looked at.
    SetMessageBoxAnswerer(nullptr);
    QString defaultButton;
    // Queued before close(), which does not return while the box is open; the box's own event loop
    // runs this.
    QTimer::singleShot(0, [&defaultButton] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      QVERIFY(box != nullptr);
      defaultButton = box->defaultButton()->text();
      // Ends the box. Without the click close() would not return and the test would hang.
      box->button(QMessageBox::No)->click();
    });
    Form1->close();
    QCOMPARE(defaultButton, QString("&Yes"));
    QVERIFY(Form1->isVisible());
  }

  void windowsHaveOnlyTheButtonsTheyNeed() {
    startForms();
    QVERIFY(Form1->windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(Form1->windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!(Form1->windowFlags() & Qt::WindowMaximizeButtonHint));
    for (QWidget* dialog : QList<QWidget*>{SettingForm, OutputForm, AboutBox}) {
      // Shown in turn and hidden again, so that each dialog is looked at as it stands on the
      // screen; show() is not modal and returns at once.
      dialog->show();
      // One size: no window manager offers to maximise or resize it.
      QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
      dialog->hide();
      QVERIFY2(dialog->windowFlags() & Qt::WindowCloseButtonHint, dialog->metaObject()->className());
      QVERIFY2(!(dialog->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)),
               dialog->metaObject()->className());
    }
  }

  // Wine's fonts, or a large system font, are taller than the ones the sheet
  // was drawn for: the calendar's last week must still show, above the grid.
  void aTallerFontCutsNoWeekOffTheCalendar_data() {
    // 0 leaves the application's font as it is; any other number is a point size.
    QTest::addColumn<int>("points");
    QTest::newRow("as drawn") << 0;
    QTest::newRow("taller") << 14;
  }
  void aTallerFontCutsNoWeekOffTheCalendar() {
    QFETCH(int, points);
    const QFont before = QApplication::font();
    QFont font = before;
    if (points > 0) font.setPointSize(points);
    // Set before the forms are made, because their layout is worked out from the font at that
    // moment.
    QApplication::setFont(font);
    startForms();
    // Put back at once, before the first check, so that a failing check cannot leave the larger
    // font to the tests that follow.
    QApplication::setFont(before);
    QCalendarWidget* calendar = Form1->MonthCalendar1;
    // The three checks follow the sheet downwards: the calendar has the height it asks for, the
    // grid begins below it, and the window reaches to the grid's end. A taller calendar must push
    // the rest down, not cover it.
    QVERIFY(calendar->height() >= calendar->sizeHint().height());
    QVERIFY(Form1->StringGrid1->y() >= calendar->y() + calendar->height());
    QVERIFY(Form1->centralWidget()->height() >= Form1->StringGrid1->y() + Form1->StringGrid1->height());
  }

  void shortcutsStandBesideTheMnemonics_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QKeySequence>("keys");
    QTest::newRow("Exit") << "Exit1" << QKeySequence(Qt::CTRL | Qt::Key_Q);
    QTest::newRow("Output Memos") << "Output1" << QKeySequence(Qt::CTRL | Qt::Key_E);
    QTest::newRow("Setup") << "Setup1" << QKeySequence(Qt::CTRL | Qt::Key_Comma);
    QTest::newRow("Contents") << "Contents1" << QKeySequence(Qt::Key_F1);
    QTest::newRow("Add Memo for This Hour") << "AddMemo1" << QKeySequence(Qt::CTRL | Qt::Key_N);
  }
  void shortcutsStandBesideTheMnemonics() {
    QFETCH(QString, action);
    QFETCH(QKeySequence, keys);
    startForms();
    QCOMPARE(Form1->findChild<QAction*>(action)->shortcut(), keys);
  }

  // The memo editor opens on the present hour's slot of today, with its memo;
  // the sheet shows that slot, a night hour in the night view of its evening.
  void addMemoForThisHourOpensThePresentSlot_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<TDateTime>("now");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("night");
    QTest::addColumn<QDate>("sheet");
    // Row 0 is 07:00 in the day view and 19:00 in the night view. So 10:00 is row 3, 21:00 is row
    // 2, 02:00 is 26 - 19 = row 7 and 06:00 is 30 - 19 = row 11.
    QTest::addColumn<int>("row");
    QTest::addColumn<QDate>("editorDate");
    QTest::addColumn<QTime>("editorTime");
    const TDateTime morning = EncodeDate(2026, 12, 15);
    const TDateTime nextMorning = EncodeDate(2026, 12, 16);
    QTest::newRow("day hour, from the File menu") << "AddMemo1" << morning + EncodeTime(10, 30, 0, 0) << "Team meeting"
                                                  << false << QDate(2026, 12, 15) << 3 << QDate(2026, 12, 15)
                                                  << QTime(10, 0);
    QTest::newRow("the first minute of the day view") << "AddMemo2" << morning + EncodeTime(7, 0, 0, 0) << ""
                                                      << false << QDate(2026, 12, 15) << 0 << QDate(2026, 12, 15)
                                                      << QTime(7, 0);
    QTest::newRow("evening, from the tray") << "AddMemo2" << morning + EncodeTime(21, 59, 59, 0) << "Call home"
                                            << true << QDate(2026, 12, 15) << 2 << QDate(2026, 12, 15) << QTime(21, 0);
    // Two dates differ here: the sheet stays on the 15th, whose night view holds the hour, while
    // the editor and the stored memo carry the 16th.
    QTest::newRow("small hours belong to the evening before")
        << "AddMemo1" << nextMorning + EncodeTime(2, 45, 0, 0) << "Deploy" << true << QDate(2026, 12, 15) << 7
        << QDate(2026, 12, 16) << QTime(2, 0);
    QTest::newRow("the last hour of the night view") << "AddMemo1" << nextMorning + EncodeTime(6, 5, 0, 0) << ""
                                                     << true << QDate(2026, 12, 15) << 11 << QDate(2026, 12, 16)
                                                     << QTime(6, 0);
  }
  void addMemoForThisHourOpensThePresentSlot() {
    QFETCH(QString, action);
    QFETCH(TDateTime, now);
    QFETCH(QString, stored);
    QFETCH(bool, night);
    QFETCH(QDate, sheet);
    QFETCH(int, row);
    QFETCH(QDate, editorDate);
    QFETCH(QTime, editorTime);
    // Comes before the forms are made, so that they start at the row's time.
    TempHome::SetFixedNow(now);
    startForms();
    // The whole part of a TDateTime is the day, so floor gives its midnight: 16 December 02:45
    // becomes 00:00, and the editor's hour makes it 02:00.
    const TDateTime slot = std::floor(now) + EncodeTime(editorTime.hour(), 0, 0, 0);
    if (!stored.isEmpty()) {
      MemoForm->Memos->SetMemo(slot, FromQString(stored));
      MemoForm->Memos->SaveToDisk();
    }
    Form1->show();
    bool open = false;
    QDate date;
    QTime time;
    QString memo;
    // The editor opens modally, so this runs inside its event loop. It copies the values out and
    // closes the editor; they are compared afterwards, as a check failing in here would return
    // before the click and leave the editor open.
    QTimer::singleShot(0, MemoForm, [&] {
      open = MemoForm->isVisible();
      date = MemoForm->DateTimePicker1->date();
      time = MemoForm->DateTimePicker2->time();
      memo = MemoForm->Memo1->toPlainText();
      // The added words show that Button1 stores what is in the editor now, and that the sheet
      // takes it up without being asked.
      MemoForm->Memo1->setPlainText(memo + " (seen)");
      MemoForm->Button1->click();
    });
    Form1->findChild<QAction*>(action)->trigger();
    QVERIFY(open);
    QCOMPARE(date, editorDate);
    QCOMPARE(time, editorTime);
    QCOMPARE(memo, stored);
    QCOMPARE(Form1->NightView(), night);
    QCOMPARE(Form1->DateTimePicker1->date(), sheet);
    QCOMPARE(Form1->StringGrid1->Row(), row);
    QCOMPARE(Form1->StringGrid1->Cell(1, row), stored + " (seen)");
    // Find gives null where a slot has no memo, so the pointer is checked before it is read.
    const CTimeText* saved = MemoForm->Memos->Find(slot);
    QVERIFY(saved != nullptr);
    QCOMPARE(ToQString(saved->Text), stored + " (seen)");
  }

  void pauseBreakMarksStayInStep() {
    startForms();
    QVERIFY(!Form1->PauseBreak1->isChecked() && !Form1->PauseBreak2->isChecked());
    // Switched on from one menu and off from the other, then on again from that one: each entry
    // must follow the other in both directions.
    Form1->PauseBreak1->trigger();
    QVERIFY(Form1->PauseBreak1->isChecked());
    QVERIFY(Form1->PauseBreak2->isChecked());
    Form1->PauseBreak2->trigger();
    QVERIFY(!Form1->PauseBreak1->isChecked());
    QVERIFY(!Form1->PauseBreak2->isChecked());
    Form1->PauseBreak2->trigger();
    QVERIFY(Form1->PauseBreak1->isChecked() && Form1->PauseBreak2->isChecked());
  }

  void menusHoldEveryCommand() {
    startForms();
    QStringList file, help, popup;
    // What the menus show: the line of a timed pause is hidden without one.
    for (QAction* a : Form1->findChild<QMenu*>("File1")->actions())
      if (a->isVisible()) file << (a->isSeparator() ? "-" : a->text());
    for (QAction* a : Form1->findChild<QMenu*>("Help1")->actions()) help << a->text();
    for (QAction* a : Form1->PopupMenu1->actions())
      if (a->isVisible()) popup << (a->isSeparator() ? "-" : a->text());
    QCOMPARE(file, QStringList({"&Pause Break", "Pause for", "Postpone Break", "&Output Memos", "&Find Memos…",
                                "&Add Memo for This Hour…", "Break Statis&tics…", "&Setup", "-", "E&xit"}));
    QCOMPARE(help, QStringList({"&Contents", "&Search for Help On...", "&Website of Respito", "&About Respito"}));
    QCOMPARE(popup, QStringList({"&Restore", "-", "&Pause Break", "Pause for", "Postpone Break", "&Output Memos",
                                 "&Add Memo for This Hour…", "&Setup", "-", "&Exit"}));
    QCOMPARE(Form1->TrayIcon1->toolTip(), QString("Respito"));
    QVERIFY(!Form1->Output1->icon().isNull());
    QVERIFY(Form1->PauseBreak2->icon().isNull());
  }

  // The manual comes with the program and needs no web browser.
  void contentsShowTheManual() {
    startForms();
    Form1->Contents1->trigger();
    QVERIFY(Form1->HelpForm->isVisible());
    const QString text = Form1->HelpForm->Manual->toPlainText();
    // Headings of the manual's chapters, looked for in the plain text so that the markup between
    // words does not matter.
    for (const char* part : {"The day sheet", "The night view", "Breaks", "Away from the desk", "Export",
                             "Files and folders"})
      QVERIFY2(text.contains(part), part);
    QVERIFY(shown.isEmpty());
  }

  // The manual speaks of the system it was built for: its folders, where
  // the settings live, how the program is installed and what tells it of
  // time away; nothing of the other system's.
  void theManualNamesItsOwnSystemsPlaces_data() {
    QTest::addColumn<bool>("german");
    QTest::addColumn<QStringList>("named");
    QTest::addColumn<QStringList>("notNamed");
    // Each system's rows list its own places as named and the other's as notNamed. Terms that are
    // translated, such as "X server" and "X-Server", are added for each language; paths are the
    // same in both.
    if (OnLinux()) {
      const QStringList linux = {"~/.local/share/respito/", "~/.config/respito/registry.reg",
                                 "~/.config/autostart/Daybook.desktop", "X11", "Wayland"};
      const QStringList windows = {"HKEY_CURRENT_USER", "%LOCALAPPDATA%"};
      QTest::newRow("en") << false << (linux + QStringList{"X server"}) << (windows + QStringList{"Start menu"});
      QTest::newRow("de") << true << (linux + QStringList{"X-Server"}) << (windows + QStringList{"Startmenü"});
    } else {
      const QStringList windows = {"HKEY_CURRENT_USER\\Software\\Varnholt\\Daybook", "%LOCALAPPDATA%\\Respito\\",
                                   "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run",
                                   "respito.exe"};
      const QStringList linux = {"~/.local", "~/.config", ".desktop", "X11", "Wayland", "GNOME"};
      QTest::newRow("en") << false << (windows + QStringList{"Start menu"}) << (linux + QStringList{"X server"});
      QTest::newRow("de") << true << (windows + QStringList{"Startmenü"}) << (linux + QStringList{"X-Server"});
    }
  }
  void theManualNamesItsOwnSystemsPlaces() {
    QFETCH(bool, german);
    QFETCH(QStringList, named);
    QFETCH(QStringList, notNamed);
    if (german) useGermanTexts();
    startForms();
    Form1->Contents1->trigger();
    const QString text = Form1->HelpForm->Manual->toPlainText();
    // Checked first, as it proves that the page was loaded in the right language. With an empty
    // page the checks for what must not be named would pass for nothing.
    QVERIFY(text.contains(german ? "Dateien und Ordner" : "Files and folders"));
    for (const QString& place : named) QVERIFY2(text.contains(place), qPrintable(place));
    for (const QString& place : notNamed) QVERIFY2(!text.contains(place), qPrintable(place));
    // The build took the marks of the systems' blocks out with the blocks.
    QFile page(Form1->HelpForm->Manual->source().toString().replace("qrc:", ":"));
    // Opened as a resource and read raw: toPlainText leaves HTML comments out, so marks that had
    // stayed in the page could not be seen there.
    QVERIFY(page.open(QIODevice::ReadOnly));
    const QByteArray source = page.readAll();
    QVERIFY(!source.contains("<!-- on ") && !source.contains("<!-- end -->"));
  }

  void searchForHelpFindsAndHighlightsTheTerm() {
    startForms();
    Form1->SearchforHelpOn1->trigger();
    THelpForm* help = Form1->HelpForm;
    QVERIFY(help->isVisible());
    // The user can type at once after choosing the entry, so the search field must have the focus.
    QCOMPARE(help->focusWidget(), help->SearchText);
    QTest::keyClicks(help->SearchText, "night view");
    // Counted from the text itself and without regard to case, so the expected number follows the
    // manual when it is rewritten.
    const int places = help->Manual->toPlainText().count("night view", Qt::CaseInsensitive);
    // The step below needs a second place to go to; with one place alone Enter could not move on.
    QVERIFY(places >= 2);
    QCOMPARE(help->Found(), places);
    QVERIFY(help->Manual->textCursor().block().text().contains("night view", Qt::CaseInsensitive));
    const int first = help->Manual->textCursor().position();
    QTest::keyClick(help->SearchText, Qt::Key_Return);
    // The cursor must have moved forward, to the next place and not back to the one just shown.
    QVERIFY(help->Manual->textCursor().position() > first);
    help->SearchText->clear();
    // An empty search counts as nothing found, not as a match at every position.
    QCOMPARE(help->Found(), 0);
    QTest::keyClicks(help->SearchText, "no such words here");
    QCOMPARE(help->Found(), 0);
  }

  void helpEntries() {
    startForms();
    Form1->WebSiteOfRespito1->trigger();
    QCOMPARE(shown.size(), 1);
    // No browser is started: the address arrives in shown as if it were a message, under the
    // caption "browser".
    QCOMPARE(shown[0].caption, QString("browser"));
    QCOMPARE(shown[0].text, WebSiteAddress());
  }

  // Where xdg-open exists, Qt would take its start for success; what it
  // found is in its exit code.
  void websiteWithoutABrowserSaysSo_data() {
    // -1 makes no xdg-open at all; any other number is the exit code of the one the test writes.
    QTest::addColumn<int>("opener");
    QTest::addColumn<bool>("told");
    RESPITO_LINUX_ONLY("Windows opens the page with ShellExecuteW, which the end-to-end test under Wine tries");
    QTest::newRow("no xdg-open and no browser") << -1 << true;
    QTest::newRow("xdg-open finds no browser") << 3 << true;
    QTest::newRow("xdg-open opens the page") << 0 << false;
  }
  void websiteWithoutABrowserSaysSo() {
    QFETCH(int, opener);
    QFETCH(bool, told);
    startForms();
    // Takes away the opener that records addresses, so that the program's own way of finding a
    // browser is tried.
    SetWebPageOpener(nullptr);
    const QString bin = QString::fromStdString(home->root) + "/bin", asked = bin + "/asked";
    QVERIFY(QDir().mkpath(bin));
    if (opener >= 0) {
      QFile script(bin + "/xdg-open");
      QVERIFY(script.open(QIODevice::WriteOnly));
      // The script notes the address it was given and ends with the row's exit code, which is how
      // xdg-open tells whether it found a browser.
      script.write(QString("#!/bin/sh\necho \"$1\" >'%1'\nexit %2\n").arg(asked).arg(opener).toUtf8());
      script.close();
      script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    }
    const QByteArray saved[3] = {qgetenv("PATH"), qgetenv("BROWSER"), qgetenv("DEFAULT_BROWSER")};
    // PATH holds the test's folder alone, so no browser or xdg-open of the machine can be found.
    // The two variables are cleared because Qt would try them as well. The script still runs, as
    // it names /bin/sh in full and echo is built into the shell.
    qputenv("PATH", bin.toUtf8());
    qunsetenv("BROWSER");
    qunsetenv("DEFAULT_BROWSER");
    Form1->WebSiteOfRespito1->trigger();
    // The environment is put back before the first check, so that a failing one leaves the later
    // tests a usable PATH. Variables that were empty or unset stay unset.
    qputenv("PATH", saved[0]);
    for (const auto& [name, value] : {std::pair{"BROWSER", saved[1]}, std::pair{"DEFAULT_BROWSER", saved[2]}})
      if (!value.isEmpty()) qputenv(name, value);
    // The exit code is known when the process has ended, so its going is awaited before the
    // messages are counted.
    QTRY_VERIFY(QCoreApplication::instance()->findChildren<QProcess*>().isEmpty());
    if (opener >= 0) {
      QFile address(asked);
      QVERIFY(address.open(QIODevice::ReadOnly));
      // echo ends the line, hence the line break after the address.
      QCOMPARE(QString::fromUtf8(address.readAll()), WebSiteAddress() + "\n");
    }
    QCOMPARE(shown.size(), told ? 1 : 0);
    if (told) {
      QCOMPARE(shown[0].text, "No web browser could be started to open " + WebSiteAddress() + ".");
      QCOMPARE(shown[0].caption, QString("Respito"));
    }
  }

  // Any button on the tray icon brings the form the user left to the front
  // and opens the menu at the pointer; the menu of the context button is
  // opened by Qt or by the tray host.
  void aPressOnTheTrayIconBringsTheActiveFormForward_data() {
    QTest::addColumn<int>("reason");
    QTest::addColumn<QString>("form");
    QTest::addColumn<bool>("menu");
    QTest::newRow("left, main window") << int(QSystemTrayIcon::Trigger) << "main window" << true;
    QTest::newRow("middle, main window") << int(QSystemTrayIcon::MiddleClick) << "main window" << true;
    QTest::newRow("left, Setup") << int(QSystemTrayIcon::Trigger) << "Setup" << true;
    QTest::newRow("middle, Setup") << int(QSystemTrayIcon::MiddleClick) << "Setup" << true;
    // For the context button the column is false because the program does not open that menu
    // itself; whether one is open is not checked.
    QTest::newRow("right, Setup") << int(QSystemTrayIcon::Context) << "Setup" << false;
    QTest::newRow("middle, Output Options") << int(QSystemTrayIcon::MiddleClick) << "Output Options" << true;
    QTest::newRow("middle, memo editor") << int(QSystemTrayIcon::MiddleClick) << "memo editor" << true;
  }
  void aPressOnTheTrayIconBringsTheActiveFormForward() {
    QFETCH(int, reason);
    QFETCH(QString, form);
    QFETCH(bool, menu);
    startForms();
    Form1->show();
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    // Null stands for the main window, which is no dialog and is not run modally.
    QDialog* dialog = form == "Setup"            ? static_cast<QDialog*>(SettingForm)
                      : form == "Output Options" ? static_cast<QDialog*>(OutputForm)
                      : form == "memo editor"    ? static_cast<QDialog*>(MemoForm)
                                                 : nullptr;
    QWidget* expected = dialog != nullptr ? static_cast<QWidget*>(dialog) : Form1;
    bool done = false;
    // A check that fails in here leaves this function alone. done then stays false, and the check
    // at the end of the test reports it.
    const auto press = [&] {
      QVERIFY(QTest::qWaitForWindowActive(expected));
      // Another window takes the focus, one that a modal dialog lets have it.
      QWindow other;
      // Made a child window of the expected form: a modal dialog blocks the application's other
      // windows, but not those that belong to it.
      other.setTransientParent(expected->windowHandle());
      other.resize(40, 40);
      other.show();
      other.requestActivate();
      QTRY_VERIFY(!expected->isActiveWindow());
      // Emitted by hand in place of a press, since the tests cannot click into a desktop's
      // notification area.
      emit Form1->TrayIcon1->activated(QSystemTrayIcon::ActivationReason(reason));
      QTRY_VERIFY(expected->isActiveWindow());
      // Opening is waited for, as the menu need not be there yet when the signal returns; it is
      // then hidden so that it does not keep the input to itself.
      if (menu) QTRY_VERIFY(Form1->PopupMenu1->isVisible());
      Form1->PopupMenu1->hide();
      done = true;
    };
    if (dialog == nullptr) {
      press();
    } else {
      QTimer::singleShot(0, dialog, [&] {
        press();
        // Ends exec() below. Without it the dialog would stay open and the test would not come to
        // its end.
        dialog->reject();
      });
      dialog->exec();
    }
    QVERIFY(done);
  }

  // Offscreen there is no notification area: minimising must leave the window
  // where the taskbar can bring it back.
  void withoutATrayMinimisingHidesNothing() {
    startForms();
    Form1->show();
    // What the test rests on: with a notification area the window may hide when minimised, and the
    // checks below would mean something else.
    QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
    Form1->showMinimized();
    // Gives the change of the window's state time to be handled, since a window hidden in answer
    // to it would be hidden in the event loop.
    QTest::qWait(50);
    QVERIFY(Form1->isVisible());
    Form1->Restore1->trigger();
    QVERIFY(!Form1->isMinimized());
  }

  void anExceptionInAHandlerIsShownAndTheProgramGoesOn() {
    startForms();
    Form1->show();
    // A slot typed into whose save fails stops the pick the calendar starts.
    Form1->Sheet().SetLastRow(0);
    // Put into the cell without an editor. Together with the last row set to 0 it makes the sheet
    // take row 0 as the slot being left, with a text that still has to be saved.
    Form1->StringGrid1->SetCell(1, 0, "Pending");
    const AnsiString blocked = home->root + "/blocker/record.txt";
    WriteFileBytes(home->root + "/blocker", "a regular file, so no folder");
    const AnsiString ownFile = MemoForm->Memos->Setting->DaybookFile;
    MemoForm->Memos->Setting->DaybookFile = blocked;
    QCalendarWidget* calendar = Form1->MonthCalendar1;
    // Qt's internal name for the table of days inside QCalendarWidget. A Qt that names it
    // differently fails at the check, not at the key press.
    QWidget* days = calendar->findChild<QWidget*>("qt_calendar_calendarview");
    QVERIFY(days);
    days->setFocus();
    QTest::keyClick(days, Qt::Key_Right);
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].text.startsWith(QString::fromStdString("Cannot create file " + blocked)), qPrintable(shown[0].text));
    QCOMPARE(shown[0].caption, QString("Respito"));
    QCOMPARE(shown[0].flags, MB_OK | MB_ICONERROR);
    // The pick was given up before the sheet changed its day, so the unsaved text is still beside
    // the day it belongs to.
    QCOMPARE(Form1->DateTimePicker1->date(), QDate(2026, 12, 15));
    MemoForm->Memos->Setting->DaybookFile = ownFile;
    MemoForm->Memos->SetMemo(EncodeDate(2026, 12, 17) + EncodeTime(7, 0, 0, 0), "still here");
    // The calendar's own selection had moved to the 16th with the first key although the sheet
    // stayed on the 15th. This key therefore reaches the 17th, whose 07:00 memo shows in row 0.
    QTest::keyClick(days, Qt::Key_Right);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(Form1->StringGrid1->Cell(1, 0), QString("still here"));
  }

  void onWaylandTheX11PlatformIsPreferred_data() {
    // The first three columns are the environment before the call, an empty value meaning that the
    // variable is unset; platform is what QT_QPA_PLATFORM must hold afterwards.
    QTest::addColumn<QByteArray>("wayland");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("chosen");
    QTest::addColumn<QByteArray>("platform");
    // Qt tries the platforms in this list from left to right, so Wayland remains as the way out
    // when X11 cannot be used.
    QTest::newRow("Wayland with XWayland") << QByteArray("wayland-0") << QByteArray(":0") << QByteArray() << QByteArray("xcb;wayland");
    QTest::newRow("Wayland without XWayland") << QByteArray("wayland-0") << QByteArray() << QByteArray() << QByteArray();
    QTest::newRow("the user's choice") << QByteArray("wayland-0") << QByteArray(":0") << QByteArray("wayland") << QByteArray("wayland");
    QTest::newRow("X11") << QByteArray() << QByteArray(":0") << QByteArray() << QByteArray();
  }
  void onWaylandTheX11PlatformIsPreferred() {
    QFETCH(QByteArray, wayland);
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, chosen);
    QFETCH(QByteArray, platform);
    const QByteArray saved[3] = {qgetenv("WAYLAND_DISPLAY"), qgetenv("DISPLAY"), qgetenv("QT_QPA_PLATFORM")};
    // Unsets for an empty value, because a variable set to nothing is still set and could be taken
    // for a choice.
    auto set = [](const char* name, const QByteArray& value) {
      if (value.isEmpty())
        qunsetenv(name);
      else
        qputenv(name, value);
    };
    set("WAYLAND_DISPLAY", wayland);
    set("DISPLAY", display);
    set("QT_QPA_PLATFORM", chosen);
    PreferX11OnWayland();
    // Read before the old values are put back and compared after that, so that a failure does not
    // carry this row's environment into other tests.
    const QByteArray result = qgetenv("QT_QPA_PLATFORM");
    set("WAYLAND_DISPLAY", saved[0]);
    set("DISPLAY", saved[1]);
    set("QT_QPA_PLATFORM", saved[2]);
    QCOMPARE(result, platform);
  }

  void aTimerThatSetsItsOwnIntervalRunsOn() {
    TTimer timer(60000, true, nullptr);
    const int running = timer.timerId();
    // The same interval again must not restart the timer, which an unchanged id shows; otherwise a
    // handler that sets the interval it already has would begin the period anew.
    timer.SetInterval(60000);
    QCOMPARE(timer.timerId(), running);
    // A different interval does apply at once, and the timer goes on running with it.
    timer.SetInterval(120000);
    QVERIFY(timer.isActive());
    QCOMPARE(timer.interval(), 120000);
    // An interval of 0 stops the timer instead of firing at every turn of the event loop, as a
    // plain QTimer would.
    timer.SetInterval(0);
    QVERIFY(!timer.isActive());
    timer.SetEnabled(false);
    // While disabled, the new interval is taken without starting the timer; enabling it starts it.
    timer.SetInterval(5000);
    QVERIFY(!timer.isActive());
    timer.SetEnabled(true);
    QVERIFY(timer.isActive());
  }
};

// One TApplication serves all tests of the run. It does not quit with its last window, which
// matters here because many tests close the main window and go on.
RESPITO_FORMS_TEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
