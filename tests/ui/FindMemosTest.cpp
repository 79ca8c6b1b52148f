// Find Memos: every word, ignoring case and accents, newest first; a chosen
// memo is shown in the day sheet, night slots in the night view.
#include <QAction>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>

#include "FormsFixture.h"
#include "store/Cdaybook.h"
#include "ui/MainForm.h"
#include "ui/TStringGrid.h"
#include "ui/fFindForm.h"
#include "ui/fMemoForm.h"

class FindMemosTest : public FormsFixture {
  Q_OBJECT

  static void store(int month, int day, int hour, const AnsiString& text) {
    // The date and the time of day add up to one date-time value, which is the slot the text is
    // stored under.
    MemoForm->Memos->SetMemo(EncodeDate(2026, month, day) + EncodeTime(hour, 0, 0, 0), text);
  }

  // Reads the list from top to bottom, so comparing the result checks the order as well as the
  // texts.
  QStringList rows() const {
    QStringList shown;
    for (int row = 0; row < Form1->FindForm->Results->count(); ++row) shown << Form1->FindForm->Results->item(row)->text();
    return shown;
  }

  // Clearing first keeps a second search in the same test from being appended to the words of the
  // one before.
  void find(const QString& typed) {
    Form1->FindForm->SearchText->clear();
    QTest::keyClicks(Form1->FindForm->SearchText, typed);
  }

 private slots:
  void init() {
    // Rows write dates as the locale does.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    setUpHome();
    startForms();
    Form1->show();
    store(12, 1, 9, "Caf\xC3\xA9 with Ann");
    store(12, 10, 14, "Call the CAFE about the party");
    store(11, 3, 8, "Dentist");
    store(12, 14, 2, "Night shift handover, cafe closed");
    MemoForm->Memos->SaveToDisk();
    Form1->Find1->trigger();
  }
  void cleanup() {
    tearDown();
    QLocale::setDefault(QLocale::system());
  }

  void theWindowOpensWithTheFocusInTheSearchField() {
    QCOMPARE(Form1->FindForm->windowTitle(), QString("Find Memos"));
    QVERIFY(Form1->FindForm->isVisible());
    QCOMPARE(Form1->FindForm->focusWidget(), Form1->FindForm->SearchText);
    QCOMPARE(Form1->Find1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    QCOMPARE(Form1->Find1->text(), QString("&Find Memos…"));
  }

  void everyWordMustOccurIgnoringCaseAndAccents_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("accent typed without") << "cafe"
                                          << QStringList({"Mon 14/12/2026 02:00   Night shift handover, cafe closed",
                                                          "Thu 10/12/2026 14:00   Call the CAFE about the party",
                                                          "Tue 01/12/2026 09:00   Caf\u00e9 with Ann"});
    QTest::newRow("two words") << "CAFÉ ann" << QStringList({"Tue 01/12/2026 09:00   Caf\u00e9 with Ann"});
    QTest::newRow("a word nowhere") << "cafe dentist" << QStringList({"No memos found"});
    QTest::newRow("nothing typed") << "  " << QStringList();
  }
  void everyWordMustOccurIgnoringCaseAndAccents() {
    QFETCH(QString, typed);
    QFETCH(QStringList, found);
    find(typed);
    QCOMPARE(rows(), found);
  }

  // A memo at 00:00 has the date alone as its key: its row writes the time
  // out, so that its memo starts where every other row's does.
  void aMemoAtMidnightIsAlignedWithTheOthers() {
    store(12, 17, 0, "Midnight deploy");
    store(12, 17, 9, "Morning deploy");
    find("deploy");
    QCOMPARE(rows(), QStringList({"Thu 17/12/2026 09:00   Morning deploy", "Thu 17/12/2026 00:00   Midnight deploy"}));
    QTest::keyClick(Form1->FindForm->SearchText, Qt::Key_Down);
    QTest::keyClick(Form1->FindForm->Results, Qt::Key_Down);
    QTest::keyClick(Form1->FindForm->Results, Qt::Key_Return);
    QVERIFY(Form1->NightView());
    QCOMPARE(Form1->DateTimePicker1->date(), QDate(2026, 12, 16));
    QCOMPARE(Form1->StringGrid1->Row(), 5);
  }

  void theListFollowsTheStore() {
    find("dentist");
    QCOMPARE(rows().size(), 1);
    // This memo is added while the find window is already open, so the second search must see the
    // store as it is now, not as it was when the window opened.
    store(12, 15, 10, "Dentist again");
    find("dentist");
    QCOMPARE(rows().size(), 2);
  }

  void enterShowsTheMemoInTheDaySheet() {
    find("party");
    QTest::keyClick(Form1->FindForm->SearchText, Qt::Key_Return);
    QCOMPARE(Form1->DateTimePicker1->date(), QDate(2026, 12, 10));
    QCOMPARE(Form1->MonthCalendar1->selectedDate(), QDate(2026, 12, 10));
    QCOMPARE(Form1->StringGrid1->Row(), 7);
    QCOMPARE(Form1->StringGrid1->Cell(1, 7), QString("Call the CAFE about the party"));
    // The window stands no longer over the memo it found.
    QVERIFY(!Form1->FindForm->isVisible());
    Form1->Find1->trigger();
    QVERIFY(Form1->FindForm->isVisible());
    QCOMPARE(Form1->FindForm->SearchText->selectedText(), QString("party"));
  }

  // The row's date: the locale's short date with its weekday and the whole
  // year, and the hour as the day sheet writes it, whatever the key holds.
  void rowsShowTheLocalesDateWithItsWeekdayAndTheHour_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("row");
    QTest::newRow("British") << QLocale(QLocale::English, QLocale::UnitedKingdom) << "Wed 16/12/2026 07:00   Stand-up";
    QTest::newRow("American") << QLocale(QLocale::English, QLocale::UnitedStates) << "Wed 12/16/2026 07:00   Stand-up";
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << "Mi. 16.12.2026 07:00   Stand-up";
  }
  void rowsShowTheLocalesDateWithItsWeekdayAndTheHour() {
    QFETCH(QLocale, locale);
    QFETCH(QString, row);
    store(12, 16, 7, "Stand-up");
    QLocale::setDefault(locale);
    find("stand");
    QCOMPARE(rows(), QStringList({row}));
    QCOMPARE(
        TFindForm::RowOf("16/12/26 07:00:00", EncodeDate(2026, 12, 16) + EncodeTime(7, 0, 0, 0), "Stand-up", locale),
        row);
  }

  // Words that no memo holds say so; the line is no memo to choose.
  void noMemoFoundSaysSo() {
    find("zebra");
    QCOMPARE(rows(), QStringList({"No memos found"}));
    QCOMPARE(Form1->FindForm->Results->item(0)->flags(), Qt::NoItemFlags);
    const QDate before = Form1->DateTimePicker1->date();
    QTest::keyClick(Form1->FindForm->SearchText, Qt::Key_Return);
    QVERIFY(Form1->FindForm->isVisible());
    QCOMPARE(Form1->DateTimePicker1->date(), before);
    find("  ");
    QCOMPARE(rows(), QStringList());
  }

  // 02:00 on the 14th is in the night view of the 13th.
  void aNightMemoOpensTheNightView() {
    find("handover");
    QTest::keyClick(Form1->FindForm->SearchText, Qt::Key_Down);
    QCOMPARE(Form1->FindForm->Results->currentRow(), 0);
    QTest::keyClick(Form1->FindForm->Results, Qt::Key_Return);
    QVERIFY(Form1->NightView());
    QCOMPARE(Form1->DateTimePicker1->date(), QDate(2026, 12, 13));
    QCOMPARE(Form1->StringGrid1->Cell(0, 7), QString("02:00"));
    QCOMPARE(Form1->StringGrid1->Row(), 7);
    QCOMPARE(Form1->StringGrid1->Cell(1, 7), QString("Night shift handover, cafe closed"));
  }

  void thePendingSlotIsSavedBeforeTheDayChanges() {
    // setCurrentCell takes the row first and SetCell the column first, so both lines mean row 3,
    // column 1: the 10:00 slot of 15 December, the day the forms open on.
    Form1->StringGrid1->setCurrentCell(3, 1);
    Form1->StringGrid1->SetCell(1, 3, "typed before finding");
    find("dentist");
    QTest::keyClick(Form1->FindForm->SearchText, Qt::Key_Return);
    QCOMPARE(Form1->DateTimePicker1->date(), QDate(2026, 11, 3));
    // The date picker has already moved to November, so the text can only be found here if it was
    // stored under the day it was typed on.
    CTimeText* saved = MemoForm->Memos->Find(EncodeDate(2026, 12, 15) + EncodeTime(10, 0, 0, 0));
    QVERIFY(saved != nullptr);
    QCOMPARE(saved->Text, AnsiString("typed before finding"));
  }

  void escapeClosesTheWindow() {
    QTest::keyClick(Form1->FindForm->SearchText, Qt::Key_Escape);
    QVERIFY(!Form1->FindForm->isVisible());
  }

  // The file's own format reads the ISO keys; the rows show them as the
  // locale writes dates. A key that reads in no format stands as it is and
  // has no day to show.
  void memosOfAnotherDateFormatShowAsTheLocaleWritesThem() {
    tearDown();
    setUpHome();
    WriteFileBytes(recordFile(), "2026-12-16 09:00\x03" "Budget review\x03" "2026-12-14 10:00\x03" "Budget draft\x03"
                                 "sometime soon\x03" "Budget party\x03");
    startForms();
    Form1->Find1->trigger();
    find("budget");
    QCOMPARE(rows(), QStringList({"Wed 16/12/2026 09:00   Budget review", "Mon 14/12/2026 10:00   Budget draft",
                                  "sometime soon   Budget party"}));
    QTest::keyClick(Form1->FindForm->SearchText, Qt::Key_Down);
    QTest::keyClick(Form1->FindForm->Results, Qt::Key_Down);
    QTest::keyClick(Form1->FindForm->Results, Qt::Key_Down);
    QTest::keyClick(Form1->FindForm->Results, Qt::Key_Return);
    QVERIFY(Form1->FindForm->isVisible());
    Form1->FindForm->Results->setCurrentRow(1);
    QTest::keyClick(Form1->FindForm->Results, Qt::Key_Return);
    QCOMPARE(Form1->DateTimePicker1->date(), QDate(2026, 12, 14));
    QCOMPARE(Form1->StringGrid1->Cell(1, 3), QString("Budget draft"));
  }
};

RESPITO_FORMS_TEST_MAIN(FindMemosTest)
#include "FindMemosTest.moc"
