/*
 * Each test builds memos in December 2026, passes them to one of the exporters (CSV, iCalendar or
 * plain text) and compares the returned text with literal expectations. The CSV and calendar tests
 * are table driven: a _data method supplies rows, and the method of the same name runs once for
 * each. The tests share only the temporary home and the global date format, both set before every
 * row. Results are checked in memory, down to separators, line ends and the byte order mark.
 */
#include <QCoreApplication>
#include <QTest>
#include <QTimeZone>
#include <memory>
#include <vector>

#include "desktop/Export.h"
#include "desktop/RunTime.h"
#include "store/Cdaybook.h"
#include "support/TempHome.h"

class ExportTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TempHome> home;

  // A TDateTime counts in days, so a date and a time of day are simply added: hour 10 adds 10/24.
  static TDateTime at(int day, int hour) { return EncodeDate(2026, 12, day) + EncodeTime(hour, 0, 0, 0); }

 private slots:
  // Qt runs this before every data row, not just once per test. The expected dates, such as
  // 15/12/2026, depend on the British format being set before a key is turned into text.
  void init() {
    home.reset(new TempHome);
    FormatSettings = BritishFormat();
  }
  // Emptying the pointer here ends the old home before init builds the next; reset(new TempHome)
  // alone would construct the new one first.
  void cleanup() { home.reset(); }

  // A field that a spreadsheet would split or work out is quoted or kept
  // text; the separator is the region's, and only it splits a field.
  void csvFields_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("withTime");
    QTest::addColumn<QByteArray>("separator");
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("plain, with time") << QByteArray("Call Anna") << true << QByteArray(",")
                                      << QByteArray("15/12/2026,10:00:00,Call Anna\r\n");
    QTest::newRow("plain, without time") << QByteArray("Call Anna") << false << QByteArray(",")
                                         << QByteArray("15/12/2026,Call Anna\r\n");
    QTest::newRow("comma") << QByteArray("Milk, bread") << false << QByteArray(",")
                           << QByteArray("15/12/2026,\"Milk, bread\"\r\n");
    QTest::newRow("quote") << QByteArray("The \"big\" one") << false << QByteArray(",")
                           << QByteArray("15/12/2026,\"The \"\"big\"\" one\"\r\n");
    QTest::newRow("line break") << QByteArray("One\r\nTwo") << false << QByteArray(",")
                                << QByteArray("15/12/2026,\"One\r\nTwo\"\r\n");
    // Two rules meet here: the leading = gets an apostrophe, and the quotes inside then force the
    // field to be quoted and each of them doubled.
    QTest::newRow("formula") << QByteArray("=HYPERLINK(\"x\")") << false << QByteArray(",")
                             << QByteArray("15/12/2026,\"'=HYPERLINK(\"\"x\"\")\"\r\n");
    // The apostrophe alone does not call for quoting, as the text holds no separator, quote or
    // line break.
    QTest::newRow("minus") << QByteArray("-5 kg") << false << QByteArray(",") << QByteArray("15/12/2026,'-5 kg\r\n");
    QTest::newRow("accents") << QByteArray("Caf\xC3\xA9") << false << QByteArray(",")
                             << QByteArray("15/12/2026,Caf\xC3\xA9\r\n");
    QTest::newRow("semicolon where the separator is a comma")
        << QByteArray("Tea; cake") << false << QByteArray(",") << QByteArray("15/12/2026,Tea; cake\r\n");
    QTest::newRow("semicolons, with time") << QByteArray("Call Anna") << true << QByteArray(";")
                                           << QByteArray("15/12/2026;10:00:00;Call Anna\r\n");
    QTest::newRow("comma where the separator is a semicolon")
        << QByteArray("Milk, bread") << false << QByteArray(";") << QByteArray("15/12/2026;Milk, bread\r\n");
    QTest::newRow("semicolon where it separates")
        << QByteArray("Tea; cake") << false << QByteArray(";") << QByteArray("15/12/2026;\"Tea; cake\"\r\n");
    QTest::newRow("quote, semicolons") << QByteArray("The \"big\" one") << false << QByteArray(";")
                                       << QByteArray("15/12/2026;\"The \"\"big\"\" one\"\r\n");
    // A bare LF is enough to need quoting, and it stays LF inside the field while the record still
    // ends in CRLF.
    QTest::newRow("line break, semicolons") << QByteArray("One\nTwo") << false << QByteArray(";")
                                            << QByteArray("15/12/2026;\"One\nTwo\"\r\n");
    QTest::newRow("formula, semicolons") << QByteArray("=SUM(A1;A2)") << false << QByteArray(";")
                                         << QByteArray("15/12/2026;\"'=SUM(A1;A2)\"\r\n");
    QTest::newRow("a separator of two characters")
        << QByteArray("a|b and a||b") << true << QByteArray("||")
        << QByteArray("15/12/2026||10:00:00||\"a|b and a||b\"\r\n");
  }
  void csvFields() {
    QFETCH(QByteArray, text);
    QFETCH(bool, withTime);
    QFETCH(QByteArray, separator);
    QFETCH(QByteArray, line);
    // Texts as the store keeps them: each ended by the file's field byte.
    const AnsiString key = DateTimeToStr(at(15, 10)) + '\x03', body = text.toStdString() + '\x03';
    // The pointers from c_str() stay valid while memo is used because key and body are named
    // variables, not temporaries.
    const CTimeText memo(CKeptText(key.c_str()), CKeptText(body.c_str()));
    const CDaybook store;
    // The store is empty, so the exported line can come only from the memo passed in the list.
    const AnsiString csv = CsvExportOf(store, {&memo}, withTime, separator.toStdString());
    QCOMPARE(QByteArray::fromStdString(csv), QByteArray("\xEF\xBB\xBF") + line);
  }

  // A TEXT value holds no control character but the tab, C0 or C1: line
  // breaks are escaped, the rest dropped; what follows U+009F is text.
  void calendarTextsDropControls_data() {
    QTest::addColumn<QString>("memo");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("description");
    QTest::newRow("BEL and ESC") << QString("Ring\x07 it\x1B") << "Ring it" << "Ring it";
    QTest::newRow("DEL") << QString("Gone\x7F here") << "Gone here" << "Gone here";
    // U+0085 is dropped as a control, not escaped as a line break, so the two words join.
    QTest::newRow("NEL") << QString("Next") + QChar(0x85) + "line" << "Nextline" << "Nextline";
    // Only the control characters go; the 31m after U+009B is ordinary text and stays.
    QTest::newRow("CSI and APC") << QChar(0x9B) + QString("31mRed") + QChar(0x9F) << "31mRed" << "31mRed";
    QTest::newRow("no-break space and accents") << QString("Caf\u00E9\u00A0Nord") << QString("Caf\u00E9\u00A0Nord")
                                                << QString("Caf\u00E9\u00A0Nord");
    // The summary stops at the first line break; the description keeps both lines, with CRLF
    // turned into one backslash and n.
    QTest::newRow("tab and line break") << QString("One\tTwo\r\nThree") << "One\tTwo" << "One\tTwo\\nThree";
  }
  void calendarTextsDropControls() {
    QFETCH(QString, memo);
    QFETCH(QString, summary);
    QFETCH(QString, description);
    CDaybook memos;
    memos.SetMemo(at(15, 10), FromQString(memo));
    const std::vector<const CTimeText*> listed = {memos.Find(at(15, 10))};
    QVERIFY(listed.front() != nullptr);
    const QString calendar = QString::fromStdString(
        ICalendarOf(memos, listed, QTimeZone(), QDateTime(QDate(2026, 12, 15), QTime(10, 30), Qt::UTC), "/home/u/record.txt"));
    // Splitting at CRLF makes contains() match whole lines, so a leftover control character or an
    // unescaped break fails the check.
    const QStringList lines = calendar.split("\r\n");
    QVERIFY2(lines.contains("SUMMARY:" + summary), qPrintable(calendar));
    QVERIFY2(lines.contains("DESCRIPTION:" + description), qPrintable(calendar));
  }

  // The text listing and the spreadsheet's lines hold the same memos of the period.
  void bothListingsHoldThePeriodsMemos() {
    CDaybook memos;
    memos.SetMemo(at(14, 9), "Before");
    memos.SetMemo(at(15, 8), "First");
    memos.SetMemo(at(16, 17), "Second");
    memos.SetMemo(at(17, 7), "After");
    // The upper bound is the last second of the 16th, which lets in the memo at 17:00. Memos are
    // entered oldest first but expected newest first.
    const TDateTime upper = EncodeDate(2026, 12, 16) + EncodeTime(23, 59, 59, 0), lower = EncodeDate(2026, 12, 15);
    QCOMPARE(QByteArray::fromStdString(TextExportOf(memos, upper, lower, true)),
             QByteArray("16/12/2026 17:00:00 Second\r\n15/12/2026 08:00:00 First\r\n"));
    // The expected literal is split after the byte order mark because a hex escape takes in every
    // hex digit that follows, here the 16 of the date.
    QCOMPARE(QByteArray::fromStdString(CsvExportOf(memos, memos.MemosOfPeriod(upper, lower), false, ",")),
             QByteArray("\xEF\xBB\xBF" "16/12/2026,Second\r\n15/12/2026,First\r\n"));
  }
};

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  ExportTest test;
  // The result is nonzero when a test fails, and becomes the exit status.
  return QTest::qExec(&test, argc, argv);
}

#include "ExportTest.moc"
