/*
 * Drives the memo dialog with key presses, button clicks and direct calls, then checks its
 * widgets, the memos held in memory and the raw bytes of the record file. The saving tests fill in
 * a day, an hour and a text, save, and compare the file with a key, byte 3, the text and byte 3
 * again. Where the dialog has to run modally, the actions are queued before exec, which blocks
 * until it closes. QTest runs init and cleanup around every test function and every data row.
 */
#include <QDateEdit>
#include <QPlainTextEdit>
#include <QApplication>
#include <QPushButton>
#include <QTimeEdit>
#include <QTimer>

#include "FormsFixture.h"
#include "store/Cdaybook.h"
#include "ui/MainForm.h"
#include "ui/TStringGrid.h"
#include "ui/fMemoForm.h"

class MemoEditorTest : public FormsFixture {
  Q_OBJECT

  void fill(int day, int hour, const QString& text) {
    MemoForm->DateTimePicker1->setDate(QDate(2026, 12, day));
    // The hour is padded to two digits, so 7 becomes "07:00".
    MemoForm->SetTime(StrToDateTime(QString("%1:00").arg(hour, 2, 10, QChar('0')).toStdString()));
    MemoForm->Memo1->setPlainText(text);
  }

  static AnsiString memoAt(int day, int hour) {
    // Day and time of day add up to one key, so a memo is found by its exact slot. The "(none)"
    // below tells a missing memo from one with another text.
    CTimeText* memo = MemoForm->Memos->Find(EncodeDate(2026, 12, day) + EncodeTime(hour, 0, 0, 0));
    return memo != nullptr ? memo->Text : AnsiString("(none)");
  }

  // Runs the modal editor and presses a button once it is open.
  int runAndPress(QPushButton* button, const QString& typed) {
    // The zero timer fires only inside the event loop that exec starts. Clicking before exec would
    // act on a closed dialog, and code after it would wait for a close that never comes.
    QTimer::singleShot(0, MemoForm, [button, typed] {
      MemoForm->Memo1->setPlainText(typed);
      QTest::mouseClick(button, Qt::LeftButton);
    });
    return MemoForm->exec();
  }

 private slots:
  void init() {
    setUpHome();
    startForms();
  }
  void cleanup() { tearDown(); }

  // A stray Escape must never throw away a long memo.
  void escapeDoesNothingAndTabMovesOn() {
    fill(15, 7, QString());
    MemoForm->show();
    MemoForm->Memo1->setFocus();
    QTest::keyClicks(MemoForm->Memo1, "A long memo");
    QTest::keyClick(MemoForm->Memo1, Qt::Key_Escape);
    // A plain QDialog closes on Escape, so both the open window and the untouched text are
    // checked.
    QVERIFY(MemoForm->isVisible());
    QCOMPARE(MemoForm->Memo1->toPlainText(), QString("A long memo"));
    // Ctrl+Tab writes a tab character into the memo, while Tab alone moves the focus and leaves
    // the text as it is.
    QTest::keyClick(MemoForm->Memo1, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(MemoForm->Memo1->toPlainText(), QString("A long memo\t"));
    QTest::keyClick(MemoForm->Memo1, Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget() != MemoForm->Memo1);
    QCOMPARE(MemoForm->Memo1->toPlainText(), QString("A long memo\t"));
    MemoForm->hide();
  }

  // Every opening puts the typing into the text, at its end, also after the
  // last one was closed with a button, which took the focus then.
  void typingGoesIntoTheTextEveryTimeTheEditorOpens_data() {
    QTest::addColumn<QString>("closedWith");
    QTest::newRow("Save and Exit") << "Button1";
    QTest::newRow("Cancel") << "Button2";
  }
  void typingGoesIntoTheTextEveryTimeTheEditorOpens() {
    QFETCH(QString, closedWith);
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    QStringList texts;
    const auto openAndType = [&](const QString& memo, const QString& typed, QPushButton* closing) {
      fill(15, 7, memo);
      QTimer::singleShot(0, MemoForm, [&texts, typed, closing] {
        MemoForm->activateWindow();
        // Activation arrives asynchronously, and focusWidget may be null until the window is
        // active.
        QTRY_VERIFY(MemoForm->isActiveWindow());
        QTest::keyClicks(QApplication::focusWidget(), typed);
        texts << MemoForm->Memo1->toPlainText();
        QTest::mouseClick(closing, Qt::LeftButton);
      });
      MemoForm->exec();
    };
    QPushButton* closing = MemoForm->findChild<QPushButton*>(closedWith);
    openAndType("Call", "back", closing);
    // The second opening always saves, so "Luncheon" is stored in both rows, whichever button
    // closed the first.
    openAndType("Lunch", "eon", MemoForm->Button1);
    QCOMPARE(texts, QStringList({"Callback", "Luncheon"}));
    QCOMPARE(memoAt(15, 7), AnsiString("Luncheon"));
  }

  void saveStoresTheMemoAndRewritesTheFile() {
    fill(15, 7, "Call back");
    MemoForm->Button3Click();
    // The literal is split because a hex escape takes every hex digit after it: "\x03Ca" would be
    // read as one number.
    QCOMPARE(recordBytes(), keyOf(2026, 12, 15, 7) + "\x03" "Call back\x03");
    fill(15, 9, "Nine o'clock");
    MemoForm->Button3Click();
    fill(15, 7, "Call back, changed");
    MemoForm->Button3Click();
    // A changed memo moves behind the others: 7 was saved first, yet follows 9 after its second
    // save.
    QCOMPARE(recordBytes(), keyOf(2026, 12, 15, 9) + "\x03Nine o'clock\x03" + keyOf(2026, 12, 15, 7) +
                                "\x03" "Call back, changed\x03");
    QVERIFY(!MemoForm->isVisible());
  }

  void anEmptiedMemoIsDeletedAndTheFileStillRewritten() {
    fill(15, 7, "Call back");
    MemoForm->Button3Click();
    fill(15, 7, "");
    MemoForm->Button3Click();
    QCOMPARE(recordBytes(), AnsiString());
    QCOMPARE(MemoForm->Memos->Count, 0);
    // Nothing to delete: the store stays, the file is written all the same.
    WriteFileBytes(recordFile(), "stale");
    MemoForm->Button3Click();
    QCOMPARE(recordBytes(), AnsiString());
  }

  void aBlankOrALineBreakIsATextOfItsOwn_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("stored");
    QTest::newRow("blank") << " " << QByteArray(" ");
    // A line break is one character in the editor but CR LF in the file.
    QTest::newRow("line break") << "\n" << QByteArray("\r\n");
    QTest::newRow("several lines") << "one\ntwo\n" << QByteArray("one\r\ntwo\r\n");
    QTest::newRow("accents, emoji, tab") << QString::fromUtf8("Café\t☕ 😀") << QByteArray("Caf\xC3\xA9\t\xE2\x98\x95 \xF0\x9F\x98\x80");
  }
  void aBlankOrALineBreakIsATextOfItsOwn() {
    QFETCH(QString, typed);
    QFETCH(QByteArray, stored);
    fill(15, 8, typed);
    MemoForm->Button3Click();
    QCOMPARE(recordBytes(), keyOf(2026, 12, 15, 8) + "\x03" + stored.toStdString() + "\x03");
    Form1->ShowDay(EncodeDate(2026, 12, 15));
    // Row 1 is the 8 o'clock slot, and its text comes back with the line breaks as typed.
    QCOMPARE(Form1->StringGrid1->Cell(1, 1), typed);
  }

  void saveAndExitSavesThenClosesAndCancelChangesNothing() {
    fill(15, 10, "");
    // The result is Rejected for the saving button too, so it cannot tell a caller whether
    // anything was saved.
    QCOMPARE(runAndPress(MemoForm->Button1, "Saved from the dialog"), int(QDialog::Rejected));
    QCOMPARE(recordBytes(), keyOf(2026, 12, 15, 10) + "\x03Saved from the dialog\x03");
    QVERIFY(!MemoForm->isVisible());
    QCOMPARE(runAndPress(MemoForm->Button2, "Dropped"), int(QDialog::Rejected));
    QCOMPARE(recordBytes(), keyOf(2026, 12, 15, 10) + "\x03Saved from the dialog\x03");
    QCOMPARE(MemoForm->Memos->Find(EncodeDate(2026, 12, 15) + EncodeTime(10, 0, 0, 0))->Text,
             AnsiString("Saved from the dialog"));
  }

  void theDayAndSlotCannotBeChangedInTheDialog() {
    QVERIFY(!MemoForm->DateTimePicker1->isEnabled());
    QVERIFY(!MemoForm->DateTimePicker2->isEnabled());
    // isVisible would be false for any child of a closed dialog; isVisibleTo tells whether the
    // button would appear once it opens.
    QVERIFY(!MemoForm->Button3->isVisibleTo(MemoForm));
    QCOMPARE(MemoForm->windowTitle(), QString("Memo"));
  }

  void aFailedSaveKeepsTheChangeInMemoryAndTheOldFile() {
    fill(15, 7, "first");
    MemoForm->Button3Click();
    WriteFileBytes(home->root + "/blocker", "x");
    // A regular file stands where the path needs a folder, so the record file cannot be created.
    MemoForm->Memos->Setting->DaybookFile = home->root + "/blocker/record.txt";
    fill(15, 8, "second");
    QVERIFY_THROWS_EXCEPTION(EFCreateError, MemoForm->Button3Click());
    // The second memo is in the store although writing threw.
    QCOMPARE(MemoForm->Memos->Count, 2);
    QCOMPARE(recordBytes(), keyOf(2026, 12, 15, 7) + "\x03" "first\x03");
  }
};

RESPITO_FORMS_TEST_MAIN(MemoEditorTest)
#include "MemoEditorTest.moc"
