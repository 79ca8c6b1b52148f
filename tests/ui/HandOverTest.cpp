// Memos handed over by --add to the running window: what the answer says is
// what happened, in the grid and in the record file.
#include <QDateTime>
#include <QTest>
#include <cerrno>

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

  // As the running copy answers a request: the grid shows what was saved.
  static QByteArray handOver(int hour, const AnsiString& text, bool append, qint64 deadline) {
    CommandLine::Addition addition;
    addition.day = QDate(2026, 12, 15);
    addition.hour = hour;
    addition.text = text;
    addition.mode = append ? CommandLine::Mode::Append : CommandLine::Mode::Replace;
    addition.deadline = deadline;
    const QByteArray answer = CommandLine::Answer(CurrentSession(), CommandLine::RequestOf(addition));
    if (answer == "ok") Form1->ShowHandedOverMemos();
    return answer;
  }
  static qint64 inTenSeconds() { return QDateTime::currentMSecsSinceEpoch() + 10000; }

 private slots:
  void init() {
    setUpHome();
    startForms();
    Form1->show();
    Form1->ShowDay(EncodeDate(2026, 12, 15));
  }
  void cleanup() {
    SetWriteFault(nullptr);
    tearDown();
  }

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
    if (fault == Fault::DiskFull) SetWriteFault(diskFull);
    if (fault == Fault::ReadOnlyFile) {
      WriteFileBytes(home->root + "/blocker", "x");
      MemoForm->Memos->Setting->DaybookFile = home->root + "/blocker/record.txt";
    }
    if (fault == Fault::PastItsDeadline) deadline = QDateTime::currentMSecsSinceEpoch() - 1;
    const QByteArray answer = handOver(10, "FAILED", append, deadline);
    QVERIFY2(answer.startsWith("error "), answer.constData());
    SetWriteFault(nullptr);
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
};

RESPITO_FORMS_TEST_MAIN(HandOverTest)
#include "HandOverTest.moc"
