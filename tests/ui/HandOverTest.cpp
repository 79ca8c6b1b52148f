// Memos handed over by --add to the running window: what the answer says is
// what happened, in the grid and in the record file.
#include <QDateTime>
#include <QTest>
#include <cerrno>
#include <utility>

#include "FormsFixture.h"
#include "desktop/CommandLine.h"
#include "desktop/Session.h"
#include "platform/FileStream.h"
#include "store/Cdaybook.h"
#include "ui/MainForm.h"
#include "ui/TStringGrid.h"
#include "ui/fMemoForm.h"

namespace {

enum class Fault { DiskFull, ReadOnlyFile, PastItsDeadline };

int64_t diskFull(int64_t) {
  errno = ENOSPC;
  return -1;
}

}  // namespace

Q_DECLARE_METATYPE(Fault)

class HandOverTest : public FormsFixture {
  Q_OBJECT

  // As the running copy answers a request; the grid shows what was saved.
  static QByteArray handOver(int hour, const AnsiString& text, bool append, qint64 deadline) {
    CommandLine::Addition addition;
    addition.day = QDate(2026, 12, 15);
    addition.hour = hour;
    addition.text = text;
    addition.mode = append ? CommandLine::Mode::Append : CommandLine::Mode::Replace;
    addition.deadline = deadline;
    return CommandLine::Answer(CurrentSession(), CommandLine::RequestOf(addition));
  }
  static qint64 inTenSeconds() { return QDateTime::currentMSecsSinceEpoch() + 10000; }
  // A request as a command line of this or an older version writes it.
  static QByteArray request(int hour, const QByteArray& mode, const QByteArray& text) {
    return "add 2026-12-15 " + QByteArray::number(hour) + " " + mode + " " + text.toBase64() + " " +
           QByteArray::number(inTenSeconds());
  }
  static QByteArray refusal(const char* text) { return "error " + QByteArray(text).toBase64(); }

 private slots:
  void init() {
    setUpHome();
    startForms();
    Form1->show();
    Form1->ShowDay(EncodeDate(2026, 12, 15));
  }
  void cleanup() { tearDown(); }

  // A request that fails, or comes after its sender stopped waiting, leaves
  // the grid and the memory as they were: a later save writes nothing of it.
  void aRefusedRequestChangesNothing_data() {
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<bool>("append");
    for (const bool append : {false, true}) {
      const char* how = append ? ", --append" : ", --add";
      QTest::newRow(QByteArray("disk full") + how) << Fault::DiskFull << append;
      QTest::newRow(QByteArray("read-only file") + how) << Fault::ReadOnlyFile << append;
      QTest::newRow(QByteArray("past its deadline") + how) << Fault::PastItsDeadline << append;
    }
  }
  void aRefusedRequestChangesNothing() {
    QFETCH(Fault, fault);
    QFETCH(bool, append);
    QCOMPARE(handOver(10, "First", false, inTenSeconds()), QByteArray("ok"));
    QCOMPARE(grid()->Cell(1, 3), QString("First"));
    const AnsiString before = recordBytes();
    const AnsiString recordPath = MemoForm->Memos->Setting->DaybookFile;
    qint64 deadline = inTenSeconds();
    if (fault == Fault::DiskFull) InstalledHooks().Writes = diskFull;
    if (fault == Fault::ReadOnlyFile) {
      WriteFileBytes(home->root + "/blocker", "x");
      MemoForm->Memos->Setting->DaybookFile = home->root + "/blocker/record.txt";
    }
    if (fault == Fault::PastItsDeadline) deadline = QDateTime::currentMSecsSinceEpoch() - 1;
    const QByteArray answer = handOver(10, "FAILED", append, deadline);
    QVERIFY2(answer.startsWith("error "), answer.constData());
    InstalledHooks().Writes = nullptr;
    MemoForm->Memos->Setting->DaybookFile = recordPath;
    QCOMPARE(grid()->Cell(1, 3), QString("First"));
    QVERIFY(!MemoForm->Memos->HasUnsavedChanges());
    // A later save, and the same request sent again.
    QCOMPARE(handOver(11, "Later", false, inTenSeconds()), QByteArray("ok"));
    QCOMPARE(recordBytes(), keyOf(2026, 12, 15, 11) + "\x03Later\x03" + before);
    QCOMPARE(handOver(10, "FAILED", append, inTenSeconds()), QByteArray("ok"));
    QCOMPARE(grid()->Cell(1, 3), QString(append ? "First\nFAILED" : "FAILED"));
    QCOMPARE(shown.size(), 0);
  }

  // The running copy decides against its store as it is when the request
  // comes, also where another program filled the slot since: --add alone
  // never replaces a memo, "set" (--replace, and an older command line's
  // --add) and "append" do.
  void aFilledSlotIsReplacedOnlyWhenAsked_data() {
    QTest::addColumn<bool>("filledOutside");
    QTest::addColumn<QByteArray>("mode");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("after");
    const QByteArray refused = refusal("10:00 already holds a memo; use --replace or --append");
    for (const bool outside : {false, true}) {
      const QString before = outside ? "Outside" : "First";
      const QByteArray where = outside ? " (filled by another program)" : "";
      QTest::newRow("--add of another memo" + where) << outside << QByteArray("new") << QByteArray("Second") << refused
                                                    << before;
      QTest::newRow("--add of an empty text" + where) << outside << QByteArray("new") << QByteArray() << refused
                                                     << before;
      QTest::newRow("--add of the same memo" + where) << outside << QByteArray("new") << before.toUtf8()
                                                     << QByteArray("ok") << before;
      QTest::newRow("--replace" + where) << outside << QByteArray("set") << QByteArray("Second") << QByteArray("ok")
                                        << "Second";
      QTest::newRow("--replace with an empty text" + where) << outside << QByteArray("set") << QByteArray()
                                                           << QByteArray("ok") << "";
      QTest::newRow("--append" + where) << outside << QByteArray("append") << QByteArray("Second")
                                       << QByteArray("ok") << before + "\nSecond";
      // Not read, it leaves the store as it was: the record watch, not the
      // request, takes up another program's change.
      if (!outside)
        QTest::newRow("an unknown mode") << outside << QByteArray("put") << QByteArray("Second")
                                         << refusal("The request was not understood.") << before;
    }
  }
  void aFilledSlotIsReplacedOnlyWhenAsked() {
    QFETCH(bool, filledOutside);
    QFETCH(QByteArray, mode);
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, answer);
    QFETCH(QString, after);
    QCOMPARE(CommandLine::Answer(CurrentSession(), request(10, "new", "First")), QByteArray("ok"));
    if (filledOutside) WriteFileBytes(MemoForm->Memos->Setting->DaybookFile, keyOf(2026, 12, 15, 10) + "\x03Outside\x03");
    const AnsiString before = recordBytes();
    // The answer alone brings the slot to the grid, whatever changed it.
    QCOMPARE(CommandLine::Answer(CurrentSession(), request(10, mode, text)), answer);
    QCOMPARE(grid()->Cell(1, 3), after);
    const AnsiString expected = after.isEmpty() ? AnsiString()
                                                : keyOf(2026, 12, 15, 10) + "\x03" + FromQString(after) + "\x03";
    QCOMPARE(recordBytes(), answer == "ok" ? expected : before);
    QCOMPARE(shown.size(), 0);
  }

  // A quit request is followed only while its sender still waits, so that
  // a copy never quits after --quit has said it did not.
  void aQuitRequestCountsOnlyInTime_data() {
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<bool>("followed");
    QTest::newRow("as --quit sends it") << CommandLine::QuitRequestOf(inTenSeconds()) << true;
    QTest::newRow("read after its deadline")
        << CommandLine::QuitRequestOf(QDateTime::currentMSecsSinceEpoch() - 1) << false;
    QTest::newRow("without a deadline") << QByteArray("quit") << false;
    QTest::newRow("a deadline that is no number") << QByteArray("quit soon") << false;
    QTest::newRow("more than a deadline")
        << CommandLine::QuitRequestOf(inTenSeconds()) + " " + QByteArray::number(inTenSeconds()) << false;
    QTest::newRow("another word") << "quitting " + QByteArray::number(inTenSeconds()) << false;
  }
  void aQuitRequestCountsOnlyInTime() {
    QFETCH(QByteArray, request);
    QFETCH(bool, followed);
    QCOMPARE(CommandLine::QuitInTime(request), followed);
  }

  // What a command line of this version sends for each of its options.
  void theOptionsAreSentAsTheirModes() {
    CommandLine::Addition addition;
    addition.day = QDate(2026, 12, 15);
    addition.hour = 9;
    addition.text = "x";
    for (const auto& [mode, word] : {std::pair{CommandLine::Mode::IfEmpty, "new"},
                                     std::pair{CommandLine::Mode::Replace, "set"},
                                     std::pair{CommandLine::Mode::Append, "append"}}) {
      addition.mode = mode;
      const QByteArray sent = CommandLine::RequestOf(addition);
      QCOMPARE(sent.split(' ').value(3), QByteArray(word));
      CommandLine::Addition read;
      QVERIFY(CommandLine::ReadRequest(sent, read));
      QVERIFY(read.mode == mode);
    }
  }
};

RESPITO_FORMS_TEST_MAIN(HandOverTest)
#include "HandOverTest.moc"
