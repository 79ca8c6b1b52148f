#include <QAbstractItemView>
#include <QAccessible>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QFile>
#include <QFileSystemWatcher>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimeEdit>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>
#include <QHelpEvent>

#include <fcntl.h>
#include <unistd.h>

#include "FormsFixture.h"
#include "desktop/DaySheet.h"
#include "desktop/RecordFileWatch.h"
#include "desktop/Session.h"
#include "platform/Application.h"
#include "platform/FileStream.h"
#include "store/Cdaybook.h"
#include "ui/MainForm.h"
#include "ui/Startup.h"
#include "ui/TImage.h"
#include "ui/TStringGrid.h"
#include "ui/fMemoForm.h"

class DaySheetTest : public FormsFixture {
  Q_OBJECT

  void clearCell() {
    QTest::keyClick(grid(), Qt::Key_F2);
    QVERIFY(editor() != nullptr);
    QTest::keyClick(editor(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor(), Qt::Key_Delete);
  }

  QAbstractItemView* calendarDays() const {
    return Form1->MonthCalendar1->findChild<QAbstractItemView*>("qt_calendar_calendarview");
  }

  // A mouse click on the calendar day beside the one picked.
  void clickNextDay() {
    QAbstractItemView* days = calendarDays();
    const QModelIndex picked = days->currentIndex();
    const QModelIndex next = days->model()->index(picked.row(), picked.column() + 1);
    QTest::mouseClick(days->viewport(), Qt::LeftButton, {}, days->visualRect(next).center());
  }

  // The stored memo of a slot, or "(none)".
  static AnsiString memoAt(int day, int hour) {
    CTimeText* memo = MemoForm->Memos->Find(EncodeDate(2026, 12, day) + EncodeTime(hour, 0, 0, 0));
    return memo != nullptr ? memo->Text : AnsiString("(none)");
  }

  void storeMemo(int day, int hour, const AnsiString& text) {
    MemoForm->Memos->SetMemo(EncodeDate(2026, 12, day) + EncodeTime(hour, 0, 0, 0), text);
    MemoForm->Memos->SaveToDisk();
  }

  // The record file as another program leaves it: its 10:00 memo, and at
  // 08:00 the given memo or none.
  AnsiString theirFile(const AnsiString& at8) const {
    return keyOf(2026, 12, 15, 10) + "\x03their other memo\x03" +
           (at8.empty() ? AnsiString() : keyOf(2026, 12, 15, 8) + "\x03" + at8 + "\x03");
  }

  // Another program writes the record file as a sync tool does: a new file
  // renamed over the old one. "none" writes nothing.
  void changeOutside(const QString& change) {
    if (change == "none") return;
    const AnsiString bytes = theirFile(change == "replaced" ? "theirs" : "");
    WriteFileBytes(recordFile() + ".sync", bytes);
    QVERIFY(RenameOver(recordFile() + ".sync", recordFile()));
  }

  QFileSystemWatcher* watcher() const { return CurrentSession().RecordWatch().findChild<QFileSystemWatcher*>(); }

  // Events as "16 05:15 Deploy" or "15 all Holiday", for the days of
  // December 2026, as a calendar would give them.
  static DaySheet::PeerSource sourceOf(const QStringList& events) {
    return [events](const QDate& day) {
      std::vector<PeerEvent> found;
      for (const QString& event : events) {
        const QStringList parts = event.split(' ');
        if (QDate(2026, 12, parts[0].toInt()) != day) continue;
        found.push_back({parts[1] == "all" ? QTime() : QTime::fromString(parts[1], "HH:mm"), parts.mid(2).join(' ')});
      }
      return found;
    };
  }
  QString plainTipOf(int row) const {
    QTextDocument tip;
    tip.setHtml(grid()->item(row, 1)->data(Qt::ToolTipRole).toString());
    return tip.toPlainText();
  }

 private slots:
  void init() {
    setUpHome();
    startForms();
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
  }
  void cleanup() { tearDown(); }

  // Others' events: in the tooltip of the slot of their hour, below a memo
  // the slot has, and all of the day's in the line below the grid.
  void othersEventsShowInTheirSlotsAndTheLineBelow_data() {
    QTest::addColumn<bool>("night");
    QTest::addColumn<QStringList>("calendar");
    QTest::addColumn<QStringList>("subscribed");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<QString>("line");
    QTest::newRow("half past nine, a holiday")
        << false << QStringList{"15 09:30 Stand-up", "15 all Holiday"} << QStringList{} << 2 << "09:30 Stand-up"
        << "Also today: 09:30 Stand-up, All day: Holiday";
    QTest::newRow("below the slot's memo") << false << QStringList{"15 08:45 Review"} << QStringList{} << 1
                                           << "Call back Mr Rossi\nabout the invoice\n08:45 Review"
                                           << "Also today: 08:45 Review";
    QTest::newRow("two sources by time") << false << QStringList{"15 10:45 Wrap-up", "15 all Holiday"}
                                         << QStringList{"15 10:00 Board", "15 all Fair"} << 3
                                         << "10:00 Board\n10:45 Wrap-up"
                                         << "Also today: 10:00 Board, 10:45 Wrap-up, All day: Holiday, All day: Fair";
    QTest::newRow("another day's are not shown")
        << false << QStringList{"14 09:30 Stand-up", "16 all Holiday"} << QStringList{} << 2 << ""
        << "";
    QTest::newRow("the night's small hours are the next day's")
        << true << QStringList{"16 05:15 Deploy", "15 05:15 Too early"} << QStringList{} << 10 << "05:15 Deploy"
        << "Also today: 05:15 Too early";
    QTest::newRow("the night view, the evening")
        << true << QStringList{"15 20:30 Dinner"} << QStringList{} << 1 << "20:30 Dinner"
        << "Also today: 20:30 Dinner";
    QTest::newRow("nothing") << false << QStringList{} << QStringList{} << 2 << ""
                             << "";
  }
  void othersEventsShowInTheirSlotsAndTheLineBelow() {
    QFETCH(bool, night);
    QFETCH(QStringList, calendar);
    QFETCH(QStringList, subscribed);
    QFETCH(int, row);
    QFETCH(QString, tip);
    QFETCH(QString, line);
    storeMemo(15, 8, "Call back Mr Rossi\r\nabout the invoice");
    const int height = Form1->height();
    Form1->MonthCalendar1->setSelectedDate(QDate(2026, 12, 15));
    if (night) QTest::mouseClick(Form1->Image4, Qt::LeftButton);
    QCOMPARE(Form1->NightView(), night);
    CurrentSession().Sheet().AddPeerSource(sourceOf(calendar));
    CurrentSession().Sheet().AddPeerSource(sourceOf(subscribed));
    Form1->ShowDay(EncodeDate(2026, 12, 15));
    QCOMPARE(plainTipOf(row), tip);
    for (int other = 0; other < 12; ++other) {
      if (other == row) continue;
      const QString expected = !night && other == 1 ? "Call back Mr Rossi\nabout the invoice" : "";
      QCOMPARE(plainTipOf(other), expected);
    }
    QCOMPARE(Form1->AlsoToday->accessibleName(), line);
    QCOMPARE(Form1->AlsoToday->isVisible(), !line.isEmpty());
    if (line.isEmpty()) {
      QCOMPARE(Form1->height(), height);
      return;
    }
    QVERIFY(Form1->height() > height);
    // Below the grid, inside the window, above the status bar.
    const QRect shown(Form1->AlsoToday->mapTo(Form1, QPoint(0, 0)), Form1->AlsoToday->size());
    QVERIFY(shown.top() >= Form1->StringGrid1->mapTo(Form1, QPoint(0, Form1->StringGrid1->height())).y());
    QVERIFY(shown.bottom() < Form1->StatusBar1->mapTo(Form1, QPoint(0, 0)).y());
    if (fontsMeasureText() && Form1->AlsoToday->text() == line)
      QVERIFY(Form1->AlsoToday->fontMetrics().horizontalAdvance(line) <= Form1->AlsoToday->width());
    // A line too long for the window ends in "…"; its tooltip has them all.
    if (Form1->AlsoToday->text() != line) {
      QVERIFY(Form1->AlsoToday->text().endsWith(QChar(0x2026)));
      QVERIFY(!Form1->AlsoToday->toolTip().isEmpty());
    }
  }

  // New copies of a calendar show at once; a day without events takes the
  // line and the room it took away again.
  void theLineFollowsTheEventsAndGoesWithThem() {
    const int height = Form1->height();
    auto events = std::make_shared<std::vector<PeerEvent>>();
    CurrentSession().Sheet().AddPeerSource(
        [events](const QDate& day) { return day == QDate(2026, 12, 15) ? *events : std::vector<PeerEvent>{}; });
    Form1->MonthCalendar1->setSelectedDate(QDate(2026, 12, 15));
    QVERIFY(!Form1->AlsoToday->isVisible());
    events->push_back({QTime(9, 30), "Stand-up"});
    CurrentSession().Sheet().TellPeerEventsChanged();
    QCOMPARE(Form1->AlsoToday->accessibleName(), QString("Also today: 09:30 Stand-up"));
    if (fontsMeasureText()) QCOMPARE(Form1->AlsoToday->text(), QString("Also today: 09:30 Stand-up"));
    QCOMPARE(plainTipOf(2), QString("09:30 Stand-up"));
    QVERIFY(Form1->height() > height);
    Form1->MonthCalendar1->setSelectedDate(QDate(2026, 12, 16));
    QVERIFY(!Form1->AlsoToday->isVisible());
    QCOMPARE(plainTipOf(2), QString());
    QCOMPARE(Form1->height(), height);
  }

  void startShowsTodayAndItsMemos() {
    tearDown();
    setUpHome();
    WriteFileBytes(recordFile(), keyOf(2026, 12, 15, 18) + "\x03" "Evening\x03" + keyOf(2026, 12, 15, 7) +
                                     "\x03" "Morning\x03" + keyOf(2026, 12, 14, 7) + "\x03Yesterday\x03");
    startForms();
    Form1->show();
    QCOMPARE(Form1->MonthCalendar1->selectedDate(), QDate(2026, 12, 15));
    QCOMPARE(Form1->DateTimePicker1->date(), QDate(2026, 12, 15));
    QCOMPARE(grid()->Cell(0, 0), QString("07:00"));
    QCOMPARE(grid()->Cell(0, 11), QString("18:00"));
    QCOMPARE(grid()->Cell(1, 0), QString("Morning"));
    QCOMPARE(grid()->Cell(1, 11), QString("Evening"));
    for (int row = 1; row < 11; ++row) QCOMPARE(grid()->Cell(1, row), QString());
    QCOMPARE(grid()->rowHeight(0), 23);
    QCOMPARE(grid()->columnWidth(0), 50);
  }

  // A sync tool replaces the file while a slot is being typed into: the rest
  // of the sheet shows the change at once, the slot keeps what is typed, and
  // its commit keeps both.
  void aChangeFromAnotherProgramShowsWithoutDisturbingTheTyping() {
    press(1);
    type("typed here");
    const AnsiString other = keyOf(2026, 12, 15, 10) + "\x03" "from the laptop\x03";
    WriteFileBytes(recordFile() + ".sync", other);
    QVERIFY(RenameOver(recordFile() + ".sync", recordFile()));
    QTRY_COMPARE_WITH_TIMEOUT(grid()->Cell(1, 3), QString("from the laptop"), 1000);
    QCOMPARE(grid()->Cell(1, 1), QString("typed here"));
    QVERIFY(editor() != nullptr);
    press(5);
    QCOMPARE(recordBytes(), other + keyOf(2026, 12, 15, 8) + "\x03" "typed here\x03");
    // A second change is seen too: the watch follows the new file.
    WriteFileBytes(recordFile(), keyOf(2026, 12, 15, 9) + "\x03" "edited in place\x03");
    QTRY_COMPARE_WITH_TIMEOUT(grid()->Cell(1, 2), QString("edited in place"), 1000);
    QCOMPARE(grid()->Cell(1, 3), QString());
  }

  // Tab into the grid and type: the slot whose editor opened is pending, as a
  // clicked one is.
  void typingWithoutAClickFirstIsKept() {
    grid()->setFocus();
    QCOMPARE(Form1->Sheet().LastRow(), -1);
    type("No click first");
    QTest::keyClick(editor(), Qt::Key_Down);
    QCOMPARE(memoAt(15, 7), AnsiString("No click first"));
  }

  void aLongMemoIsNeitherCutNorRewrittenByLookingAtIt() {
    const AnsiString memo(42000, 'x');
    storeMemo(15, 8, memo);
    Form1->ShowDay(EncodeDate(2026, 12, 15));
    const FileIdentity before = IdentityOf(recordFile());
    press(1);
    press(1);
    QTRY_VERIFY(editor() != nullptr);
    QCOMPARE(editor()->text().size(), 42000);
    press(3);
    QCOMPARE(memoAt(15, 8), memo);
    QVERIFY2(IdentityOf(recordFile()) == before, "the memo was written again");
  }

  void ctrlZBringsBackWhatTheLastCommitReplacedOrDeleted() {
    storeMemo(15, 7, "old");
    Form1->ShowDay(EncodeDate(2026, 12, 15));
    press(0);
    clearCell();
    type("new");
    press(1);
    QCOMPARE(memoAt(15, 7), AnsiString("new"));
    QTest::keyClick(grid(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(memoAt(15, 7), AnsiString("old"));
    QCOMPARE(recordBytes(), keyOf(2026, 12, 15, 7) + "\x03old\x03");
    QCOMPARE(grid()->Cell(1, 0), QString("old"));

    // Delete on a slot not being edited empties it; that too comes back.
    press(0);
    QTest::keyClick(grid(), Qt::Key_Delete);
    QCOMPARE(grid()->Cell(1, 0), QString());
    QCOMPARE(memoAt(15, 7), AnsiString("(none)"));
    QTest::keyClick(grid(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(memoAt(15, 7), AnsiString("old"));
    QCOMPARE(grid()->Cell(1, 0), QString("old"));
  }

  // A memo that another program wrote is never overwritten unasked by undo,
  // by the memo editor, by Delete or by a commit of what was typed before it
  // came. "seen": the watcher took the change in before the action (the grid
  // shows it, or the open editor's slot changed under it); otherwise the
  // action is the first to meet it.
  void aNewerMemoFromAnotherProgramIsNeverOverwrittenUnasked_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("outside");
    QTest::addColumn<bool>("seen");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("questions");
    QTest::addColumn<QString>("at8");
    // Undo: "mine" was committed over "old" at 08:00.
    QTest::newRow("undo, none") << "undo" << "none" << true << 0 << 0 << "old";
    QTest::newRow("undo, replaced") << "undo" << "replaced" << true << 0 << 0 << "theirs";
    QTest::newRow("undo, deleted") << "undo" << "deleted" << true << 0 << 0 << "";
    QTest::newRow("undo, replaced, not yet seen") << "undo" << "replaced" << false << 0 << 0 << "theirs";
    // The editor opened on "mine"; OK pressed with nothing typed.
    QTest::newRow("editor OK, none") << "editor" << "none" << true << 0 << 0 << "mine";
    QTest::newRow("editor OK, replaced") << "editor" << "replaced" << true << 0 << 0 << "theirs";
    QTest::newRow("editor OK, deleted") << "editor" << "deleted" << true << 0 << 0 << "";
    QTest::newRow("editor OK, replaced, not yet seen") << "editor" << "replaced" << false << 0 << 0 << "theirs";
    // The editor's text changed to "typed", then OK.
    QTest::newRow("editor typed, none") << "editor typed" << "none" << true << 0 << 0 << "typed";
    QTest::newRow("editor typed, replaced, No") << "editor typed" << "replaced" << true << IDNO << 1 << "theirs";
    QTest::newRow("editor typed, replaced, Yes") << "editor typed" << "replaced" << true << IDYES << 1 << "typed";
    QTest::newRow("editor typed, deleted, No") << "editor typed" << "deleted" << true << IDNO << 1 << "";
    QTest::newRow("editor typed, replaced, not yet seen, No")
        << "editor typed" << "replaced" << false << IDNO << 1 << "theirs";
    // Delete on the 08:00 cell showing "mine".
    QTest::newRow("Delete, none") << "Delete" << "none" << false << 0 << 0 << "";
    QTest::newRow("Delete, replaced, not yet seen, No") << "Delete" << "replaced" << false << IDNO << 1 << "theirs";
    QTest::newRow("Delete, replaced, not yet seen, Yes") << "Delete" << "replaced" << false << IDYES << 1 << "";
    QTest::newRow("Delete, deleted, not yet seen") << "Delete" << "deleted" << false << 0 << 0 << "";
    // The grid showed "theirs" before Delete was pressed: it is what the user deletes.
    QTest::newRow("Delete, replaced, seen") << "Delete" << "replaced" << true << 0 << 0 << "";
    // "typed" typed into 08:00 over "mine", then another slot clicked.
    QTest::newRow("grid commit, none") << "grid commit" << "none" << true << 0 << 0 << "typed";
    QTest::newRow("grid commit, replaced, No") << "grid commit" << "replaced" << true << IDNO << 1 << "theirs";
    QTest::newRow("grid commit, replaced, Yes") << "grid commit" << "replaced" << true << IDYES << 1 << "typed";
    QTest::newRow("grid commit, deleted, No") << "grid commit" << "deleted" << true << IDNO << 1 << "";
    QTest::newRow("grid commit, replaced, not yet seen, No")
        << "grid commit" << "replaced" << false << IDNO << 1 << "theirs";
    // 08:00 clicked and left as it was: nothing of it is written.
    QTest::newRow("grid commit untouched, replaced, not yet seen")
        << "grid commit untouched" << "replaced" << false << 0 << 0 << "theirs";
  }
  void aNewerMemoFromAnotherProgramIsNeverOverwrittenUnasked() {
    QFETCH(QString, action);
    QFETCH(QString, outside);
    QFETCH(bool, seen);
    QFETCH(int, answer);
    QFETCH(int, questions);
    QFETCH(QString, at8);
    // The test says when the watcher takes the change in.
    watcher()->blockSignals(true);
    const auto takeIn = [&] {
      if (seen) Form1->RecordFileChanged();
    };
    storeMemo(15, 8, action == "undo" ? "old" : "mine");
    Form1->ShowDay(EncodeDate(2026, 12, 15));
    if (answer != 0) answers << answer;

    if (action == "undo") {
      press(1);
      clearCell();
      type("mine");
      press(3);
      QCOMPARE(memoAt(15, 8), AnsiString("mine"));
      changeOutside(outside);
      takeIn();
      QTest::keyClick(grid(), Qt::Key_Z, Qt::ControlModifier);
    } else if (action.startsWith("editor")) {
      bool stayedOpen = false;
      QTimer::singleShot(0, MemoForm, [&] {
        changeOutside(outside);
        takeIn();
        if (action == "editor typed") MemoForm->Memo1->setPlainText("typed");
        QTest::mouseClick(MemoForm->Button1, Qt::LeftButton);
        stayedOpen = MemoForm->isVisible();
        if (stayedOpen) QTest::mouseClick(MemoForm->Button2, Qt::LeftButton);
      });
      doubleClick(1);
      // Only No to the question leaves the editor open, with the typed text in it.
      QCOMPARE(stayedOpen, answer == IDNO);
    } else if (action == "Delete") {
      press(1);
      changeOutside(outside);
      takeIn();
      QTest::keyClick(grid(), Qt::Key_Delete);
    } else {
      press(1);
      if (action == "grid commit") {
        clearCell();
        type("typed");
      }
      changeOutside(outside);
      takeIn();
      press(3);
    }

    const AnsiString expected8 = at8.toStdString();
    const AnsiString expected =
        outside != "none"   ? theirFile(expected8)
        : expected8.empty() ? AnsiString()
                            : keyOf(2026, 12, 15, 8) + "\x03" + expected8 + "\x03";
    QCOMPARE(QByteArray::fromStdString(recordBytes()), QByteArray::fromStdString(expected));
    // The grid shows what the file holds; an undo refused says why.
    QCOMPARE(grid()->Cell(1, 1), at8);
    if (action == "undo") QCOMPARE(Form1->StatusPanel1->text().isEmpty(), outside == "none");
    int asked = 0;
    for (const ShownMessage& message : shown) {
      QVERIFY2(message.text.startsWith("Another program has changed the memo of"), qPrintable(message.text));
      QCOMPARE(message.flags, MB_ICONQUESTION | MB_YESNO | MB_DEFBUTTON2);
      ++asked;
    }
    QCOMPARE(asked, questions);
  }

  // No to replacing another program's newer memo keeps that memo in the
  // grid, the store and the file, and the typed text is not lost: Ctrl+Z
  // puts it back into its slot, unsaved, where the memo editor shows it and
  // the slot's next commit saves it.
  void noToReplacingAChangedMemoKeepsTheTypedTextForCtrlZ_data() {
    QTest::addColumn<QString>("then");
    QTest::newRow("Ctrl+Z") << "nothing";
    QTest::newRow("Ctrl+Z, then the memo editor") << "editor";
    QTest::newRow("Ctrl+Z, then the next commit") << "commit";
  }
  void noToReplacingAChangedMemoKeepsTheTypedTextForCtrlZ() {
    QFETCH(QString, then);
    storeMemo(15, 8, "mine");
    Form1->ShowDay(EncodeDate(2026, 12, 15));
    press(1);
    clearCell();
    type("typed");
    changeOutside("replaced");
    answers << IDNO;
    press(3);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(recordBytes(), theirFile("theirs"));
    QCOMPARE(memoAt(15, 8), AnsiString("theirs"));
    QCOMPARE(grid()->Cell(1, 1), QString("theirs"));
    QVERIFY(Form1->StatusPanel1->Whole().contains("Ctrl+Z"));

    QTest::keyClick(grid(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(grid()->Cell(1, 1), QString("typed"));
    QCOMPARE(grid()->Row(), 1);
    QCOMPARE(recordBytes(), theirFile("theirs"));
    if (then == "editor") {
      QString inEditor;
      QTimer::singleShot(0, MemoForm, [&] {
        inEditor = MemoForm->Memo1->toPlainText();
        QTest::mouseClick(MemoForm->Button2, Qt::LeftButton);
      });
      doubleClick(1);
      QCOMPARE(inEditor, QString("typed"));
    }
    if (then == "commit") press(3);
    // The first press of the double-click commits too. The user has seen
    // the other memo: no second question.
    QCOMPARE(memoAt(15, 8), AnsiString(then == "nothing" ? "theirs" : "typed"));
    QCOMPARE(shown.size(), 1);
  }

  void escapeInTheEditorPutsBackTheStoredTextAndSavesNothing() {
    storeMemo(15, 7, "stored");
    Form1->ShowDay(EncodeDate(2026, 12, 15));
    const FileIdentity before = IdentityOf(recordFile());
    press(0);
    clearCell();
    type("changed");
    QTest::keyClick(editor(), Qt::Key_Escape);
    QCOMPARE(grid()->Cell(1, 0), QString("stored"));
    press(1);
    QCOMPARE(memoAt(15, 7), AnsiString("stored"));
    QVERIFY(IdentityOf(recordFile()) == before);
  }

  // The watch on the record file holds also where the folder's name is no
  // UTF-8, as names made under a Latin-1 locale are.
  void aChangeFromAnotherProgramShowsAlsoInAFolderNamedInLatin1() {
    RESPITO_LINUX_ONLY("Windows names files in UTF-16, never in bytes of a code page");
    tearDown();
    setUpHome();
    const AnsiString folder = home->root + "/\xe9t\xe9/";
    QVERIFY(MakeFolders(folder));
    InstalledHooks().ExePath = folder + "respito";
    startForms();
    Form1->show();
    const AnsiString file = folder + "record.txt";
    QCOMPARE(MemoForm->Memos->Setting->DaybookFile, file);
    WriteFileBytes(file + ".sync", keyOf(2026, 12, 15, 10) + "\x03" "from the laptop\x03");
    QVERIFY(RenameOver(file + ".sync", file));
    QTRY_COMPARE(grid()->Cell(1, 3), QString("from the laptop"));
    // Written in place after the rename: the watch follows the new file.
    const int descriptor = ::open(file.c_str(), O_WRONLY | O_TRUNC);
    QVERIFY(descriptor >= 0);
    const AnsiString edited = keyOf(2026, 12, 15, 9) + "\x03" "edited in place\x03";
    QCOMPARE(::write(descriptor, edited.data(), edited.size()), ssize_t(edited.size()));
    ::close(descriptor);
    QTRY_COMPARE(grid()->Cell(1, 2), QString("edited in place"));
    QCOMPARE(grid()->Cell(1, 3), QString());
  }

  // Tab and Shift+Tab out of the grid save what was typed, as a move to
  // another slot does.
  void leavingTheGridByTheKeyboardSavesTheSlot_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Tab") << int(Qt::Key_Tab) << int(Qt::NoModifier);
    QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier);
  }
  void leavingTheGridByTheKeyboardSavesTheSlot() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    Form1->activateWindow();
    press(2);
    type("Left by the keyboard");
    QTest::keyClick(editor(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY(QApplication::focusWidget() != grid() && !grid()->isAncestorOf(QApplication::focusWidget()));
    QCOMPARE(recordBytes(), keyOf(2026, 12, 15, 9) + "\x03Left by the keyboard\x03");
    // Coming back and leaving again writes nothing more.
    const FileIdentity before = IdentityOf(recordFile());
    grid()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(grid(), Qt::Key_Tab);
    QVERIFY(IdentityOf(recordFile()) == before);
  }

  void tabLeavesTheGridForTheNextControl() {
    press(2);
    type("Tabbed away");
    QTest::keyClick(editor(), Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget() != grid() && !grid()->isAncestorOf(QApplication::focusWidget()));
    QCOMPARE(grid()->Row(), 2);
    QCOMPARE(grid()->Cell(1, 2), QString("Tabbed away"));
    press(5);
    QCOMPARE(memoAt(15, 9), AnsiString("Tabbed away"));
  }

  // What a screen reader meets: a memo's cell says its hour too, and the
  // pictures beside the grid are buttons that Space and the press action work.
  void theSlotsAndTheViewButtonsSpeakToAScreenReader() {
    press(0);
    type("Call back Mr Rossi");
    QTest::keyClick(editor(), Qt::Key_Return);
    QAccessibleTableInterface* table = QAccessible::queryAccessibleInterface(grid())->tableInterface();
    QVERIFY(table != nullptr);
    QCOMPARE(table->cellAt(0, 1)->text(QAccessible::Name), QString("07:00, Call back Mr Rossi"));
    QCOMPARE(table->cellAt(1, 1)->text(QAccessible::Name), QString("08:00"));

    QAccessibleInterface* night = QAccessible::queryAccessibleInterface(Form1->Image4);
    QCOMPARE(night->role(), QAccessible::Button);
    QCOMPARE(night->text(QAccessible::Name), QString("Night view"));
    night->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(grid()->Cell(0, 0), QString("19:00"));
    QCOMPARE(table->cellAt(0, 1)->text(QAccessible::Name), QString("19:00"));

    // Space on the focused Day view button goes back, and the focus stays on
    // the button that takes its place.
    QAccessibleInterface* day = QAccessible::queryAccessibleInterface(Form1->Image5);
    QCOMPARE(day->role(), QAccessible::Button);
    QCOMPARE(day->text(QAccessible::Name), QString("Day view"));
    Form1->activateWindow();
    Form1->Image5->setFocus();
    QTRY_VERIFY(Form1->Image5->hasFocus());
    QTest::keyClick(Form1->Image5, Qt::Key_Space);
    QCOMPARE(grid()->Cell(0, 0), QString("07:00"));
    QVERIFY(Form1->Image4->hasFocus());
    QCOMPARE(table->cellAt(0, 1)->text(QAccessible::Name), QString("07:00, Call back Mr Rossi"));
    // The pictures that only show the view are no buttons.
    QCOMPARE(QAccessible::queryAccessibleInterface(Form1->Image2)->role(), QAccessible::Graphic);
  }

  void aCalendarClickSavesThePendingSlotOnce() {
    static int writes = 0;
    writes = 0;
    press(0);
    type("Once");
    InstalledHooks().Writes = [](int64_t requested) {
      ++writes;
      return requested;
    };
    clickNextDay();
    InstalledHooks().Writes = nullptr;
    QCOMPARE(writes, 1);
    QCOMPARE(Form1->DateTimePicker1->date(), QDate(2026, 12, 16));
    QCOMPARE(memoAt(15, 7), AnsiString("Once"));
  }

  void clickingTheDayOfAFailedPickAgainPicksIt() {
    press(2);
    type("Pending");
    WriteFileBytes(home->root + "/blocker", "x");
    MemoForm->Memos->Setting->DaybookFile = home->root + "/blocker/record.txt";
    clickNextDay();
    QCOMPARE(Form1->DateTimePicker1->date(), QDate(2026, 12, 15));
    MemoForm->Memos->Setting->DaybookFile = recordFile();
    QAbstractItemView* days = calendarDays();
    QTest::mouseClick(days->viewport(), Qt::LeftButton, {}, days->visualRect(days->currentIndex()).center());
    QCOMPARE(Form1->DateTimePicker1->date(), QDate(2026, 12, 16));
    QCOMPARE(memoAt(15, 9), AnsiString("Pending"));
  }

  // Days with memos stand out, on the days shown from the next month too, and
  // the marks follow every commit.
  void daysWithMemosAreDrawnBold() {
    const auto bold = [](QDate date) {
      return Form1->MonthCalendar1->dateTextFormat(date).fontWeight() == QFont::Bold;
    };
    storeMemo(3, 9, "Early in the month");
    MemoForm->Memos->SetMemo(EncodeDate(2027, 1, 2) + EncodeTime(8, 0, 0, 0), "Shown from January");
    MemoForm->Memos->SaveToDisk();
    Form1->MarkDaysWithMemos();
    QVERIFY(bold(QDate(2026, 12, 3)));
    QVERIFY(bold(QDate(2027, 1, 2)));
    QVERIFY(!bold(QDate(2026, 12, 15)));
    press(0);
    type("Today");
    press(1);
    QVERIFY(bold(QDate(2026, 12, 15)));
    press(0);
    QTest::keyClick(grid(), Qt::Key_Delete);
    QVERIFY(!bold(QDate(2026, 12, 15)));
    // A page of another month is marked as it is shown.
    Form1->MonthCalendar1->setCurrentPage(2027, 1);
    QVERIFY(bold(QDate(2027, 1, 2)));
    QVERIFY2(!bold(QDate(2026, 12, 3)), "the marks of the page left stay");
  }

  // A night memo marks the day whose night view shows it: 00:00 to 06:00 of
  // the 17th belong to the night of the 16th.
  void aNightMemoMarksTheEveningItsViewBelongsTo() {
    const auto bold = [](QDate date) {
      return Form1->MonthCalendar1->dateTextFormat(date).fontWeight() == QFont::Bold;
    };
    storeMemo(17, 0, "Midnight deploy");
    MemoForm->Memos->SetMemo(EncodeDate(2026, 12, 21) + EncodeTime(6, 0, 0, 0), "Early train");
    MemoForm->Memos->SetMemo(EncodeDate(2026, 12, 22) + EncodeTime(19, 0, 0, 0), "Evening call");
    MemoForm->Memos->SetMemo(EncodeDate(2026, 12, 23) + EncodeTime(7, 0, 0, 0), "Morning");
    MemoForm->Memos->SaveToDisk();
    Form1->MarkDaysWithMemos();
    QVERIFY(bold(QDate(2026, 12, 16)));
    QVERIFY2(!bold(QDate(2026, 12, 17)), "the 17th shows the memo in neither view");
    QVERIFY(bold(QDate(2026, 12, 20)));
    QVERIFY(!bold(QDate(2026, 12, 21)));
    QVERIFY(bold(QDate(2026, 12, 22)));
    QVERIFY(bold(QDate(2026, 12, 23)));
    // And the night view of the 16th is where it shows.
    Form1->MonthCalendar1->setSelectedDate(QDate(2026, 12, 16));
    QTest::mouseClick(Form1->Image4, Qt::LeftButton);
    QCOMPARE(grid()->Cell(1, 5), QString("Midnight deploy"));
  }

  // A memo wider than its column: the tooltip holds all of it, also what
  // would read as markup, and its lines.
  void theWholeMemoIsTheCellsTooltip() {
    const QString longMemo = QString("Call back <b>Mr Rossi</b> about the invoice ").repeated(6) + "& the end";
    storeMemo(15, 8, longMemo.toStdString() + "\r\nsecond line");
    Form1->ShowDay(EncodeDate(2026, 12, 15));
    QVERIFY(grid()->fontMetrics().horizontalAdvance(grid()->Cell(1, 1)) > grid()->columnWidth(1));
    const auto tipOf = [this](int row) {
      QTextDocument tip;
      tip.setHtml(grid()->item(row, 1)->data(Qt::ToolTipRole).toString());
      return tip.toPlainText();
    };
    QCOMPARE(tipOf(1), longMemo + "\nsecond line");
    QCOMPARE(grid()->item(2, 1)->data(Qt::ToolTipRole).toString(), QString());
    // What is typed shows there too.
    press(2);
    type("Typed <i>here</i>");
    QCOMPARE(tipOf(2), QString("Typed <i>here</i>"));
    // The tooltip event of the view shows it.
    QHelpEvent help(QEvent::ToolTip, cellCentre(1), grid()->viewport()->mapToGlobal(cellCentre(1)));
    QApplication::sendEvent(grid()->viewport(), &help);
    QTRY_VERIFY(QToolTip::isVisible());
    QVERIFY(QToolTip::text().contains("Mr Rossi"));
    QToolTip::hideText();
  }

  // A long memo's tooltip ends after about twenty lines with "…"; up to
  // that it is whole.
  void aLongMemosTooltipEndsAfterAboutTwentyLines_data() {
    QTest::addColumn<QString>("memo");
    QTest::addColumn<bool>("cut");
    QStringList lines;
    for (int line = 1; line <= 40; ++line) lines << QString("Line %1 of the minutes").arg(line);
    QTest::newRow("forty lines") << lines.join("\r\n") << true;
    QTest::newRow("twenty lines") << lines.mid(0, 20).join("\r\n") << false;
    QTest::newRow("one line of 5000 characters") << QString("word ").repeated(1000).trimmed() << true;
    QTest::newRow("a short memo") << QString("Call back Mr Rossi") << false;
  }
  void aLongMemosTooltipEndsAfterAboutTwentyLines() {
    QFETCH(QString, memo);
    QFETCH(bool, cut);
    storeMemo(15, 8, memo.toStdString());
    Form1->ShowDay(EncodeDate(2026, 12, 15));
    QTextDocument tip;
    tip.setHtml(grid()->item(1, 1)->data(Qt::ToolTipRole).toString());
    const QString shown = tip.toPlainText();
    const QString whole = QString(memo).replace("\r\n", "\n");
    if (!cut) {
      QCOMPARE(shown, whole);
      return;
    }
    QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown.right(40)));
    // Lines of about 80 characters, as a tooltip wraps them.
    int lines = 0;
    for (const QString& line : shown.split('\n')) lines += std::max<int>(1, (line.size() + 79) / 80);
    QVERIFY2(lines <= 20, qPrintable(QString("%1 lines").arg(lines)));
    QVERIFY(lines >= 18);
    QVERIFY(whole.startsWith(shown.chopped(1)));
  }

  void theFirstCommitOnlyRemembersTheRow() {
    WriteFileBytes(recordFile(), "untouched");
    press(2);
    QCOMPARE(Form1->Sheet().LastRow(), 2);
    QCOMPARE(recordBytes(), AnsiString("untouched"));
  }

  void labelsTakeNoPart() {
    press(3);
    press(5, 0);
    QCOMPARE(grid()->Row(), 3);
    QCOMPARE(Form1->Sheet().LastRow(), 3);
  }

  void textTypedThenLeftIsSavedUnderItsSlot() {
    press(0);
    type("Call back");
    QCOMPARE(grid()->Cell(1, 0), QString("Call back"));
    press(3);
    QCOMPARE(recordBytes(), keyOf(2026, 12, 15, 7) + "\x03" "Call back\x03");
    QCOMPARE(Form1->Sheet().LastRow(), 3);
    type("Meeting");
    QTest::keyClick(editor(), Qt::Key_Down);
    QCOMPARE(grid()->Row(), 4);
    QCOMPARE(recordBytes(), keyOf(2026, 12, 15, 10) + "\x03Meeting\x03" + keyOf(2026, 12, 15, 7) + "\x03" "Call back\x03");
  }

  // Far days keep their memos at their slots: before 1899-12-30 the day
  // counts down and the time of day is the fraction's size, and the first
  // day of all, which holds its midnight alone, cannot be picked.
  void aFarDaysMemoIsStoredAtItsSlot_data() {
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QDate>("picked");
    QTest::newRow("0001-01-01") << QDate(1, 1, 1) << QDate(1, 1, 2);
    QTest::newRow("0001-01-02") << QDate(1, 1, 2) << QDate(1, 1, 2);
    QTest::newRow("1752-09-10") << QDate(1752, 9, 10) << QDate(1752, 9, 10);
    QTest::newRow("1899-12-29") << QDate(1899, 12, 29) << QDate(1899, 12, 29);
    QTest::newRow("1899-12-30") << QDate(1899, 12, 30) << QDate(1899, 12, 30);
    QTest::newRow("1900-01-01") << QDate(1900, 1, 1) << QDate(1900, 1, 1);
    QTest::newRow("9999-12-31") << QDate(9999, 12, 31) << QDate(9999, 12, 31);
  }
  void aFarDaysMemoIsStoredAtItsSlot() {
    QFETCH(QDate, day);
    QFETCH(QDate, picked);
    Form1->MonthCalendar1->setSelectedDate(day);
    QCOMPARE(Form1->MonthCalendar1->selectedDate(), picked);
    press(9);
    type("Far");
    press(3);
    const TDateTime slot =
        ComposeDateTime(EncodeDate(picked.year(), picked.month(), picked.day()), EncodeTime(16, 0, 0, 0));
    const CTimeText* memo = MemoForm->Memos->Find(slot);
    QVERIFY2(memo != nullptr, recordBytes().c_str());
    QCOMPARE(memo->Text, AnsiString("Far"));
    QCOMPARE(MemoForm->Memos->InstantOf(*memo), slot);
    QCOMPARE(grid()->Cell(1, 9), QString("Far"));
  }

  // A commit that changes nothing writes nothing: with many memos every move
  // through the sheet would rewrite and flush the whole file.
  void leavingASlotUnchangedWritesNothing() {
    press(1);
    type("Same");
    press(2);
    QCOMPARE(recordBytes(), keyOf(2026, 12, 15, 8) + "\x03Same\x03");
    const FileIdentity before = IdentityOf(recordFile());
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    press(1);
    press(2);
    press(3);
    clickNextDay();
    QVERIFY2(IdentityOf(recordFile()) == before, "the file was written again");
  }

  void anEmptiedCellDeletesItsMemo() {
    storeMemo(15, 8, "To be removed");
    Form1->ShowDay(EncodeDate(2026, 12, 15));
    press(1);
    clearCell();
    QCOMPARE(grid()->Cell(1, 1), QString());
    press(5);
    QCOMPARE(recordBytes(), AnsiString());
    QCOMPARE(MemoForm->Memos->Count, 0);
  }

  void editingAMemoOfSeveralLinesInPlaceKeepsItsLineBreaks() {
    storeMemo(15, 8, "first line\r\nsecond line");
    Form1->ShowDay(EncodeDate(2026, 12, 15));
    press(1);
    QTest::keyClick(grid(), Qt::Key_F2);
    QVERIFY(editor() != nullptr);
    QTest::keyClick(editor(), Qt::Key_End);
    QTest::keyClicks(editor(), "!");
    press(2);
    QCOMPARE(memoAt(15, 8), AnsiString("first line\r\nsecond line!"));
  }

  // Enter saves the row once and the row stays current: typing on replaces
  // the memo just saved, as in any grid, and Ctrl+Z brings it back. The
  // arrow keys still move on.
  void enterSavesOnceAndTheRowStaysCurrent() {
    static int writes = 0;
    writes = 0;
    InstalledHooks().Writes = [](int64_t requested) {
      ++writes;
      return requested;
    };
    press(4);
    type("Lunch");
    QTest::keyClick(editor(), Qt::Key_Return);
    QTRY_VERIFY(editor() == nullptr);
    QTRY_COMPARE(writes, 1);
    QCOMPARE(recordBytes(), keyOf(2026, 12, 15, 11) + "\x03Lunch\x03");
    QCOMPARE(grid()->Row(), 4);
    QCOMPARE(Form1->Sheet().LastRow(), 4);
    type("Call Ann");
    QCOMPARE(grid()->Cell(1, 4), QString("Call Ann"));
    QTest::keyClick(editor(), Qt::Key_Return);
    QTRY_COMPARE(writes, 2);
    QCOMPARE(recordBytes(), keyOf(2026, 12, 15, 11) + "\x03" "Call Ann\x03");
    QCOMPARE(grid()->Row(), 4);
    // Enter on a slot not being typed saves nothing new and stays too.
    QTest::keyClick(grid(), Qt::Key_Return);
    QTest::qWait(0);
    QCOMPARE(grid()->Row(), 4);
    QCOMPARE(writes, 2);
    InstalledHooks().Writes = nullptr;
    QTest::keyClick(grid(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(grid()->Cell(1, 4), QString("Lunch"));
    QCOMPARE(memoAt(15, 11), AnsiString("Lunch"));
    QTest::keyClick(grid(), Qt::Key_Down);
    QCOMPARE(grid()->Row(), 5);
    QCOMPARE(Form1->Sheet().LastRow(), 5);
  }

  void aCalendarClickStoresThePendingEditUnderTheOldDay() {
    storeMemo(16, 7, "Tomorrow");
    press(0);
    type("Today");
    clickNextDay();
    QCOMPARE(Form1->MonthCalendar1->selectedDate(), QDate(2026, 12, 16));
    QCOMPARE(Form1->DateTimePicker1->date(), QDate(2026, 12, 16));
    QCOMPARE(memoAt(15, 7), AnsiString("Today"));
    QCOMPARE(grid()->Cell(1, 0), QString("Tomorrow"));
  }

  void aDayPickedWithTheKeyboardBehavesLikeAClick() {
    press(2);
    type("Before moving");
    calendarDays()->setFocus();
    QTest::keyClick(calendarDays(), Qt::Key_Down);
    QCOMPARE(Form1->DateTimePicker1->date(), QDate(2026, 12, 22));
    QCOMPARE(memoAt(15, 9),
             AnsiString("Before moving"));
    QCOMPARE(grid()->Cell(1, 2), QString());
  }

  void aDoubleClickEditsTheSlotInTheMemoEditor() {
    storeMemo(15, 9, "Nine");
    Form1->ShowDay(EncodeDate(2026, 12, 15));
    QDate date;
    QTime time;
    QString text;
    QTimer::singleShot(0, MemoForm, [&] {
      date = MemoForm->DateTimePicker1->date();
      time = MemoForm->DateTimePicker2->time();
      text = MemoForm->Memo1->toPlainText();
      MemoForm->Memo1->setPlainText("Nine, edited\nwith a second line");
      QTest::mouseClick(MemoForm->Button1, Qt::LeftButton);
    });
    doubleClick(2);
    QCOMPARE(date, QDate(2026, 12, 15));
    QCOMPARE(time, QTime(9, 0));
    QCOMPARE(text, QString("Nine"));
    QCOMPARE(grid()->Cell(1, 2), QString("Nine, edited\nwith a second line"));
    QCOMPARE(memoAt(15, 9),
             AnsiString("Nine, edited\r\nwith a second line"));

    // Cancel: the grid shows the store's text again, also over text typed before.
    press(2);
    type(" and typed");
    QTimer::singleShot(0, MemoForm, [] {
      MemoForm->Memo1->setPlainText("thrown away");
      QTest::mouseClick(MemoForm->Button2, Qt::LeftButton);
    });
    doubleClick(2, 0);
    QCOMPARE(grid()->Cell(1, 2), QString("Nine, edited\nwith a second line"));
    QCOMPARE(Form1->Sheet().LastRow(), 2);
  }

  // Ctrl+Enter opens the memo editor on the slot, from the grid or from the
  // in-place editor, with what is typed; the grid does not move on.
  void ctrlEnterOpensTheMemoEditorOnTheSlot() {
    QString text;
    int opened = 0;
    // The editor opens after the key's handling is done: answered once shown.
    QTimer watch;
    watch.setInterval(10);
    connect(&watch, &QTimer::timeout, MemoForm, [&] {
      if (!MemoForm->isVisible()) return;
      watch.stop();
      ++opened;
      text = MemoForm->Memo1->toPlainText();
      MemoForm->Memo1->setPlainText(text + "\nsecond line");
      QTest::mouseClick(MemoForm->Button1, Qt::LeftButton);
    });
    const auto answer = [&] { watch.start(); };
    press(3);
    type("Ten");
    answer();
    QTest::keyClick(editor(), Qt::Key_Return, Qt::ControlModifier);
    QTRY_COMPARE(opened, 1);
    QCOMPARE(text, QString("Ten"));
    QCOMPARE(grid()->Row(), 3);
    QCOMPARE(memoAt(15, 10), AnsiString("Ten\r\nsecond line"));

    answer();
    QTest::keyClick(grid(), Qt::Key_Enter, Qt::ControlModifier);
    QTRY_COMPARE(opened, 2);
    QCOMPARE(text, QString("Ten\nsecond line"));
    QCOMPARE(grid()->Row(), 3);
  }

  // Ctrl+Enter is an Enter too: the typed text is saved before the memo
  // editor opens on it, so that Cancel there keeps it.
  void ctrlEnterSavesTheSlotBeforeTheMemoEditorOpens_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Ctrl+Return") << int(Qt::Key_Return) << int(Qt::ControlModifier);
    QTest::newRow("Ctrl+Enter on the keypad") << int(Qt::Key_Enter) << int(Qt::ControlModifier | Qt::KeypadModifier);
    QTest::newRow("Ctrl+Shift+Return") << int(Qt::Key_Return) << int(Qt::ControlModifier | Qt::ShiftModifier);
  }
  void ctrlEnterSavesTheSlotBeforeTheMemoEditorOpens() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QString shown;
    AnsiString storedWhileOpen, fileWhileOpen;
    int opened = 0;
    QTimer watch;
    watch.setInterval(10);
    connect(&watch, &QTimer::timeout, MemoForm, [&] {
      if (!MemoForm->isVisible()) return;
      watch.stop();
      ++opened;
      shown = MemoForm->Memo1->toPlainText();
      storedWhileOpen = memoAt(15, 10);
      fileWhileOpen = recordBytes();
      MemoForm->Memo1->setPlainText("thrown away");
      QTest::mouseClick(MemoForm->Button2, Qt::LeftButton);
    });
    press(3);
    type("Ten");
    watch.start();
    QTest::keyClick(editor(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTRY_COMPARE(opened, 1);
    QTRY_VERIFY(!MemoForm->isVisible());
    QCOMPARE(shown, QString("Ten"));
    QCOMPARE(storedWhileOpen, AnsiString("Ten"));
    QCOMPARE(fileWhileOpen, keyOf(2026, 12, 15, 10) + "\x03Ten\x03");
    QCOMPARE(memoAt(15, 10), AnsiString("Ten"));
    QCOMPARE(recordBytes(), keyOf(2026, 12, 15, 10) + "\x03Ten\x03");
    QCOMPARE(grid()->Cell(1, 3), QString("Ten"));
    QCOMPARE(grid()->Row(), 3);
  }

  void theNightViewAndBack() {
    press(0);
    type("Day memo");
    QTest::mouseClick(Form1->Image4, Qt::LeftButton);
    QCOMPARE(memoAt(15, 7), AnsiString("Day memo"));
    QVERIFY(Form1->NightView());
    QCOMPARE(grid()->Cell(0, 0), QString("19:00"));
    QCOMPARE(grid()->Cell(0, 6), QString("01:00"));
    QCOMPARE(QString(Form1->TimeLabels[11]), QString("06:00"));
    QVERIFY(Form1->Image3->isVisible() && Form1->Image5->isVisible());
    QVERIFY(!Form1->Image2->isVisible() && !Form1->Image4->isVisible());
    QVERIFY(grid()->palette().color(QPalette::Base) != QPalette().color(QPalette::Base));

    storeMemo(15, 20, "Evening shift");
    storeMemo(16, 2, "Small hours");
    Form1->ShowDay(EncodeDate(2026, 12, 15));
    QCOMPARE(grid()->Cell(1, 1), QString("Evening shift"));
    QCOMPARE(grid()->Cell(1, 7), QString("Small hours"));

    press(6);
    type("After midnight");
    QTest::mouseClick(Form1->Image5, Qt::LeftButton);
    QCOMPARE(memoAt(16, 1),
             AnsiString("After midnight"));
    QVERIFY(!Form1->NightView());
    QCOMPARE(grid()->Cell(0, 0), QString("07:00"));
    QCOMPARE(grid()->Cell(1, 0), QString("Day memo"));
    QVERIFY(Form1->Image2->isVisible() && Form1->Image4->isVisible());
    QVERIFY(!Form1->Image3->isVisible() && !Form1->Image5->isVisible());
    QCOMPARE(Form1->Image5->y(), Form1->Image2->y());
    QCOMPARE(Form1->Image3->y(), Form1->Image4->y());
  }

  void aCommitThatFailsShowsItsErrorAndKeepsTheRow() {
    press(0);
    type("Kept on screen");
    WriteFileBytes(home->root + "/blocker", "x");
    MemoForm->Memos->Setting->DaybookFile = home->root + "/blocker/record.txt";
    press(2);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text,
             QString::fromStdString("Cannot create file " + home->root + "/blocker/record.txt: ") + notAFolderReason() + ".");
    QCOMPARE(Form1->Sheet().LastRow(), 0);
    QCOMPARE(grid()->Cell(1, 0), QString("Kept on screen"));
    MemoForm->Memos->Setting->DaybookFile = recordFile();
    press(2);
    QCOMPARE(recordBytes(), keyOf(2026, 12, 15, 7) + "\x03Kept on screen\x03");
    QCOMPARE(Form1->Sheet().LastRow(), 2);
  }

  void afterAPickThatFailedTheGridStillShowsTheDayItsCommitsWriteTo() {
    storeMemo(15, 9, "Nine on the 15th");
    storeMemo(16, 9, "Nine on the 16th");
    Form1->ShowDay(EncodeDate(2026, 12, 15));
    press(2);
    type("Pending");
    WriteFileBytes(home->root + "/blocker", "x");
    MemoForm->Memos->Setting->DaybookFile = home->root + "/blocker/record.txt";
    clickNextDay();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(Form1->MonthCalendar1->selectedDate(), QDate(2026, 12, 16));
    QCOMPARE(Form1->DateTimePicker1->date(), QDate(2026, 12, 15));
    MemoForm->Memos->Setting->DaybookFile = recordFile();
    QTimer::singleShot(0, MemoForm, [] { QTest::mouseClick(MemoForm->Button2, Qt::LeftButton); });
    doubleClick(2);
    QCOMPARE(grid()->Cell(1, 2), QString("Pending"));
    QCOMPARE(memoAt(15, 9), AnsiString("Pending"));
  }

  // The slot labels are the sheet's own "07:00" in every locale; the keys of
  // a new file are the locale's. A memo stored, one typed and saved, both shown again after
  // a new start.
  void everyLocaleFillsTypesSavesAndReadsBack_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("key");
    RESPITO_LINUX_ONLY("glibc's locales; Windows' regional formats are tested in the core's Windows tests");
    QTest::newRow("C") << "C" << "12/15/26 07:00:00";
    QTest::newRow("en_US") << "en_US.UTF-8" << "12/15/2026 07:00:00 AM";
    QTest::newRow("en_GB") << "en_GB.UTF-8" << "15/12/26 07:00:00";
    QTest::newRow("de_DE") << "de_DE.UTF-8" << "15.12.2026 07:00:00";
    QTest::newRow("fi_FI, %H.%M.%S") << "fi_FI.UTF-8" << "15.12.2026 07.00.00";
    // "%d. %b %Y" names the month and "kl. %H.%M %z" has no seconds and a
    // zone, none of which a key can carry: the built-in formats stand in.
    QTest::newRow("nb_NO, kl. %H.%M %z") << "nb_NO.UTF-8" << "12/15/26 7:00:00 am";
  }
  void everyLocaleFillsTypesSavesAndReadsBack() {
    QFETCH(QString, locale);
    QFETCH(QString, key);
    const QByteArray name = locale.toUtf8();
    if (locale != "C" && !QFile::exists(QString(RESPITO_LOCALE_DIR "/") + locale))
      QSKIP(qPrintable(locale + " not built (make locales)"));
    qputenv("LOCPATH", RESPITO_LOCALE_DIR);
    FormatSettings = FormatSettingsFromLocale(name.constData());
    qunsetenv("LOCPATH");
    // Started anew under the locale: a file with no memos takes its format.
    DestroyFormsAndSession(testApplication());
    startForms();
    Form1->show();
    storeMemo(15, 9, "Stored before");
    storeMemo(15, 14, "Team meeting");
    Form1->ShowDay(EncodeDate(2026, 12, 15));
    QCOMPARE(shown.size(), 0);
    QCOMPARE(grid()->Cell(1, 2), QString("Stored before"));
    // The break notice looks the day's slots up as the sheet does (at 10:30).
    QCOMPARE(Form1->MemoForTheNotice(), QString("Next: 14:00 Team meeting"));
    press(0);
    type("Typed");
    press(1);
    QCOMPARE(shown.size(), 0);
    const AnsiString bytes = recordBytes();
    QVERIFY2(bytes.find(key.toStdString() + "\x03Typed\x03") != AnsiString::npos, bytes.c_str());
    QCOMPARE(memoAt(15, 7), AnsiString("Typed"));
    // The memo editor reads the slot the same way.
    QTimer::singleShot(0, MemoForm, [] { QTest::mouseClick(MemoForm->Button2, Qt::LeftButton); });
    doubleClick(2);
    QCOMPARE(MemoForm->DateTimePicker2->time(), QTime(9, 0));
    DestroyFormsAndSession(testApplication());
    startForms();
    Form1->show();
    Form1->ShowDay(EncodeDate(2026, 12, 15));
    QCOMPARE(shown.size(), 0);
    QCOMPARE(grid()->Cell(1, 0), QString("Typed"));
    QCOMPARE(grid()->Cell(1, 2), QString("Stored before"));
  }

  // A change of the regional formats while running changes no key: the
  // file keeps the format its keys are written in, so the memos stay in
  // their slots, and the slot being typed is saved under the file's format.
  void aChangeOfTheRegionalFormatsKeepsTheFilesKeys() {
    RESPITO_LINUX_ONLY("glibc's locales; a change of Windows' formats comes as the same event");
    if (!QFile::exists(RESPITO_LOCALE_DIR "/fi_FI.UTF-8")) QSKIP("fi_FI not built (make locales)");
    storeMemo(15, 9, "Before the change");
    const AnsiString before = recordBytes();
    Form1->ShowDay(EncodeDate(2026, 12, 15));
    press(5);
    type("Pending");
    const QByteArray lcAll = qgetenv("LC_ALL");
    qunsetenv("LC_ALL");
    qputenv("LOCPATH", RESPITO_LOCALE_DIR);
    qputenv("LC_TIME", "fi_FI.UTF-8");
    QEvent change(QEvent::LocaleChange);
    QApplication::sendEvent(Form1, &change);
    qunsetenv("LC_TIME");
    if (!lcAll.isNull()) qputenv("LC_ALL", lcAll);
    qunsetenv("LOCPATH");
    QCOMPARE(FormatSettings.TimeSeparator, '.');
    QCOMPARE(grid()->Cell(1, 2), QString("Before the change"));
    QCOMPARE(grid()->Cell(1, 5), QString("Pending"));
    press(6);
    QCOMPARE(shown.size(), 0);
    QCOMPARE(recordBytes(), "15/12/2026 12:00:00\x03Pending\x03" + before);
  }
};

RESPITO_FORMS_TEST_MAIN(DaySheetTest)
#include "DaySheetTest.moc"
