// The first start after the older program: the record file it left, where
// Windows showed it to that program, offered and copied, or left alone; and
// a message about a record file that names its paths whole.
#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTextLayout>
#include <QTimer>
#include <map>
#include <sys/stat.h>

#include "FormsFixture.h"
#include "desktop/OlderRecordFile.h"
#include "desktop/Session.h"
#include "platform/Application.h"
#include "platform/FileStream.h"
#include "platform/FormatSettings.h"
#include "settings/Csetting.h"
#include "ui/MainForm.h"
#include "ui/Startup.h"
#include "ui/TStringGrid.h"

namespace {

// n memos of the older program's kind, in Windows-1252.
AnsiString memos(int n) {
  AnsiString bytes;
  for (int hour = 7; hour < 7 + n; ++hour)
    bytes += "12/16/2026 " + std::to_string(hour) + ":00:00 AM\x03" + "Caf\xE9 " + std::to_string(hour) + "\x03";
  return bytes;
}

// What a place holds in a data row: "" nothing, "empty" a file of 0 bytes,
// "junk" bytes that are no memo, "<n>" n memos.
void layOut(const AnsiString& file, const QString& holds) {
  if (holds.isEmpty()) return;
  MakeFolders(ExtractFilePath(file));
  WriteFileBytes(file, holds == "empty"  ? AnsiString()
                       : holds == "junk" ? AnsiString("no memo here")
                                         : memos(holds.toInt()));
}

}  // namespace

class UpgradeTest : public FormsFixture {
  Q_OBJECT


  // Where a 32-bit older program without administrator rights wrote its
  // memos: Windows' per-user copy of its folder under Program Files.
  static AnsiString virtualStoreRecordFile() {
    return CacheHome() + "\\VirtualStore\\Program Files (x86)\\Varnholt\\Daybook\\record.txt";
  }

  AnsiString original;

  // The older program's settings and its record file in the VirtualStore;
  // the program starts with the answers given.
  bool startAfterTheOlderProgram(QList<int> given) {
    if (OnLinux()) return false;
    putTheOlderProgramsSettings(AnsiString(RESPITO_FIXTURES) + "/older-program-hklm.reg");
    original = ReadFileBytes(AnsiString(RESPITO_FIXTURES) + "/older-program-us.txt");
    if (original.empty()) return false;
    MakeFolders(ExtractFilePath(virtualStoreRecordFile()));
    WriteFileBytes(virtualStoreRecordFile(), original);
    FormatSettings = FormatSettingsFromLocale("en-US");
    answers = given;
    startForms();
    Form1->show();
    Form1->MonthCalendar1->setSelectedDate(QDate(2026, 12, 16));
    return true;
  }

  void restart() {
    DestroyFormsAndSession(testApplication());
    startForms();
  }

 private slots:
  void init() { setUpHome(); }
  void cleanup() { tearDown(); }

  // Without widgets: which place of which candidate is offered, and with how
  // many memos. Two candidates: the older program's own (its VirtualStore
  // copy, then the file itself) and one more.
  void theFileOfferedIsTheOneTheOlderProgramSaw_data() {
    QTest::addColumn<QString>("own");
    QTest::addColumn<QString>("copy");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("other");
    QTest::addColumn<QString>("offered");
    QTest::addColumn<int>("count");
    QTest::newRow("nothing anywhere") << "" << "" << "" << "" << "" << 0;
    QTest::newRow("the file alone") << "" << "" << "2" << "" << "file" << 2;
    QTest::newRow("the copy alone") << "" << "3" << "" << "" << "copy" << 3;
    QTest::newRow("the copy wins over the file") << "" << "1" << "5" << "" << "copy" << 1;
    QTest::newRow("an emptied copy hides the file") << "" << "empty" << "5" << "" << "" << 0;
    QTest::newRow("a copy without memos hides the file") << "" << "junk" << "5" << "" << "" << 0;
    QTest::newRow("an empty first, the next candidate") << "" << "" << "empty" << "4" << "other" << 4;
    QTest::newRow("an own record file, even empty") << "empty" << "1" << "2" << "3" << "" << 0;
    QTest::newRow("an own record file with memos") << "2" << "1" << "" << "" << "" << 0;
  }
  void theFileOfferedIsTheOneTheOlderProgramSaw() {
    QFETCH(QString, own);
    QFETCH(QString, copy);
    QFETCH(QString, file);
    QFETCH(QString, other);
    QFETCH(QString, offered);
    QFETCH(int, count);
    const AnsiString sep = home->appDir.substr(home->appDir.size() - 1);
    const std::map<QString, AnsiString> places = {
        {"own", home->appDir + "record.txt"},
        {"copy", home->root + sep + "store" + sep + "Daybook" + sep + "record.txt"},
        {"file", home->root + sep + "programs" + sep + "Daybook" + sep + "record.txt"},
        {"other", home->root + sep + "elsewhere" + sep + "record.txt"}};
    layOut(places.at("own"), own);
    layOut(places.at("copy"), copy);
    layOut(places.at("file"), file);
    layOut(places.at("other"), other);
    const AnsiString before = ReadFileBytes(places.at("copy")) + "|" + ReadFileBytes(places.at("file"));
    const std::optional<OlderRecordFile> found = FindOlderRecordFile(
        {{places.at("copy"), places.at("file")}, {places.at("other")}}, places.at("own"));
    if (offered.isEmpty()) {
      QVERIFY2(!found, found ? found->fileName.c_str() : "");
    } else {
      QVERIFY(found.has_value());
      QCOMPARE(QString::fromStdString(found->fileName), QString::fromStdString(places.at(offered)));
      QCOMPARE(found->memos, count);
    }
    // Looking makes nothing and changes nothing.
    QCOMPARE(FileExists(places.at("own")), !own.isEmpty());
    QCOMPARE(ReadFileBytes(places.at("copy")) + "|" + ReadFileBytes(places.at("file")), before);
  }

  void takingOverCopiesTheFileWholeAndLeavesIt() {
    const AnsiString older = home->root + "/older.txt", own = home->appDir + "record.txt";
    const AnsiString bytes = memos(3) + "trailing bytes";
    WriteFileBytes(older, bytes);
    TakeOverRecordFile({older, 3}, own);
    QCOMPARE(ReadFileBytes(own), bytes);
    QCOMPARE(ReadFileBytes(older), bytes);
  }

  // The first start offers the VirtualStore copy, names it and counts its
  // memos; Yes copies it and every memo shows in its slot.
  void yesTakesTheOlderProgramsMemosOver() {
    if (!startAfterTheOlderProgram({IDYES})) QSKIP("the older program's files exist on Windows alone");
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].text.contains(QString::fromStdString(virtualStoreRecordFile())), qPrintable(shown[0].text));
    QVERIFY2(shown[0].text.contains("4 memos"), qPrintable(shown[0].text));
    QCOMPARE(shown[0].flags, MB_YESNO | MB_ICONQUESTION);
    QCOMPARE(grid()->Cell(1, 0), QString("Call back"));
    QCOMPARE(grid()->Cell(1, 2), QString::fromUtf8("Taxi to L'HA\u0178-LES-ROSES, 12\u20ac"));
    QCOMPARE(grid()->Cell(1, 10), QString::fromUtf8("Caf\u00e9 with Ana"));
    Form1->MonthCalendar1->setSelectedDate(QDate(2026, 12, 15));
    QCOMPARE(grid()->Cell(1, 11), QString("Budget review"));
    QCOMPARE(recordBytes(), original);
    QCOMPARE(ReadFileBytes(virtualStoreRecordFile()), original);
    // The file Windows hid behind the copy is not made.
    QVERIFY(!FileExists("C:\\Program Files (x86)\\Varnholt\\Daybook\\record.txt"));
    restart();
    QCOMPARE(shown.size(), 1);
  }

  // No starts empty, copies nothing, and is not asked again.
  void noStartsEmptyAndIsNotAskedAgain() {
    if (!startAfterTheOlderProgram({IDNO})) QSKIP("the older program's files exist on Windows alone");
    QCOMPARE(shown.size(), 1);
    QVERIFY(shown[0].text.contains(QString::fromStdString(virtualStoreRecordFile())));
    for (int row = 0; row < 12; ++row) QCOMPARE(grid()->Cell(1, row), QString());
    QCOMPARE(recordBytes(), AnsiString());
    QCOMPARE(ReadFileBytes(virtualStoreRecordFile()), original);
    restart();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(recordBytes(), AnsiString());
  }

  // A record file left beside a program whose folder may not keep it: the
  // message names both paths, each whole on a line of its own, also as the
  // box lays it out.
  void theUnusedFilesMessageKeepsEachPathWhole() {
    const AnsiString folder = programFolderThatKeepsNoRecordFile();
    QVERIFY(!folder.empty());
    WriteFileBytes(folder + "record.txt", "");
    startForms();
    QCOMPARE(shown.size(), 1);
    const QString ignored = QString::fromStdString(folder + "record.txt");
    const QString used = QString::fromStdString(CurrentSession().Settings().DaybookFile);
    const QStringList lines = shown[0].text.split('\n');
    QVERIFY2(lines.contains(ignored) && lines.contains(used), qPrintable(shown[0].text));
    if (!fontsMeasureText()) return;
    // The box itself, as the program lays it out.
    SetMessageBoxAnswerer(nullptr);
    QStringList shownLines;
    QTimer::singleShot(0, [&shownLines] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      const QLabel* label = box->findChild<QLabel*>("qt_msgbox_label");
      // Laid out as the label lays out its plain text: a line break ends a line.
      QString text = label->text();
      text.replace('\n', QChar::LineSeparator);
      QTextLayout layout(text, label->font());
      QTextOption option;
      option.setWrapMode(QTextOption::WordWrap);
      layout.setTextOption(option);
      layout.beginLayout();
      for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(label->contentsRect().width());
        shownLines << text.mid(line.textStart(), line.textLength()).remove(QChar::LineSeparator).trimmed();
        // Nor is any line cut off at the box's edge.
        if (line.naturalTextWidth() > label->contentsRect().width()) shownLines << "(cut off)";
      }
      layout.endLayout();
      box->done(0);
    });
    ShowMessage(shown[0].text);
    QVERIFY2(shownLines.contains(ignored) && shownLines.contains(used) && !shownLines.contains("(cut off)"),
             qPrintable(shownLines.join(" | ")));
  }
};

RESPITO_FORMS_TEST_MAIN(UpgradeTest)
#include "UpgradeTest.moc"
