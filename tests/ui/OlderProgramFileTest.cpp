// The record file of the older program, with its keys in the regional formats
// of Windows and its texts in Windows-1252, under the locales it came from.
#include <QCalendarWidget>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <sys/stat.h>

#include "FormsFixture.h"
#include "desktop/Session.h"
#include "platform/FileStream.h"
#include "store/Cdaybook.h"
#include "ui/MainForm.h"
#include "ui/TStringGrid.h"
#include "ui/fFindForm.h"
#include "ui/fMemoForm.h"
#include "ui/fOutputForm.h"

namespace {

const QString Cafe = QString::fromUtf8("Caf\u00e9 with Ana");
const QString Taxi = QString::fromUtf8("Taxi to L'HA\u0178-LES-ROSES, 12\u20ac");

}  // namespace

class OlderProgramFileTest : public FormsFixture {
  Q_OBJECT

  // The fixture under the locale of its data row, shown on 16 December.
  bool startWithTheFixture() {
    QFETCH(QString, locale);
    QFETCH(QString, fixture);
    if (!useFormatsOf(locale)) return false;
    original = ReadFileBytes(AnsiString(RESPITO_FIXTURES) + "/" + fixture.toStdString());
    WriteFileBytes(recordFile(), original);
    startForms();
    Form1->show();
    Form1->MonthCalendar1->setSelectedDate(QDate(2026, 12, 16));
    return true;
  }

  // The fixture's bytes with one memo text replaced.
  AnsiString originalWith(const AnsiString& before, const AnsiString& after) const {
    AnsiString bytes = original;
    const std::size_t at = bytes.find("\x03" + before + "\x03");
    return at == AnsiString::npos ? AnsiString() : bytes.replace(at + 1, before.size(), after);
  }

  AnsiString exportAs(QRadioButton* type, const char* name) {
    const AnsiString file = home->root + "/" + name;
    OutputForm->DateTimePicker1->setDate(QDate(2026, 12, 15));
    OutputForm->DateTimePicker2->setDate(QDate(2026, 12, 16));
    type->setChecked(true);
    OutputForm->Edit1->setText(QString::fromStdString(file));
    OutputForm->show();
    OutputForm->btnOKClick();
    return ReadFileBytes(file);
  }

  AnsiString original;

 private slots:
  void init() { setUpHome(); }
  void cleanup() { tearDown(); }

  void fixtures_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("fixture");
    QTest::newRow("en_US") << "en_US.UTF-8" << "older-program-us.txt";
    QTest::newRow("en_GB") << "en_GB.UTF-8" << "older-program-gb.txt";
  }

  void theDaySheetShowsEachMemo_data() { fixtures_data(); }
  void theDaySheetShowsEachMemo() {
    if (!startWithTheFixture()) QSKIP("the locale is not built (make locales)");
    QCOMPARE(grid()->Cell(1, 0), QString("Call back"));
    QCOMPARE(grid()->Cell(1, 2), Taxi);
    QCOMPARE(grid()->Cell(1, 10), Cafe);
    for (int row : {1, 3, 4, 5, 6, 7, 8, 9, 11}) QCOMPARE(grid()->Cell(1, row), QString());
    Form1->MonthCalendar1->setSelectedDate(QDate(2026, 12, 15));
    QCOMPARE(grid()->Cell(1, 11), QString("Budget review"));
    QCOMPARE(shown.size(), 0);
  }

  // A file keeps its format whatever the locale: the older program's files
  // opened under a German locale show every memo, and say nothing.
  void theDaySheetShowsEachMemoUnderAnotherLocale_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("fixture");
    QTest::newRow("US file, de_DE") << "de_DE.UTF-8" << "older-program-us.txt";
    QTest::newRow("GB file, de_DE") << "de_DE.UTF-8" << "older-program-gb.txt";
    QTest::newRow("US file, en_GB") << "en_GB.UTF-8" << "older-program-us.txt";
  }
  void theDaySheetShowsEachMemoUnderAnotherLocale() { theDaySheetShowsEachMemo(); }

  // A memo with a character that Windows-1252 lacks is saved in UTF-8, and
  // the user is told once that the older program will show it wrongly.
  void aMemoBeyondWindows1252IsToldOnce_data() { fixtures_data(); }
  void aMemoBeyondWindows1252IsToldOnce() {
    if (!startWithTheFixture()) QSKIP("the locale is not built (make locales)");
    // QTest types Latin-1 alone; the arrow comes as an input method gives it.
    press(1);
    type("A ");
    editor()->insert(QString::fromUtf8("\u2192 B"));
    press(3);
    QTRY_COMPARE(shown.size(), 1);
    QVERIFY2(shown[0].text.contains("Windows-1252"), qPrintable(shown[0].text));
    type("C ");
    editor()->insert(QString::fromUtf8("\u2192 D"));
    press(5);
    QTest::qWait(50);
    QCOMPARE(shown.size(), 1);
    const AnsiString bytes = recordBytes();
    QVERIFY(bytes.find("\x03" "A \xE2\x86\x92 B\x03") != AnsiString::npos);
    QVERIFY(bytes.find("\x03" "C \xE2\x86\x92 D\x03") != AnsiString::npos);
    QVERIFY(bytes.find("Caf\xE9 with Ana") != AnsiString::npos);
  }

  void aCommitKeepsTheKeyTextAndMakesNoSecondEntry_data() { fixtures_data(); }
  void aCommitKeepsTheKeyTextAndMakesNoSecondEntry() {
    if (!startWithTheFixture()) QSKIP("the locale is not built (make locales)");
    press(0);
    type("Called");
    press(4);
    QCOMPARE(recordBytes(), originalWith("Call back", "Called"));
    QCOMPARE(MemoForm->Memos->Count, 4);
    Form1->MonthCalendar1->setSelectedDate(QDate(2026, 12, 15));
    Form1->MonthCalendar1->setSelectedDate(QDate(2026, 12, 16));
    QCOMPARE(grid()->Cell(1, 0), QString("Called"));
  }

  void windows1252BytesStayAlsoWhenTheMemoIsChanged_data() { fixtures_data(); }
  void windows1252BytesStayAlsoWhenTheMemoIsChanged() {
    if (!startWithTheFixture()) QSKIP("the locale is not built (make locales)");
    // Looked at in the grid and in the editor, left as it was.
    press(10);
    press(2);
    QString inTheEditor;
    QTimer::singleShot(0, MemoForm, [&inTheEditor] {
      inTheEditor = MemoForm->Memo1->toPlainText();
      QTest::mouseClick(MemoForm->Button1, Qt::LeftButton);
    });
    doubleClick(2);
    QCOMPARE(inTheEditor, Taxi);
    QCOMPARE(recordBytes(), original);
    // A save of another slot writes them as they were, and its key as the
    // older program writes keys.
    press(1);
    type("Unrelated");
    press(4);
    const AnsiString unrelated =
        CurrentSession().Memos().KeyText(EncodeDate(2026, 12, 16) + EncodeTime(8, 0, 0, 0)) + "\x03Unrelated\x03";
    const AnsiString taxi = "Taxi to L'HA\x9F-LES-ROSES, 12\x80";
    const AnsiString withUnrelated = originalWith(taxi, taxi + "\x03" + unrelated.substr(0, unrelated.size() - 1));
    QCOMPARE(recordBytes(), withUnrelated);
    // Changed in the grid, the memo stays in Windows-1252 under its old key.
    press(10);
    QTest::keyClick(grid(), Qt::Key_F2);
    QVERIFY(editor() != nullptr);
    QTest::keyClick(editor(), Qt::Key_End);
    type(" and Bo");
    press(4);
    AnsiString expected = withUnrelated;
    const std::size_t at = expected.find("Caf\xE9 with Ana");
    expected.replace(at, 13, "Caf\xE9 with Ana and Bo");
    QCOMPARE(recordBytes(), expected);
  }

  void theExportsAndFindMemosShowTheTexts_data() { fixtures_data(); }
  void theExportsAndFindMemosShowTheTexts() {
    if (!startWithTheFixture()) QSKIP("the locale is not built (make locales)");
    const AnsiString cafe = "Caf\xC3\xA9 with Ana", taxi = "Taxi to L'HA\xC5\xB8-LES-ROSES, 12\xE2\x82\xAC";
    const AnsiString csv = exportAs(OutputForm->rbExcel, "memos.csv");
    QVERIFY2(csv.find("," + cafe + "\r\n") != AnsiString::npos, csv.c_str());
    QVERIFY2(csv.find(",\"" + taxi + "\"\r\n") != AnsiString::npos, csv.c_str());
    QVERIFY(csv.find("Budget review") != AnsiString::npos);
    const AnsiString text = exportAs(OutputForm->rbText, "memos.txt");
    QVERIFY2(text.find(" " + cafe + "\r\n") != AnsiString::npos, text.c_str());
    const AnsiString calendar = exportAs(OutputForm->rbCalendar, "memos.ics");
    QVERIFY2(calendar.find("SUMMARY:" + cafe + "\r\n") != AnsiString::npos, calendar.c_str());
    QVERIFY2(calendar.find("SUMMARY:Taxi to L'HA\xC5\xB8-LES-ROSES\\, 12\xE2\x82\xAC\r\n") != AnsiString::npos,
             calendar.c_str());
    QCOMPARE(recordBytes(), original);

    Form1->Find1->trigger();
    QTest::keyClicks(Form1->FindForm->SearchText, "cafe");
    QCOMPARE(Form1->FindForm->Results->count(), 1);
    QVERIFY(Form1->FindForm->Results->item(0)->text().endsWith(Cafe));
  }
};

RESPITO_FORMS_TEST_MAIN(OlderProgramFileTest)
#include "OlderProgramFileTest.moc"
