/*
 * Exports memos through the output dialog and checks the written bytes, the messages and the state
 * of the dialog, then does the same for the version and address in the about box. A test stores
 * memos in MemoForm, sets period, type and name on OutputForm, and exportTo presses OK and reads
 * the file back. Messages land in the fixture's shown list, and replies are queued in answers
 * before the export that will ask. Tests that need another start state tear down, set up the home,
 * change it and only then start the forms. Outside programs read some files back, and their tests
 * skip where these are not installed.
 */
#include <QCheckBox>
#include <cerrno>
#include <sys/stat.h>
#include <QDateEdit>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QSet>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "FormsFixture.h"
#include "desktop/Export.h"
#include "desktop/ListSeparator.h"
#include "desktop/Session.h"
#include "platform/FileStream.h"
#include "platform/Registry.h"
#include "platform/VersionInfo.h"
#include "settings/Csetting.h"
#include "store/Cdaybook.h"
#include "ui/MainForm.h"
#include "ui/fAboutForm.h"
#include "ui/fMemoForm.h"
#include "ui/fOutputForm.h"

class OutputAboutTest : public FormsFixture {
  Q_OBJECT

  void storeMemo(int day, int hour, const AnsiString& text) {
    // Date and time add up to one moment, which is the memo's key: day 14 and hour 18 give 14
    // December 2026, 18:00.
    MemoForm->Memos->SetMemo(EncodeDate(2026, 12, day) + EncodeTime(hour, 0, 0, 0), text);
  }

  // Memos on four days; the period asked for is 14 to 15 December.
  void storeTwoDays() {
    // The memos of the 13th and 16th lie just outside the period, and both of its end days hold
    // two, so a bound taken wrongly changes the count of 4. The texts bring in what the formats
    // must cope with: a comma, quotes, a line break and a letter outside ASCII.
    storeMemo(13, 18, "Before the period");
    storeMemo(14, 7, "Start, with \"quotes\"");
    storeMemo(14, 18, "Evening");
    storeMemo(15, 7, "Call back, please\r\nline two");
    storeMemo(15, 18, "Caf\xC3\xA9 at six");
    storeMemo(16, 7, "After the period");
    OutputForm->DateTimePicker1->setDate(QDate(2026, 12, 14));
    OutputForm->DateTimePicker2->setDate(QDate(2026, 12, 15));
  }

  AnsiString exportTo(const AnsiString& name) {
    OutputForm->Edit1->setText(QString::fromStdString(name));
    // Shown first, so that a test can tell from its visibility how the export ended: success
    // closes the dialog, a refusal or failure leaves it open for another try.
    OutputForm->show();
    OutputForm->btnOKClick();
    return ReadFileBytes(name);
  }

  AnsiString outputFile(const char* name) const { return home->root + "/" + name; }

  // The events of an iCalendar file as the reader (python3-icalendar or
  // python3-vobject) reads them, one object per event.
  QList<QJsonObject> readCalendar(const AnsiString& name, const QString& library) {
    QProcess reader;
    reader.start("/usr/bin/python3", {QString(READ_ICS), QString::fromStdString(name), library});
    // A reader that hangs, crashes or reports an error gives an empty list, so the caller's count
    // of events fails, with the reader's own words in the log.
    if (!reader.waitForFinished(20000) || reader.exitCode() != 0) {
      qWarning() << reader.readAllStandardError();
      return {};
    }
    QList<QJsonObject> events;
    // The reader prints one JSON object to a line. Without trimmed() the last line end would yield
    // one more, empty event.
    for (const QByteArray& line : reader.readAllStandardOutput().trimmed().split('\n'))
      events << QJsonDocument::fromJson(line).object();
    return events;
  }
  static bool canRead(const QString& library) {
    // The readers are Debian's Python modules.
    if (!OnLinux()) return false;
    // The import is really tried, as Python can be there without the module; the exit code is 0
    // only when it loads.
    return QFile::exists("/usr/bin/python3") && QProcess::execute("/usr/bin/python3", {"-c", "import " + library}) == 0;
  }

 private slots:
  void init() {
    setUpHome();
    startForms();
  }
  void cleanup() {
    // ChooseFile is static and outlives the test that replaced it, while several of the
    // replacements hold references to that test's locals. Putting the real dialog back keeps a
    // later Browse from calling into variables that are gone. A cancelled dialog gives an empty
    // name.
    TOutputForm::ChooseFile = [](QFileDialog& dialog) {
      return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    };
    tearDown();
  }

  void aFreshStartShowsTodayTextTimeAndTheDefaultFile() {
    QCOMPARE(OutputForm->windowTitle(), QString("Output Options"));
    // 15 December 2026 is today for these tests, whatever day they run on.
    QCOMPARE(OutputForm->DateTimePicker1->date(), QDate(2026, 12, 15));
    QCOMPARE(OutputForm->DateTimePicker2->date(), QDate(2026, 12, 15));
    QVERIFY(OutputForm->rbText->isChecked());
    QVERIFY(!OutputForm->rbExcel->isChecked());
    QVERIFY(OutputForm->chbOutputTime->isChecked());
    QCOMPARE(OutputForm->Edit1->text(), QString::fromStdString(home->appDir + "output.txt"));
  }

  // The extension is added unless the name already ends in it, in any letter case, and another
  // extension is not replaced: "out.csv" as text becomes "out.csv.txt", and "out." becomes
  // "out..txt". A dot in a folder's name does not count. An empty choice stands for Cancel and
  // leaves the field as it was.
  void browseAppliesTheExtensionOfTheType_data() {
    QTest::addColumn<bool>("excel");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("text, no extension") << false << "/home/u/out" << "/home/u/out.txt";
    QTest::newRow("text, upper case") << false << "/home/u/Out.TXT" << "/home/u/Out.TXT";
    QTest::newRow("text, mixed case") << false << "/home/u/out.tXt" << "/home/u/out.tXt";
    QTest::newRow("text, another extension") << false << "/home/u/out.csv" << "/home/u/out.csv.txt";
    QTest::newRow("text, dot in a folder") << false << "/home/u.v/out" << "/home/u.v/out.txt";
    QTest::newRow("text, trailing dot") << false << "/home/u/out." << "/home/u/out..txt";
    QTest::newRow("excel, no extension") << true << "/home/u/out" << "/home/u/out.csv";
    QTest::newRow("excel, upper case") << true << "/home/u/OUT.CSV" << "/home/u/OUT.CSV";
    QTest::newRow("excel, another extension") << true << "/home/u/out.txt" << "/home/u/out.txt.csv";
    QTest::newRow("excel, trailing dot") << true << "/home/u/out." << "/home/u/out..csv";
    QTest::newRow("cancelled") << false << "" << "unchanged";
  }

  // A path longer than the field shows its end, the file's name, when the
  // dialog opens and after Browse, also when opened again.
  void theFileFieldShowsTheEndOfALongPath_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("at start") << "start";
    QTest::newRow("after Browse") << "browse";
    QTest::newRow("opened again") << "again";
  }
  void theFileFieldShowsTheEndOfALongPath() {
    QFETCH(QString, how);
    const QString folder = "/home/someone/Documents/Projects/The yearly report of the department/memos/";
    QLineEdit* field = OutputForm->Edit1;
    if (how == "browse") {
      TOutputForm::ChooseFile = [&](QFileDialog&) { return folder + "week fifty"; };
      OutputForm->SpeedButton1Click();
    } else {
      // FormCreate fills the field from the settings, so calling it again after the change puts
      // "output.txt" in the long folder, as a start with that folder would.
      CurrentSession().Settings().CurDIR = folder.toStdString();
      OutputForm->FormCreate();
    }
    if (how == "again") {
      // The user reads the path from its start, then cancels.
      OutputForm->show();
      QVERIFY(QTest::qWaitForWindowExposed(OutputForm));
      QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(4, field->height() / 2));
      QTest::keyClick(field, Qt::Key_Home);
      // The view has to be at the start of the path here, or the later check would pass without
      // the dialog having moved it back to the end.
      QCOMPARE(field->cursorPosition(), 0);
      QTest::mouseClick(OutputForm->btnCancel, Qt::LeftButton);
      QVERIFY(!OutputForm->isVisible());
    }
    const QString fileName = how == "browse" ? "week fifty.txt" : "output.txt";
    QVERIFY(field->text().endsWith(fileName));
    // The test proves something only while the path is wider than the field.
    QVERIFY(field->fontMetrics().horizontalAdvance(field->text()) > field->width());
    OutputForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(OutputForm));
    // QLineEdit works out how far its text is scrolled when it paints, so a paint is forced before
    // the cursor's rectangle is asked for.
    field->grab();
    QCOMPARE(field->cursorPosition(), field->text().size());
    // The end of the text, where the cursor stands, is in sight.
    const QRect cursor = field->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    QVERIFY2(field->rect().contains(cursor.center()),
             qPrintable(QString("cursor at %1 in a field %2 wide").arg(cursor.x()).arg(field->width())));
    OutputForm->reject();
  }

  void browseForACalendarFileAppliesItsExtension() {
    OutputForm->rbCalendar->setChecked(true);
    QString filters;
    TOutputForm::ChooseFile = [&](QFileDialog& dialog) {
      filters = dialog.nameFilters().join(";;");
      return QString("/home/u/week");
    };
    OutputForm->SpeedButton1Click();
    QCOMPARE(filters, QString("Calendar File (*.ics)"));
    QCOMPARE(OutputForm->Edit1->text(), QString("/home/u/week.ics"));
  }

  // Read back as calendar programs read it: every memo an event of an hour,
  // in the user's zone, its text whole and free of control characters.
  void exportsACalendarThatCalendarProgramsRead_data() {
    QTest::addColumn<QString>("library");
    QTest::newRow("python3-icalendar") << "icalendar";
    QTest::newRow("python3-vobject") << "vobject";
  }
  void exportsACalendarThatCalendarProgramsRead() {
    QFETCH(QString, library);
    if (!canRead(library)) QSKIP("the reader is not installed");
    qputenv("TZ", "Europe/Berlin");
    // Semicolon, comma and backslash have a meaning in iCalendar and must come back unharmed. The
    // BEL and ESC characters must vanish, and both CR LF and the lone CR must come back as a plain
    // line break.
    storeMemo(14, 9, "Budget; costs,\x07 \\shares\\\r\nsecond line\rthird\x1B");
    // The 80 letters push the line past the 75 octets after which iCalendar folds lines, so the
    // reader has to join it again. The literal is split before "Ann" because a hex escape would
    // take the A as another digit.
    storeMemo(15, 7, "Caf\xC3\xA9 with \xE2\x80\x9C" "Ann\xE2\x80\x9D " + AnsiString(80, 'x'));
    OutputForm->DateTimePicker1->setDate(QDate(2026, 12, 14));
    OutputForm->DateTimePicker2->setDate(QDate(2026, 12, 15));
    OutputForm->rbCalendar->setChecked(true);
    const AnsiString name = outputFile("memos.ics");
    exportTo(name);
    QCOMPARE(shown.size(), 1);
    const QList<QJsonObject> events = readCalendar(name, library);
    QCOMPARE(events.size(), 2);
    // The export lists the newest memo first, so the one of the 15th precedes that of the 14th.
    const QJsonObject later = events[0], earlier = events[1];
    QCOMPARE(later["summary"].toString(), QString("Caf\u00e9 with \u201cAnn\u201d ") + QString(80, 'x'));
    QCOMPARE(later["start"].toString(), QString("2026-12-15 07:00"));
    QCOMPARE(later["zone"].toString(), QString("Europe/Berlin"));
    // Berlin is one hour ahead of UTC in December, which is 3600 seconds.
    QCOMPARE(later["utc"].toDouble(), 3600.0);
    QCOMPARE(later["hours"].toDouble(), 1.0);
    // The summary is the memo's first line; the description carries the whole text.
    QCOMPARE(earlier["summary"].toString(), QString("Budget; costs, \\shares\\"));
    QCOMPARE(earlier["description"].toString(), QString("Budget; costs, \\shares\\\nsecond line\nthird"));
    QCOMPARE(earlier["start"].toString(), QString("2026-12-14 09:00"));
    QVERIFY(earlier["uid"].toString() != later["uid"].toString());
    QCOMPARE(earlier["zones"].toArray().first().toString(), QString("Europe/Berlin"));

    // The same memo exported again keeps its UID.
    answers << IDYES;
    // The file exists by now, so this export asks whether to replace it and takes the IDYES queued
    // above.
    OutputForm->show();
    exportTo(name);
    qunsetenv("TZ");
    // value(1) gives an empty object when the reader failed, so the comparison fails where an
    // index would crash.
    QCOMPARE(readCalendar(name, library).value(1)["uid"].toString(), earlier["uid"].toString());
  }

  // On the days the clocks change, the night's memos are still events of an
  // hour each, at the instants RFC 5545 gives their wall times, each with a
  // UID of its own.
  void theDaysTheClocksChangeKeepEveryEventAnHour_data() {
    QTest::addColumn<QString>("library");
    QTest::newRow("python3-icalendar") << "icalendar";
    QTest::newRow("python3-vobject") << "vobject";
  }
  void theDaysTheClocksChangeKeepEveryEventAnHour() {
    QFETCH(QString, library);
    if (!canRead(library)) QSKIP("the reader is not installed");
    // In 2026 Berlin's clocks jump from 02:00 to 03:00 on 29 March, so 02:00 does not exist, and
    // go back from 03:00 to 02:00 on 25 October, so 02:00 comes twice. The hours 1, 2 and 3 lie
    // before, in and after each change.
    for (const int month : {3, 10})
      for (const int hour : {1, 2, 3})
        MemoForm->Memos->SetMemo(EncodeDate(2026, month, month == 3 ? 29 : 25) + EncodeTime(hour, 0, 0, 0),
                                 "Night " + std::to_string(month) + "/" + std::to_string(hour));
    // The later date goes first, in line with the newest-first order of the memos.
    const std::vector<const CTimeText*> memos =
        MemoForm->Memos->MemosOfPeriod(EncodeDate(2026, 12, 31), EncodeDate(2026, 1, 1));
    QCOMPARE(memos.size(), std::size_t(6));
    const AnsiString name = outputFile("night.ics");
    // Zone, time stamp and record file are passed in directly, so the result depends neither on TZ
    // nor on the clock of the machine.
    WriteFileBytes(name, ICalendarOf(*MemoForm->Memos, memos, QTimeZone("Europe/Berlin"), QDateTime(QDate(2026, 12, 15), QTime(10, 30), Qt::UTC),
                                     "/home/u/record.txt"));
    const QList<QJsonObject> events = readCalendar(name, library);
    QCOMPARE(events.size(), 6);
    // A set drops duplicates, so six entries mean six different UIDs. The instant alone could not
    // give that: 02:00 on 29 March, taken with the offset before the jump, is 01:00 UTC, and so is
    // 03:00 in summer time.
    QSet<QString> uids;
    QMap<QString, QString> instants;
    for (const QJsonObject& event : events) {
      QVERIFY2(event["hours"].toDouble() == 1.0,
               qPrintable(event["summary"].toString() + " lasts " + QString::number(event["hours"].toDouble()) + " hours"));
      uids << event["uid"].toString();
      instants[event["summary"].toString()] = event["instant"].toString();
    }
    QCOMPARE(uids.size(), 6);
    // The times that exist once; the skipped and the doubled hour are the
    // readers' to place.
    QCOMPARE(instants["Night 3/1"], QString("2026-03-29 00:00"));
    // Summer time is in force by 03:00 and two hours ahead of UTC, while 01:00 of the same night
    // was one hour ahead.
    QCOMPARE(instants["Night 3/3"], QString("2026-03-29 01:00"));
    // 01:00 is still summer time, so its instant falls on the evening before in UTC; by 03:00 the
    // difference is back to one hour.
    QCOMPARE(instants["Night 10/1"], QString("2026-10-24 23:00"));
    QCOMPARE(instants["Night 10/3"], QString("2026-10-25 02:00"));
  }

  // The UID is the memo's instant in UTC and the record file's: the locale's
  // way of writing the key changes nothing.
  void theUidComesFromTheInstantAndTheRecordFile() {
    const QTimeZone berlin("Europe/Berlin");
    if (!berlin.isValid()) QSKIP("this system knows no Europe/Berlin (Wine has no zone names)");
    const QDateTime now(QDate(2026, 12, 15), QTime(10, 30), Qt::UTC);
    const auto uidOf = [&](const AnsiString& recordFile) {
      const QString text = QString::fromStdString(ICalendarOf(
          *MemoForm->Memos, MemoForm->Memos->MemosOfPeriod(EncodeDate(2026, 12, 31), EncodeDate(2026, 1, 1)), berlin, now, recordFile));
      // Six is the length of the line break and "UID:" together, so the text taken starts at the
      // value and runs to the end of that line.
      const int at = text.indexOf("\r\nUID:") + 6;
      return text.mid(at, text.indexOf("\r\n", at) - at);
    };
    storeMemo(15, 7, "Standup");
    const QString british = uidOf("/home/u/record.txt");
    // 07:00 in Berlin in December is 06:00 UTC, hence T060000Z.
    QVERIFY2(british.startsWith("20261215T060000Z-"), qPrintable(british));
    QVERIFY(british.endsWith("@respito"));
    QVERIFY(uidOf("/home/u/other/record.txt") != british);

    tearDown();
    setUpHome();
    // The format is changed before the forms start and the memo is stored, so that the key is
    // written in the new way.
    FormatSettings = DefaultFormat();
    startForms();
    storeMemo(15, 7, "Standup");
    // If the key still had the British form, the comparison of the UIDs below would show nothing.
    QVERIFY(MemoForm->Memos->Head->Next->Time != "15/12/2026 07:00:00");
    QCOMPARE(uidOf("/home/u/record.txt"), british);
  }

  // An invalid zone gives times without a Z and without a zone definition, which iCalendar readers
  // take as local time wherever they run. The time stamp keeps its Z, since DTSTAMP is in UTC by
  // the standard.
  void withoutANamedZoneTheTimesFloat() {
    storeMemo(15, 18, "Evening");
    // The list's head comes before the first memo, so Head->Next is the one stored above.
    const std::vector<const CTimeText*> memos = {MemoForm->Memos->Head->Next};
    const QString text = QString::fromStdString(
        ICalendarOf(*MemoForm->Memos, memos, QTimeZone(), QDateTime(QDate(2026, 12, 15), QTime(10, 30), Qt::UTC), "/home/u/record.txt"));
    QVERIFY(text.contains("DTSTART:20261215T180000\r\n"));
    QVERIFY(text.contains("DURATION:PT1H\r\n"));
    QVERIFY(text.contains("UID:20261215T180000-"));
    QVERIFY(text.contains("DTSTAMP:20261215T103000Z\r\n"));
    QVERIFY(!text.contains("VTIMEZONE"));
  }
  void browseAppliesTheExtensionOfTheType() {
    QFETCH(bool, excel);
    QFETCH(QString, chosen);
    QFETCH(QString, fileName);
    // A name of its own shows in the cancelled row that the field was not touched.
    OutputForm->Edit1->setText("unchanged");
    (excel ? OutputForm->rbExcel : OutputForm->rbText)->setChecked(true);
    QString title, filters;
    TOutputForm::ChooseFile = [&](QFileDialog& dialog) {
      title = dialog.windowTitle();
      filters = dialog.nameFilters().join(";;");
      return chosen;
    };
    OutputForm->SpeedButton1Click();
    QCOMPARE(OutputForm->Edit1->text(), fileName);
    QCOMPARE(title, QString("Please browse a file"));
    QCOMPARE(filters, excel ? QString("Excel File (*.csv)") : QString("Text File (*.txt)"));
    // AnyFile lets the user name a file that does not exist yet.
    QCOMPARE(OutputForm->OpenDialog1->fileMode(), QFileDialog::AnyFile);
  }

  // The extension is applied by Browse and not by the change of type, so a name typed by hand
  // stays as typed.
  void switchingTheTypeLeavesTheNameAlone() {
    OutputForm->Edit1->setText("/home/u/typed by hand");
    OutputForm->rbExcel->setChecked(true);
    QVERIFY(!OutputForm->rbText->isChecked());
    QCOMPARE(OutputForm->Edit1->text(), QString("/home/u/typed by hand"));
  }

  // Entries run from newest to oldest and end in CR LF. The CSV file starts with the UTF-8 byte
  // order mark, by which spreadsheets know the encoding, and puts date and time in columns of
  // their own. A field with a separator, quote or line break is quoted and its quotes are doubled,
  // while the text file takes memos as they are. The literals are split after the mark because the
  // digits of the date would run into the hex escape.
  void exportsThePeriodInBothTypes_data() {
    QTest::addColumn<bool>("excel");
    QTest::addColumn<bool>("withTime");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("text with time")
        << false << true
        << QByteArray("15/12/2026 18:00:00 Caf\xC3\xA9 at six\r\n15/12/2026 07:00:00 Call back, please\r\nline two\r\n"
                      "14/12/2026 18:00:00 Evening\r\n14/12/2026 07:00:00 Start, with \"quotes\"\r\n");
    QTest::newRow("text without time")
        << false << false
        << QByteArray("15/12/2026 Caf\xC3\xA9 at six\r\n15/12/2026 Call back, please\r\nline two\r\n"
                      "14/12/2026 Evening\r\n14/12/2026 Start, with \"quotes\"\r\n");
    QTest::newRow("csv with time")
        << true << true
        << QByteArray("\xEF\xBB\xBF" "15/12/2026,18:00:00,Caf\xC3\xA9 at six\r\n15/12/2026,07:00:00,\"Call back, please\r\nline two\"\r\n"
                      "14/12/2026,18:00:00,Evening\r\n14/12/2026,07:00:00,\"Start, with \"\"quotes\"\"\"\r\n");
    QTest::newRow("csv without time")
        << true << false
        << QByteArray("\xEF\xBB\xBF" "15/12/2026,Caf\xC3\xA9 at six\r\n15/12/2026,\"Call back, please\r\nline two\"\r\n"
                      "14/12/2026,Evening\r\n14/12/2026,\"Start, with \"\"quotes\"\"\"\r\n");
  }
  void exportsThePeriodInBothTypes() {
    QFETCH(bool, excel);
    QFETCH(bool, withTime);
    QFETCH(QByteArray, written);
    storeTwoDays();
    (excel ? OutputForm->rbExcel : OutputForm->rbText)->setChecked(true);
    OutputForm->chbOutputTime->setChecked(withTime);
    const AnsiString name = outputFile(excel ? "memos.csv" : "memos.txt");
    QCOMPARE(QByteArray::fromStdString(exportTo(name)), written);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, QString::fromStdString("4 memos were written to " + name + "."));
    QCOMPARE(OutputForm->result(), int(QDialog::Accepted));
    QVERIFY(!OutputForm->isVisible());
  }

  // A memo that a spreadsheet would take for a formula stays text in the
  // Excel file; the text file keeps it exactly.
  void formulaLikeMemosStayTextInTheSpreadsheetFile_data() {
    // A memo that starts with =, +, -, @, tab or CR gets an apostrophe in front, and quoting comes
    // after that, so the apostrophe stands inside the quotes: =HYPERLINK("... becomes
    // "'=HYPERLINK(""... . The first character alone decides, so "a=1" and " =1" go out unchanged.
    QTest::addColumn<QByteArray>("memo");
    QTest::addColumn<QByteArray>("cell");
    QTest::newRow("=") << QByteArray("=1+1") << QByteArray("'=1+1");
    QTest::newRow("= with quotes and commas")
        << QByteArray("=HYPERLINK(\"http://x.example\",\"y\")")
        << QByteArray("\"'=HYPERLINK(\"\"http://x.example\"\",\"\"y\"\")\"");
    QTest::newRow("+") << QByteArray("+49 30 1234") << QByteArray("'+49 30 1234");
    QTest::newRow("-") << QByteArray("-2+3") << QByteArray("'-2+3");
    QTest::newRow("@") << QByteArray("@SUM(A1)") << QByteArray("'@SUM(A1)");
    QTest::newRow("tab") << QByteArray("\t=1") << QByteArray("'\t=1");
    QTest::newRow("CR") << QByteArray("\r=1") << QByteArray("\"'\r=1\"");
    QTest::newRow("= further in") << QByteArray("a=1") << QByteArray("a=1");
    QTest::newRow("blank first") << QByteArray(" =1") << QByteArray(" =1");
  }
  void formulaLikeMemosStayTextInTheSpreadsheetFile() {
    QFETCH(QByteArray, memo);
    QFETCH(QByteArray, cell);
    storeMemo(15, 7, memo.toStdString());
    OutputForm->DateTimePicker1->setDate(QDate(2026, 12, 15));
    OutputForm->DateTimePicker2->setDate(QDate(2026, 12, 15));
    OutputForm->rbExcel->setChecked(true);
    QCOMPARE(QByteArray::fromStdString(exportTo(outputFile("memos.csv"))),
             "\xEF\xBB\xBF" "15/12/2026,07:00:00," + cell + "\r\n");
    // The second export uses another file name, so no question about replacing the first one comes
    // up.
    OutputForm->rbText->setChecked(true);
    QCOMPARE(QByteArray::fromStdString(exportTo(outputFile("memos.txt"))), "15/12/2026 07:00:00 " + memo + "\r\n");
  }

  // The Excel file is separated as the region's spreadsheet splits it: ";"
  // where numbers have a decimal comma, so that German Excel shows columns.
  // A field holding the separator is quoted; the other mark is plain text.
  void excelExportSeparatesByTheRegionsListSeparator_data() {
    QTest::addColumn<QString>("region");
    QTest::addColumn<QByteArray>("separator");
    QTest::newRow("en_US") << "en_US" << QByteArray(",");
    QTest::newRow("en_GB") << "en_GB" << QByteArray(",");
    QTest::newRow("de_DE") << "de_DE" << QByteArray(";");
    QTest::newRow("fi_FI") << "fi_FI" << QByteArray(";");
    QTest::newRow("nb_NO") << "nb_NO" << QByteArray(";");
  }
  void excelExportSeparatesByTheRegionsListSeparator() {
    QFETCH(QString, region);
    QFETCH(QByteArray, separator);
    const UnderRegion under(region);
    if (!under.exporting && OnLinux()) QSKIP("the locale is not built (make locales)");
    // Windows asks the system for each region; it exports under the user's alone.
    QCOMPARE(under.separator, separator);
    // Where the export cannot run under the region, the separator has been checked and the rest is
    // left out.
    if (!under.exporting) return;
    storeMemo(15, 7, "Milk, bread");
    storeMemo(15, 18, "Tea; cake");
    OutputForm->DateTimePicker1->setDate(QDate(2026, 12, 15));
    OutputForm->DateTimePicker2->setDate(QDate(2026, 12, 15));
    OutputForm->rbExcel->setChecked(true);
    // With "," the field "Milk, bread" is quoted and "Tea; cake" stays bare; with ";" it is the
    // other way round.
    const auto cell = [&](const QByteArray& text) { return text.contains(separator) ? '"' + text + '"' : text; };
    QCOMPARE(QByteArray::fromStdString(exportTo(outputFile("memos.csv"))),
             "\xEF\xBB\xBF" "15/12/2026" + separator + "18:00:00" + separator + cell("Tea; cake") + "\r\n" +
                 "15/12/2026" + separator + "07:00:00" + separator + cell("Milk, bread") + "\r\n");
  }

  void refusesAndWritesNothing_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("message");
    // The period is inclusive and the newest memo is of the 16th, so 17 to 20 December is in order
    // but empty, while 16 to 14 is refused before any memos are looked for.
    QTest::newRow("from after to") << 16 << 14 << "The From date 16/12/2026 lies after the To date 14/12/2026.";
    QTest::newRow("empty period") << 17 << 20 << "There are no memos from 17/12/2026 to 20/12/2026.";
  }
  void refusesAndWritesNothing() {
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, message);
    storeTwoDays();
    OutputForm->DateTimePicker1->setDate(QDate(2026, 12, from));
    OutputForm->DateTimePicker2->setDate(QDate(2026, 12, to));
    exportTo(outputFile("memos.txt"));
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, message);
    QVERIFY(!FileExists(outputFile("memos.txt")));
    // The dialog stays open, so the user can correct the dates.
    QVERIFY(OutputForm->isVisible());
  }

  void enterExportsAndEscapeCancels() {
    storeTwoDays();
    const AnsiString name = outputFile("by-enter.txt");
    OutputForm->Edit1->setText(QString::fromStdString(name));
    OutputForm->show();
    // The key goes to the file field and not to the OK button, which shows that Enter works as the
    // default action from inside a field.
    QTest::keyClick(OutputForm->Edit1, Qt::Key_Return);
    QVERIFY(FileExists(name));
    QVERIFY(!OutputForm->isVisible());
    OutputForm->show();
    QTest::keyClick(OutputForm->DateTimePicker1, Qt::Key_Escape);
    QVERIFY(!OutputForm->isVisible());
    AboutBox->show();
    QTest::keyClick(AboutBox, Qt::Key_Escape);
    QVERIFY(!AboutBox->isVisible());
  }

  // The message of a successful export closes over the dialog, which goes
  // too: the main window takes the focus back, as after Cancel.
  void theMainWindowHasTheFocusAfterAnExport_data() {
    QTest::addColumn<bool>("exporting");
    QTest::newRow("export") << true;
    QTest::newRow("cancel") << false;
  }
  void theMainWindowHasTheFocusAfterAnExport() {
    QFETCH(bool, exporting);
    storeTwoDays();
    Form1->show();
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    // A real box over the dialog, as the user gets it.
    SetMessageBoxAnswerer([this](const QString& text, const QString& caption, int flags) {
      shown.append({text, caption, flags});
      // The active window, here the dialog, becomes the box's parent. The box is shown without
      // exec(), so it needs no click: the test waits until it has really taken the focus and then
      // closes it.
      QMessageBox box(QMessageBox::Information, caption, text, QMessageBox::Ok, QApplication::activeWindow());
      box.show();
      if (!QTest::qWaitForWindowActive(&box)) qWarning("the box never came forward");
      box.close();
      return IDOK;
    });
    OutputForm->Edit1->setText(QString::fromStdString(outputFile("focus.txt")));
    // Output1Click blocks in the dialog's event loop, so the click is queued beforehand and runs
    // once that loop turns. If the dialog does not become active, it is rejected, as the loop
    // would otherwise go on for good.
    QTimer::singleShot(0, OutputForm, [exporting] {
      if (QTest::qWaitForWindowActive(OutputForm))
        QTest::mouseClick(exporting ? OutputForm->btnOK : OutputForm->btnCancel, Qt::LeftButton);
      else
        OutputForm->reject();
    });
    Form1->Output1Click();
    QCOMPARE(FileExists(outputFile("focus.txt")), exporting);
    QCOMPARE(shown.size(), exporting ? 1 : 0);
    // The window system reports the change of active window some time after the dialog closes,
    // hence the retries.
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(Form1));
  }

  void aFileThatCannotBeWrittenIsReportedByName() {
    storeTwoDays();
    WriteFileBytes(home->root + "/blocker", "x");
    exportTo(home->root + "/blocker/memos.txt");
    QCOMPARE(shown.size(), 1);
    // The message names the full path as typed, together with the system's reason.
    QCOMPARE(shown[0].text, QString::fromStdString("Cannot write " + home->root + "/blocker/memos.txt: ") + notAFolderReason());
    QVERIFY(OutputForm->isVisible());
  }

  void aFullDiskWritesNothingAndKeepsTheOldFile() {
    storeTwoDays();
    // Writes that pass through this hook fail as on a full disk: -1 with errno set to ENOSPC, from
    // which the message takes its last words.
    SetWriteFault([](int64_t) -> int64_t {
      errno = ENOSPC;
      return -1;
    });
    const AnsiString name = outputFile("memos.txt");
    exportTo(name);
    QVERIFY(!FileExists(name));
    // The fault is still set, so this helper must not pass through it: the check below needs these
    // bytes on the disk.
    WriteFileBytes(name, "the previous export");
    answers << IDYES;
    // The old content has to survive a failed replacement, so the file must not be emptied before
    // the new text is written in full.
    QCOMPARE(exportTo(name), AnsiString("the previous export"));
    // The hook holds for the whole process and would make the exports of later tests fail too.
    SetWriteFault(nullptr);
    // The three are the first failure, the question about replacing the file and the second
    // failure, so shown[1] is the question.
    QCOMPARE(shown.size(), 3);
    QCOMPARE(shown[0].text, QString::fromStdString("Cannot write file " + name + ": No space left on device"));
    QCOMPARE(shown[2].text, shown[0].text);
    QVERIFY(OutputForm->isVisible());
  }

  void anExistingFileIsReplacedOnlyWhenTheUserAgrees() {
    storeTwoDays();
    const AnsiString name = outputFile("kept.txt");
    WriteFileBytes(name, "the user's own file");
    answers << IDNO;
    QCOMPARE(exportTo(name), AnsiString("the user's own file"));
    QCOMPARE(shown.size(), 1);
    // MB_DEFBUTTON2 makes No the default, so an Enter pressed by habit does not cost the user the
    // file.
    QCOMPARE(shown[0].flags, MB_ICONQUESTION | MB_YESNO | MB_DEFBUTTON2);
    QVERIFY(shown[0].text.contains(QString::fromStdString(name)));
    QVERIFY(OutputForm->isVisible());
    answers << IDYES;
    // rfind with position 0 looks at the very start alone, so this asks whether the text begins
    // with the newest memo.
    QVERIFY(exportTo(name).rfind("15/12/2026 18:00:00", 0) == 0);
    QVERIFY(!OutputForm->isVisible());
  }

  // One "replace?" answer must never cost the program its own files, also
  // through a link or under another name of the same file.
  void theProgramsOwnFilesAreRefused_data() {
    QTest::addColumn<QString>("own");
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("throughALink");
    const QString record = "record", store = "store", lock = "lock";
    QTest::newRow("record file") << record << "record file, which holds the memos" << false;
    QTest::newRow("record file through a link") << record << "record file, which holds the memos" << true;
    QTest::newRow("settings file") << store << "settings file" << false;
    QTest::newRow("lock file through a link") << lock << "lock file" << true;
  }
  void theProgramsOwnFilesAreRefused() {
    QFETCH(QString, own);
    QFETCH(QString, what);
    QFETCH(bool, throughALink);
    if (own == "store" && !OnLinux()) QSKIP("the settings are in the registry");
    storeTwoDays();
    // The record file has to be on the disk before it can be linked to and compared.
    MemoForm->Memos->SaveToDisk();
    const AnsiString ownFile = own == "record" ? recordFile()
                               : own == "store" ? TRegistry::StoreFileName()
                                                : home->appDir + InstanceLockName;
    // A file not there yet is made empty, so that there is one to refuse and to link to.
    if (!FileExists(ownFile)) WriteFileBytes(ownFile, "");
    const AnsiString before = ReadFileBytes(ownFile);
    AnsiString name = ownFile;
    if (throughALink) {
      // The link has an ordinary name in the output folder, so comparing paths as text would not
      // recognise the program's file behind it.
      name = outputFile("output.txt");
      if (!makeLink(ownFile, name)) {
        // On Linux a link that cannot be made is a failure of the test; on Windows it may just
        // lack the right.
        QVERIFY2(!OnLinux(), "the link cannot be made");
        QSKIP("links need an administrator on Windows");
      }
    }
    // If the program did ask to replace the file, this Yes would let it overwrite its own data and
    // the comparison of the bytes would show it. The one message expected is the refusal.
    answers << IDYES;
    exportTo(name);
    QCOMPARE(ReadFileBytes(ownFile), before);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, QString::fromStdString("Cannot write " + name + ": it is Respito's own ") + what +
                                ". Please choose another file.");
    QVERIFY(OutputForm->isVisible());
  }

  void aFifoIsRefusedAtOnce() {
    RESPITO_LINUX_ONLY("Windows has no named pipes in folders");
    storeTwoDays();
    const AnsiString name = outputFile("pipe.txt");
    QVERIFY(makeNamedPipe(name));
    // OK is pressed here directly because exportTo reads the file afterwards, and reading a pipe
    // without a writer would block. Opening it for writing would block as well, so the program has
    // to see what kind of file it is beforehand.
    OutputForm->Edit1->setText(QString::fromStdString(name));
    OutputForm->btnOKClick();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, QString::fromStdString("Cannot write " + name + ": it is not a regular file."));
  }

  // A spreadsheet reads the file back with every memo in one cell.
  void libreOfficeReadsEachMemoIntoOneCell() {
    const QString office = QStandardPaths::findExecutable("soffice");
    if (office.isEmpty()) QSKIP("LibreOffice is not installed");
    storeTwoDays();
    OutputForm->rbExcel->setChecked(true);
    const AnsiString name = outputFile("memos.csv");
    exportTo(name);
    QTemporaryDir out;
    QProcess convert;
    convert.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    // A profile in the temporary folder keeps the conversion apart from the user's settings and
    // from a LibreOffice that is already running.
    convert.start(office, {"--headless", "-env:UserInstallation=file://" + out.path() + "/profile",
                           "--infilter=CSV:44,34,76,1", "--convert-to", "html", "--outdir", out.path(),
                           QString::fromStdString(name)});
    QVERIFY(convert.waitForFinished(180000));
    QFile html(out.path() + "/memos.html");
    QVERIFY2(html.open(QIODevice::ReadOnly), convert.readAllStandardError().constData());
    const QString page = QString::fromUtf8(html.readAll());
    // Four memos give four rows; the line break inside "Call back, please" would make a fifth if
    // its quoting were not understood.
    QCOMPARE(page.count("<tr"), 4);
    QVERIFY(page.contains(QString::fromUtf8("Café at six")));
    // The alternatives allow for different ways of writing quotes and line breaks in HTML.
    QVERIFY(page.contains("Start, with &quot;quotes&quot;") || page.contains("Start, with \"quotes\""));
    QVERIFY(page.contains("Call back, please<br/>line two") || page.contains("Call back, please<br>line two") ||
            page.contains("Call back, please\nline two"));
  }

  void theVersionLabelComesFromTheExecutable_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("label");
    QByteArray start, end;
    if (!versionBlockMarks(start, end)) QSKIP("Windows reads the version resource, as the test below does");
    QTest::newRow("no version block") << QByteArray("\x7f" "ELF and nothing else") << "Version 1.2";
    // The block holds lines of key, tab and value between a start and an end mark, and is found
    // wherever it stands in the file, here with other bytes on both sides.
    QTest::newRow("the US English table")
        << "junk" + start + "StringFileInfo\\040904E4\\ProductName\tRespito\nStringFileInfo\\040904E4\\FileVersion\t1.2.0.1\n" + end + "junk"
        << "FileVersion = 1.2.0.1";
    // A version under another language's table does not count, and neither does a block that is
    // cut off, as in the next row; both fall back to "Version 1.2".
    QTest::newRow("another language only")
        << start + "StringFileInfo\\040704B0\\FileVersion\t9.9.9.9\n" + end << "Version 1.2";
    QTest::newRow("a block without its end") << start + "StringFileInfo\\040904E4\\FileVersion\t1.2.0.1\n" << "Version 1.2";
  }
  void theVersionLabelComesFromTheExecutable() {
    QFETCH(QByteArray, file);
    QFETCH(QString, label);
    // init has already started the forms with the label set, so they are made anew, after the
    // executable's bytes are in place.
    tearDown();
    setUpHome();
    WriteFileBytes(home->exeName, file.toStdString());
    startForms();
    QCOMPARE(AboutBox->Version->text(), label);
    QCOMPARE(AboutBox->windowTitle(), QString("About"));
    QCOMPARE(AboutBox->ProductName->text(), QString("Respito"));
    // Read once: a new file changes nothing while the program runs.
    WriteFileBytes(home->exeName, "replaced");
    QCOMPARE(AboutBox->Version->text(), label);
  }

  void theProgramCarriesItsVersionAndThisTestDoesNot() {
    tearDown();
    setUpHome();
    // The name is set after setUpHome, which provides an executable name of its own, and before
    // startForms, which reads the version.
    SetExeName(RESPITO_PROGRAM);
    startForms();
    QCOMPARE(AboutBox->Version->text(), QString("FileVersion = 1.2.0.1"));
    tearDown();
    setUpHome();
    // The test's executable has no version block, so the label shows the fixed text.
    SetExeName(QCoreApplication::applicationFilePath().toStdString());
    startForms();
    QCOMPARE(AboutBox->Version->text(), QString("Version 1.2"));
  }

  void theAddressOpensTheBrowser() {
    QCOMPARE(AboutBox->StaticText1->text(), WebSiteAddress());
    QTest::mouseClick(AboutBox->StaticText1, Qt::LeftButton);
    // The fixture records the opening of the address as an entry with the caption "browser", so no
    // browser starts during the test.
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].caption, QString("browser"));
    QCOMPARE(shown[0].text, WebSiteAddress());
  }
};

RESPITO_FORMS_TEST_MAIN(OutputAboutTest)
#include "OutputAboutTest.moc"
