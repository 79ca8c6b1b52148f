/*
 * Drives the forms and the plain MessageBox call into opening real modal boxes, and compares the
 * text and icon of each with what its kind calls for. An open box holds up the calling code in its
 * own event loop, so a repeating timer, which that loop still serves, finds the box, notes it in
 * seen and clicks it away. The watcher therefore has to run before the box opens, or the test
 * would hang. Between data rows init and cleanup renew the home, the timer's connection and the
 * list.
 */
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <functional>

#include "FormsFixture.h"
#include "desktop/DaySheet.h"
#include "desktop/Session.h"
#include "platform/FileStream.h"
#include "platform/SysUtils.h"
#include "settings/Csetting.h"
#include "store/Cdaybook.h"
#include "ui/MainForm.h"
#include "ui/TStringGrid.h"
#include "ui/fMemoForm.h"
#include "ui/fOutputForm.h"
#include "ui/fSettingForm.h"

class MessageBoxesTest;
using Trigger = std::function<void(MessageBoxesTest&)>;
// QTest keeps column values in QVariants, so addColumn<Trigger> needs the type known to Qt's
// meta-type system.
Q_DECLARE_METATYPE(Trigger)

// Every box the program shows carries the icon of its kind, as the system's
// own boxes do: the real box, as the user gets it, not the flags asked for.
class MessageBoxesTest : public FormsFixture {
  Q_OBJECT

  struct SeenBox {
    QString text;
    QMessageBox::Icon icon;
  };
  // Text and icon are copied here because the box is gone by the time the checks run.
  QList<SeenBox> seen;
  QTimer watcher;

  // Answers each box that opens with its Escape button (No, or OK).
  void watchForBoxes() {
    // Without an answerer a real box opens, instead of its text going to the fixture.
    services().AnswerMessageBox = nullptr;
    connect(&watcher, &QTimer::timeout, this, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr || !box->isVisible()) return;
      seen.append({box->text(), box->icon()});
      // No comes first, since it leaves files and windows as they are; a box with OK alone gives a
      // null pointer here.
      QAbstractButton* leave = box->button(QMessageBox::No);
      if (leave == nullptr) leave = box->button(QMessageBox::Ok);
      if (leave != nullptr) leave->click();
    });
    watcher.start(10);
  }

  static void exportBetween(int from, int to, const QString& fileName) {
    OutputForm->DateTimePicker1->setDate(QDate(2026, 12, from));
    OutputForm->DateTimePicker2->setDate(QDate(2026, 12, to));
    OutputForm->Edit1->setText(fileName);
    OutputForm->btnOKClick();
  }

  static void storeAMemo() { CurrentSession().SaveMemo(EncodeDate(2026, 12, 15) + EncodeTime(7, 0, 0, 0), "memo"); }

  QString outputFile(const char* name) const { return QString::fromStdString(home->root + "/" + name); }

 private slots:
  void init() { setUpHome(); }
  void cleanup() {
    watcher.stop();
    // watchForBoxes connects anew for each row, so a connection left behind would set two handlers
    // on one box.
    watcher.disconnect();
    seen.clear();
    tearDown();
  }

  void eachBoxShowsTheIconOfItsKind_data() {
    QTest::addColumn<Trigger>("trigger");
    QTest::addColumn<QString>("begins");
    QTest::addColumn<int>("icon");
    QTest::newRow("no interval") << Trigger([](MessageBoxesTest&) {
      SettingForm->show();
      // setValue cannot leave the field blank; clearing the inner line edit gives the state of a
      // user who deleted the digits.
      SettingForm->Delay->findChild<QLineEdit*>()->setText("");
      SettingForm->Button1Click();
    }) << "Please set the interval of break correctly" << int(QMessageBox::Warning);
    QTest::newRow("no working day") << Trigger([](MessageBoxesTest&) {
      SettingForm->show();
      SettingForm->WorkOnly->setChecked(true);
      for (QCheckBox* day : SettingForm->WorkDay) day->setChecked(false);
      SettingForm->Button1Click();
    }) << "Please choose at least one working day" << int(QMessageBox::Warning);
    QTest::newRow("from after to") << Trigger([](MessageBoxesTest& test) {
      exportBetween(16, 14, test.outputFile("memos.txt"));
    }) << "The From date" << int(QMessageBox::Warning);
    QTest::newRow("no file name") << Trigger([](MessageBoxesTest&) { exportBetween(14, 16, ""); })
                                  << "Please give the name" << int(QMessageBox::Warning);
    QTest::newRow("own record file") << Trigger([](MessageBoxesTest&) {
      storeAMemo();
      exportBetween(14, 16, QString::fromStdString(MemoForm->Memos->Setting->DaybookFile));
    }) << "Cannot write" << int(QMessageBox::Warning);
    QTest::newRow("no memos") << Trigger([](MessageBoxesTest& test) {
      exportBetween(14, 16, test.outputFile("memos.txt"));
    }) << "There are no memos" << int(QMessageBox::Information);
    QTest::newRow("memos written") << Trigger([](MessageBoxesTest& test) {
      storeAMemo();
      exportBetween(14, 16, test.outputFile("memos.txt"));
    }) << "1 memo was written" << int(QMessageBox::Information);
    QTest::newRow("export not written") << Trigger([](MessageBoxesTest& test) {
      storeAMemo();
      // A path through a regular file fails for an administrator too, which a folder without write
      // permission might not. The refusal of the record file also begins with "Cannot write", but
      // as a warning; a failed write is an error.
      WriteFileBytes(test.home->root + "/blocker", "a regular file, so no folder");
      exportBetween(14, 16, test.outputFile("blocker/memos.txt"));
    }) << "Cannot write" << int(QMessageBox::Critical);
    QTest::newRow("replace the file") << Trigger([](MessageBoxesTest& test) {
      storeAMemo();
      // The watcher answers No, so the question stays the one box; Yes would go on to the message
      // about the written memo.
      WriteFileBytes(test.home->root + "/memos.txt", "older");
      exportBetween(14, 16, test.outputFile("memos.txt"));
    }) << "The file" << int(QMessageBox::Question);
    QTest::newRow("close") << Trigger([](MessageBoxesTest&) {
      Form1->show();
      Form1->close();
    }) << "Do you really want to close the application" << int(QMessageBox::Question);
    QTest::newRow("memo not saved") << Trigger([](MessageBoxesTest& test) {
      // The commit of a slot whose save fails reaches the exception display.
      Form1->show();
      WriteFileBytes(test.home->root + "/blocker", "a regular file, so no folder");
      MemoForm->Memos->Setting->DaybookFile = test.home->root + "/blocker/record.txt";
      Form1->Sheet().SetLastRow(0);
      Form1->StringGrid1->SetCell(1, 0, "Pending");
      // Qt gives this object name to the day view inside QCalendarWidget. The Right key there
      // moves to the next day, and leaving the day commits the pending text to a path that cannot
      // be created.
      QWidget* days = Form1->MonthCalendar1->findChild<QWidget*>("qt_calendar_calendarview");
      days->setFocus();
      QTest::keyClick(days, Qt::Key_Right);
    }) << "Cannot create file" << int(QMessageBox::Critical);
  }
  void eachBoxShowsTheIconOfItsKind() {
    QFETCH(Trigger, trigger);
    QFETCH(QString, begins);
    QFETCH(int, icon);
    startForms();
    watchForBoxes();
    trigger(*this);
    // A box opened during the trigger is already answered here; the retries allow for one that the
    // event loop opens later.
    QTRY_COMPARE(seen.size(), 1);
    QVERIFY2(seen[0].text.startsWith(begins), qPrintable(seen[0].text));
    QCOMPARE(int(seen[0].icon), icon);
  }

  // What the record file holds but cannot show is told while the forms are
  // made, by the store, through the program's box.
  void theStoresNoticeIsAWarning() {
    WriteFileBytes(recordFile(), "not a date\003memo\003");
    // The notice opens inside startForms, so a watcher started after it would come too late to
    // answer.
    watchForBoxes();
    startForms();
    QTRY_COMPARE(seen.size(), 1);
    QVERIFY2(seen[0].text.contains("under another date format"), qPrintable(seen[0].text));
    QCOMPARE(int(seen[0].icon), int(QMessageBox::Warning));
  }

  void theFlagsGiveTheIcon_data() {
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("icon");
    QTest::newRow("none") << MB_OK << int(QMessageBox::NoIcon);
    QTest::newRow("error") << MB_ICONERROR << int(QMessageBox::Critical);
    QTest::newRow("question") << (MB_ICONQUESTION | MB_YESNO) << int(QMessageBox::Question);
    QTest::newRow("warning") << MB_ICONWARNING << int(QMessageBox::Warning);
    QTest::newRow("information") << MB_ICONINFORMATION << int(QMessageBox::Information);
  }
  void theFlagsGiveTheIcon() {
    QFETCH(int, flags);
    QFETCH(int, icon);
    watchForBoxes();
    // The call returns after the watcher's click, so seen is complete and needs no retry.
    MessageBox(QString("Text"), QString("Caption"), flags);
    QCOMPARE(seen.size(), 1);
    QCOMPARE(int(seen[0].icon), icon);
  }
};

RESPITO_FORMS_TEST_MAIN(MessageBoxesTest)
#include "MessageBoxesTest.moc"
