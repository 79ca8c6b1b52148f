// The day sheet's commit without a window: what is written, what is asked
// and what the slot shows afterwards, on the test's clock and record file.
#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "desktop/DaySheet.h"
#include "desktop/RunTime.h"
#include "desktop/Session.h"
#include "settings/Csetting.h"
#include "store/Cdaybook.h"
#include "store/Slots.h"
#include "support/TempHome.h"

class DaySheetCommitTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TempHome> home;
  std::unique_ptr<CDaybook> memos;
  std::unique_ptr<DaySheet> sheet;
  int saves = 0;

  static TDateTime at(int day, int hour) { return EncodeDate(2026, 12, day) + EncodeTime(hour, 0, 0, 0); }
  static AnsiString line(int day, int hour, const AnsiString& text) {
    return DateTimeToStr(at(day, hour)) + "\x03" + text + "\x03";
  }
  AnsiString recordFile() const { return memos->Setting->DaybookFile; }
  AnsiString memoAt(int day, int hour) const {
    const CTimeText* memo = memos->Find(at(day, hour));
    return memo != nullptr ? memo->Text : AnsiString();
  }
  // Another program writes the record file as a sync tool does: a new file
  // renamed over the old one.
  void writeOutside(const AnsiString& bytes) {
    WriteFileBytes(recordFile() + ".sync", bytes);
    QVERIFY(RenameOver(recordFile() + ".sync", recordFile()));
  }
  // The row as the sheet fills it from the store.
  void fill(int row) { sheet->SetShown(row, sheet->StoredText(row)); }

 private slots:
  void init() {
    home.reset(new TempHome);
    FormatSettings = BritishFormat();
    TempHome::SetFixedNow(at(15, 10) + EncodeTime(0, 30, 0, 0));
    memos.reset(new CDaybook);
    saves = 0;
    sheet.reset(new DaySheet(*memos, [this](TDateTime key, const AnsiString& text) {
      ++saves;
      SaveMemoIn(*memos, key, text);
    }));
    sheet->SetDay(QDate(2026, 12, 15));
  }
  void cleanup() {
    sheet.reset();
    memos.reset();
    home.reset();
  }

  // One commit of the 08:00 slot (or of the night's 01:00, which belongs to
  // the morning after) that showed `before`.
  void aCommit_data() {
    QTest::addColumn<bool>("night");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("outside");  // what another program wrote meanwhile; "-" for nothing
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("yes");  // the user's answer, if asked
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("questions");
    QTest::addColumn<QString>("stored");  // the slot's memo afterwards
    QTest::addColumn<int>("written");
    const int unchanged = int(DaySheet::Outcome::Unchanged), saved = int(DaySheet::Outcome::Saved),
              refused = int(DaySheet::Outcome::Refused);
    QTest::newRow("unchanged") << false << "mine" << "-" << "mine" << false << unchanged << 0 << "mine" << 0;
    QTest::newRow("typed") << false << "mine" << "-" << "typed" << false << saved << 0 << "typed" << 1;
    QTest::newRow("typed into an empty slot") << false << "" << "-" << "new" << false << saved << 0 << "new" << 1;
    QTest::newRow("emptied is deleted") << false << "mine" << "-" << "" << false << saved << 0 << "" << 1;
    QTest::newRow("emptied slot left empty") << false << "" << "-" << "" << false << unchanged << 0 << "" << 0;
    QTest::newRow("changed elsewhere, yes") << false << "mine" << "theirs" << "typed" << true << saved << 1 << "typed"
                                            << 1;
    QTest::newRow("changed elsewhere, no") << false << "mine" << "theirs" << "typed" << false << refused << 1
                                           << "theirs" << 0;
    QTest::newRow("deleted elsewhere, no") << false << "mine" << "" << "typed" << false << refused << 1 << "" << 0;
    QTest::newRow("deleted elsewhere, emptied here") << false << "mine" << "" << "" << false << unchanged << 0 << ""
                                                     << 0;
    QTest::newRow("changed elsewhere, left as shown") << false << "mine" << "theirs" << "mine" << true << unchanged
                                                      << 0 << "theirs" << 0;
    QTest::newRow("changed elsewhere to the typed text")
        << false << "mine" << "typed" << "typed" << false << unchanged << 0 << "typed" << 0;
    QTest::newRow("night view slot, typed") << true << "" << "-" << "late" << false << saved << 0 << "late" << 1;
    QTest::newRow("night view slot, changed elsewhere, yes")
        << true << "mine" << "theirs" << "late" << true << saved << 1 << "late" << 1;
  }
  void aCommit() {
    QFETCH(bool, night);
    QFETCH(QString, before);
    QFETCH(QString, outside);
    QFETCH(QString, typed);
    QFETCH(bool, yes);
    QFETCH(int, outcome);
    QFETCH(int, questions);
    QFETCH(QString, stored);
    QFETCH(int, written);
    sheet->SetNightView(night);
    const int row = night ? SlotRowOf(1) : SlotRowOf(8);
    const int day = night ? 16 : 15;
    const int hour = night ? 1 : 8;
    const AnsiString other = line(15, 10, "their other memo");
    if (!before.isEmpty()) {
      SaveMemoIn(*memos, at(day, hour), before.toStdString());
    }
    fill(row);
    QCOMPARE(sheet->Shown(row), before);
    if (outside != "-") writeOutside(other + (outside.isEmpty() ? AnsiString() : line(day, hour, outside.toStdString())));
    QSignalSpy changedElsewhere(sheet.get(), &DaySheet::ChangedElsewhere);
    // As the window does: a slot not typed into shows the other program's memo.
    connect(sheet.get(), &DaySheet::ChangedElsewhere, this, [&] {
      if (typed == sheet->Shown(row)) fill(row);
    });

    int asked = 0;
    QDate askedDay;
    TDateTime askedTime = -1;
    const DaySheet::Outcome result = sheet->CommitRow(row, typed, [&](const QDate& d, TDateTime timeOfDay) {
      ++asked;
      askedDay = d;
      askedTime = timeOfDay;
      return yes;
    });

    QCOMPARE(int(result), outcome);
    QCOMPARE(asked, questions);
    if (asked > 0) {
      QCOMPARE(askedDay, QDate(2026, 12, day));
      QCOMPARE(askedTime, EncodeTime(hour, 0, 0, 0));
    }
    QCOMPARE(saves, written);
    QCOMPARE(changedElsewhere.count(), outside == "-" ? 0 : 1);
    QCOMPARE(memoAt(day, hour), stored.toStdString());
    // The slot shows what it holds now: the commit's text, or the store's.
    QCOMPARE(sheet->Shown(row), stored);
    // The typing the user kept another program's memo over is not lost.
    QCOMPARE(sheet->Refusals(), result == DaySheet::Outcome::Refused ? 1 : 0);
    const std::optional<DaySheet::RefusedTyping> refused = sheet->TakeRefusedTyping();
    QCOMPARE(refused.has_value(), result == DaySheet::Outcome::Refused);
    if (refused) {
      QCOMPARE(refused->text, typed);
      QCOMPARE(DateTimeToStr(refused->slot), DateTimeToStr(at(day, hour)));
    }
    QVERIFY(!sheet->TakeRefusedTyping());
    const AnsiString expected = (outside != "-" ? other : AnsiString()) +
                                (stored.isEmpty() ? AnsiString() : line(day, hour, stored.toStdString()));
    QCOMPARE(QByteArray::fromStdString(ReadFileBytes(recordFile())), QByteArray::fromStdString(expected));
  }

  // A later commit that saves forgets the typing kept after a No.
  void aSavedCommitForgetsTheRefusedTyping() {
    SaveMemoIn(*memos, at(15, 8), "mine");
    fill(SlotRowOf(8));
    writeOutside(line(15, 8, "theirs"));
    const auto no = [](const QDate&, TDateTime) { return false; };
    QCOMPARE(int(sheet->CommitRow(SlotRowOf(8), "typed", no)), int(DaySheet::Outcome::Refused));
    fill(SlotRowOf(9));
    QCOMPARE(int(sheet->CommitRow(SlotRowOf(9), "nine", no)), int(DaySheet::Outcome::Saved));
    QVERIFY(!sheet->TakeRefusedTyping());
  }

  // Without a question, as at the session's end, the typed text wins.
  void withNoOneToAskTheTypedTextReplacesTheChangedMemo() {
    SaveMemoIn(*memos, at(15, 8), "mine");
    fill(SlotRowOf(8));
    writeOutside(line(15, 8, "theirs"));
    QCOMPARE(int(sheet->CommitRow(SlotRowOf(8), "typed", nullptr)), int(DaySheet::Outcome::Saved));
    QCOMPARE(memoAt(15, 8), AnsiString("typed"));
  }

  // Undo puts back what the last row commit replaced while the slot still
  // holds what it wrote; the memo editor's commits are not undone.
  void undo_data() {
    QTest::addColumn<QString>("outside");
    QTest::addColumn<bool>("fromTheEditor");
    QTest::addColumn<int>("undo");
    QTest::addColumn<QString>("stored");
    QTest::newRow("undone") << "-" << false << int(DaySheet::Undo::Done) << "mine";
    QTest::newRow("changed since") << "theirs" << false << int(DaySheet::Undo::ChangedSince) << "theirs";
    QTest::newRow("the editor's commit") << "-" << true << int(DaySheet::Undo::Nothing) << "typed";
  }
  void undo() {
    QFETCH(QString, outside);
    QFETCH(bool, fromTheEditor);
    QFETCH(int, undo);
    QFETCH(QString, stored);
    const int row = SlotRowOf(8);
    SaveMemoIn(*memos, at(15, 8), "mine");
    fill(row);
    QVERIFY(!sheet->CanUndo());
    if (fromTheEditor)
      sheet->Commit(QDate(2026, 12, 15), EncodeTime(8, 0, 0, 0), "mine", "typed", nullptr);
    else
      sheet->CommitRow(row, "typed", nullptr);
    QCOMPARE(memoAt(15, 8), AnsiString("typed"));
    QCOMPARE(sheet->CanUndo(), !fromTheEditor);
    if (outside != "-") {
      writeOutside(line(15, 8, outside.toStdString()));
      QVERIFY(memos->ReloadIfChanged());
    }
    QCOMPARE(int(sheet->UndoLastCommit()), undo);
    QCOMPARE(memoAt(15, 8), stored.toStdString());
    QVERIFY(!sheet->CanUndo());
    QCOMPARE(int(sheet->UndoLastCommit()), int(DaySheet::Undo::Nothing));
  }

  // The sheet hears of a record file another program wrote, once.
  void theSheetHearsOfOutsideChangesOnce() {
    QSignalSpy changedElsewhere(sheet.get(), &DaySheet::ChangedElsewhere);
    QVERIFY(!sheet->TakeOutsideChanges());
    writeOutside(line(15, 8, "theirs"));
    QVERIFY(sheet->TakeOutsideChanges());
    QVERIFY(!sheet->TakeOutsideChanges());
    QCOMPARE(changedElsewhere.count(), 1);
    QCOMPARE(memoAt(15, 8), AnsiString("theirs"));
  }

  // A memo handed over is saved as it comes and the sheet hears of it.
  void aMemoHandedOverIsSavedAndTold() {
    SaveMemoIn(*memos, at(15, 8), "mine");
    QSignalSpy changedElsewhere(sheet.get(), &DaySheet::ChangedElsewhere);
    sheet->HandOver(at(15, 8), "handed over");
    QCOMPARE(memoAt(15, 8), AnsiString("handed over"));
    QCOMPARE(changedElsewhere.count(), 1);
    QCOMPARE(QByteArray::fromStdString(ReadFileBytes(recordFile())),
             QByteArray::fromStdString(line(15, 8, "handed over")));
    // Not the user's commit: nothing to undo.
    QVERIFY(!sheet->CanUndo());
  }
};

QTEST_GUILESS_MAIN(DaySheetCommitTest)
#include "DaySheetCommitTest.moc"
