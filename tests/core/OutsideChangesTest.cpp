// Another program saving the record file at the worst moments: between our
// open and our lock, between our read and our look at the file, within one
// tick of a coarse file-system clock, and many times over from a second
// process. Whatever reaches the file must survive every later save.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include "platform/Application.h"
#include "platform/FileStream.h"
#include "store/Cdaybook.h"
#include "support/FileTimes.h"
#include "support/TempHome.h"

namespace {

TDateTime at(int day, int hour) { return EncodeDate(2026, 12, day) + EncodeTime(hour, 0, 0, 0); }
AnsiString entry(int day, int hour, const AnsiString& text) { return DateTimeToStr(at(day, hour)) + "\x03" + text + "\x03"; }

// Another program replaces the file as sync tools and editors do: a new file
// renamed over the old one.
void replaceBehindTheStore(const AnsiString& fileName, const AnsiString& bytes) {
  WriteFileBytes(fileName + ".other", bytes);
  std::error_code error;
  std::filesystem::rename(fileName + ".other", fileName, error);
  ASSERT_FALSE(error) << error.message();
}

class OutsideChanges : public TempHomeTest {
 protected:
  void TearDown() override {
    SetReadHook(nullptr);
    SetReplaceHook(nullptr);
    CDaybook::SetSettleDelay(200);
  }
  AnsiString recordFile() const { return home.appDir + "record.txt"; }
};

// Sets a file's time back to an earlier one, as a coarse clock leaves it.
void setModified(const AnsiString& fileName, const FileIdentity& earlier) {
  ASSERT_TRUE(SetModifiedLike(fileName, earlier));
}

// On a file system whose clock steps by a second or two, another program's
// rewrite of the same size right after ours leaves the identity as it was.
TEST_F(OutsideChanges, ARewriteWithinOneTickOfACoarseClockIsSeen) {
  WriteFileBytes(recordFile(), entry(15, 7, "seven"));
  CDaybook book;
  const FileIdentity before = IdentityOf(recordFile());
  ASSERT_TRUE(before.exists);
  WriteFileBytes(recordFile(), entry(15, 7, "SEVEN"));
  setModified(recordFile(), before);
  ASSERT_EQ(IdentityOf(recordFile()), before);
  EXPECT_TRUE(book.ReloadIfChanged());
  EXPECT_EQ(book.Find(at(15, 7))->Text, "SEVEN");
  WriteFileBytes(recordFile(), entry(15, 7, "Seven"));
  setModified(recordFile(), before);
  book.SetMemo(at(15, 8), "ours");
  book.SaveToDisk();
  EXPECT_EQ(ReadFileBytes(recordFile()), entry(15, 8, "ours") + entry(15, 7, "Seven"));
}

// Appends to the record file in place, once, right after a read of it. Its
// time is a minute back, as an old clock or a copy keeping times leaves it,
// so that only the look at the file around the read can tell.
AnsiString appendAfterReadFile;
AnsiString appendAfterReadBytes;
void appendAfterRead(const AnsiString& fileName) {
  if (appendAfterReadFile.empty() || fileName != appendAfterReadFile) return;
  if (!AppendBackdated(fileName, appendAfterReadBytes, 60)) ADD_FAILURE() << "append failed";
  appendAfterReadFile.clear();
}

TEST_F(OutsideChanges, AnAppendBetweenTheReadAndTheLookAtTheFileIsTakenIn) {
  WriteFileBytes(recordFile(), entry(15, 7, "seven"));
  CDaybook book;
  replaceBehindTheStore(recordFile(), entry(15, 9, "nine") + entry(15, 7, "seven"));
  CDaybook::SetSettleDelay(0);
  appendAfterReadFile = recordFile();
  appendAfterReadBytes = entry(15, 6, "six");
  SetReadHook(appendAfterRead);
  EXPECT_TRUE(book.ReloadIfChanged());
  SetReadHook(nullptr);
  EXPECT_TRUE(appendAfterReadFile.empty()) << "the seam was never reached";
  ASSERT_NE(book.Find(at(15, 6)), nullptr) << "the appended memo shows";
  book.SetMemo(at(15, 8), "ours");
  book.SaveToDisk();
  EXPECT_EQ(ReadFileBytes(recordFile()),
            entry(15, 9, "nine") + entry(15, 8, "ours") + entry(15, 7, "seven") + entry(15, 6, "six"));
}

// Another program empties the file to write it anew, and our save reads it
// in between: the empty file is no version to merge.
AnsiString writeAfterEmptyReadFile;
AnsiString writeAfterEmptyReadBytes;
void writeAfterEmptyRead(const AnsiString& fileName) {
  if (writeAfterEmptyReadFile.empty() || fileName != writeAfterEmptyReadFile) return;
  if (IdentityOf(fileName).size != 0) return;
  replaceBehindTheStore(fileName, writeAfterEmptyReadBytes);
  writeAfterEmptyReadFile.clear();
}

TEST_F(OutsideChanges, AFileCaughtEmptiedWhileBeingWrittenIsReadOnceItIsWhole) {
  if (!RenamesOverAnOpenFile())
    GTEST_SKIP() << "Windows renames nothing over a file that the save holds open while it reads it";
  WriteFileBytes(recordFile(), entry(15, 7, "seven"));
  CDaybook book;
  WriteFileBytes(recordFile(), "");
  writeAfterEmptyReadFile = recordFile();
  writeAfterEmptyReadBytes = entry(15, 9, "nine") + entry(15, 7, "seven");
  SetReadHook(writeAfterEmptyRead);
  book.SetMemo(at(15, 8), "ours");
  book.SaveToDisk();
  SetReadHook(nullptr);
  EXPECT_TRUE(writeAfterEmptyReadFile.empty()) << "the seam was never reached";
  EXPECT_EQ(ReadFileBytes(recordFile()), entry(15, 9, "nine") + entry(15, 8, "ours") + entry(15, 7, "seven"));
}

// The rule, on a few slots, against a plain model of it: the user's net
// change since the version last read wins for its slot; every other slot
// comes from the file. Saves fail now and then, and another program writes
// the file between any two steps.
using Slots = std::map<int, AnsiString>;

AnsiString fileOf(const Slots& slots) {
  AnsiString bytes;
  for (auto slot = slots.rbegin(); slot != slots.rend(); ++slot) bytes += entry(15, slot->first, slot->second);
  return bytes;
}

Slots slotsOf(const CDaybook& book) {
  Slots slots;
  for (const CTimeText* e = book.Head->Next; e != nullptr; e = e->Next) {
    int year, month, day, hour, minute, second, millisecond;
    DecodeDate(e->GetTime(), year, month, day);
    DecodeTime(e->GetTime(), hour, minute, second, millisecond);
    slots[hour] = e->Text;
  }
  return slots;
}

// The user's net change over what the file held, slot by slot, on top of
// what the file holds now.
Slots merged(const Slots& onDisk, const Slots& lastRead, const Slots& shown) {
  Slots result = onDisk;
  for (int hour = 7; hour <= 10; ++hour) {
    const auto was = lastRead.find(hour), now = shown.find(hour);
    const bool wasThere = was != lastRead.end(), isThere = now != shown.end();
    if (wasThere == isThere && (!isThere || was->second == now->second)) continue;
    if (isThere)
      result[hour] = now->second;
    else
      result.erase(hour);
  }
  return result;
}

int64_t failingWrite(int64_t) {
  errno = ENOSPC;
  return -1;
}

TEST_F(OutsideChanges, TheNetChangeOfEachSlotWinsAndEveryOtherSlotComesFromTheFile) {
  CDaybook::SetSettleDelay(0);
  std::mt19937 random(20261216);
  // An emptied slot is deleted, as the day sheet and the editor do it.
  const char* const texts[] = {"a", "b", "c"};
  Slots onDisk, lastRead, shown;
  WriteFileBytes(recordFile(), "");
  CDaybook book;
  for (int step = 0; step < 4000; ++step) {
    const int hour = 7 + static_cast<int>(random() % 4);
    const AnsiString text = texts[random() % 3];
    switch (random() % 6) {
      case 0:
      case 1:
        book.SetMemo(at(15, hour), text);
        shown[hour] = text;
        break;
      case 2:
        book.DeleteMemo(at(15, hour));
        shown.erase(hour);
        break;
      case 3: {
        Slots theirs = onDisk;
        if (text == "c")
          theirs.erase(hour);
        else
          theirs[hour] = text;
        replaceBehindTheStore(recordFile(), fileOf(theirs));
        onDisk = theirs;
        break;
      }
      case 4: {
        const bool fail = random() % 2 == 0;
        if (fail) SetWriteFault(failingWrite);
        try {
          book.SaveToDisk();
          EXPECT_FALSE(fail) << "step " << step;
        } catch (const Exception&) {
          EXPECT_TRUE(fail) << "step " << step;
        }
        SetWriteFault(nullptr);
        shown = merged(onDisk, lastRead, shown);
        lastRead = onDisk;
        if (!fail) lastRead = onDisk = shown;
        break;
      }
      default:
        book.ReloadIfChanged();
        shown = merged(onDisk, lastRead, shown);
        lastRead = onDisk;
        break;
    }
    ASSERT_EQ(slotsOf(book), shown) << "step " << step;
    ASSERT_EQ(ReadFileBytes(recordFile()), fileOf(onDisk)) << "step " << step;
  }
}

// Another program's version lands while ours is written and flushed, before
// ours takes the file's place, as a sync tool that takes no lock puts its
// copy there: the save merges it and writes anew.
enum class Landing { RenamedOver, RewrittenWithinOneTick, RenamedOverWhileTheLastLookReads };
// Memos of 15 December by hour, newest first.
using Memos = std::vector<std::pair<int, const char*>>;

AnsiString fileOf(const Memos& memos) {
  AnsiString bytes;
  for (const auto& memo : memos) bytes += entry(15, memo.first, memo.second);
  return bytes;
}

struct LateVersion {
  const char* name;
  bool fileAtLock;
  Memos atLock;
  Landing landing;
  Memos theirs;
  Memos expected;
};

void PrintTo(const LateVersion& late, std::ostream* os) { *os << late.name; }

AnsiString lateTarget;
AnsiString lateBytes;
Landing lateLanding;
int lateLandings = 0;
// How many attempts of one save find another version in place; all do for
// a program that never stops replacing the file.
int lateLandingsLeft = 0;

// The other program's n-th version: from the second on, one memo more, of
// one size whatever n is, so that a rewrite in place keeps the identity.
AnsiString lateVersion(int n) {
  return (n > 1 ? entry(15, 10, AnsiString("round ") + char('a' + n)) : AnsiString()) + lateBytes;
}

// The last look reads a file changed this recently, to tell it by its bytes.
void landWhileRead(const AnsiString& fileName) {
  if (fileName != lateTarget) return;
  SetReadHook(nullptr);
  replaceBehindTheStore(lateTarget, lateVersion(lateLandings));
}

void landLate(const AnsiString& target) {
  if (target != lateTarget || lateLandingsLeft == 0) return;
  --lateLandingsLeft;
  const AnsiString bytes = lateVersion(++lateLandings);
  if (lateLanding == Landing::RenamedOverWhileTheLastLookReads) {
    SetReadHook(landWhileRead);
    return;
  }
  if (lateLanding == Landing::RenamedOver) {
    replaceBehindTheStore(target, bytes);
    return;
  }
  const FileIdentity before = IdentityOf(target);
  WriteFileBytes(target, bytes);
  setModified(target, before);
  if (before.size == static_cast<int64_t>(bytes.size()) && IdentityOf(target) != before)
    ADD_FAILURE() << "a rewrite of the same size changed the file's identity";
}

class LateVersions : public OutsideChanges, public ::testing::WithParamInterface<LateVersion> {
 protected:
  void SetUp() override {
    OutsideChanges::SetUp();
    if (GetParam().landing == Landing::RenamedOverWhileTheLastLookReads && !RenamesOverAnOpenFile())
      GTEST_SKIP() << "Windows renames nothing over a file that the save holds open while it reads it";
    CDaybook::SetSettleDelay(0);
    lateTarget = recordFile();
    lateLanding = GetParam().landing;
    lateBytes = fileOf(GetParam().theirs);
    lateLandings = 0;
    SetReplaceHook(landLate);
  }
  // A store of the file as the case has it when the save locks it.
  std::unique_ptr<CDaybook> openedBook() {
    WriteFileBytes(recordFile(), fileOf(GetParam().atLock));
    std::unique_ptr<CDaybook> book(new CDaybook);
    if (!GetParam().fileAtLock) std::remove(recordFile().c_str());
    return book;
  }
};

TEST_P(LateVersions, AreMergedAndTheSaveWrittenAnew) {
  const std::unique_ptr<CDaybook> book = openedBook();
  lateLandingsLeft = 1;
  book->SetMemo(at(15, 8), "ours");
  book->SaveToDisk();
  EXPECT_EQ(lateLandings, 1) << "the seam was never reached";
  EXPECT_EQ(ReadFileBytes(recordFile()), fileOf(GetParam().expected));
  EXPECT_EQ(book->OutputAll(), fileOf(GetParam().expected));
  EXPECT_FALSE(book->HasUnsavedChanges());
}

// A file replaced at every attempt is not written over blindly in the end:
// the save fails and keeps its change for the next one.
TEST_P(LateVersions, ReplacedAtEveryAttemptFailTheSaveAndKeepTheChange) {
  const std::unique_ptr<CDaybook> book = openedBook();
  lateLandingsLeft = -1;
  book->SetMemo(at(15, 8), "ours");
  EXPECT_THROW(book->SaveToDisk(), EFCreateError);
  EXPECT_GT(lateLandings, 1);
  EXPECT_TRUE(book->HasUnsavedChanges());
  EXPECT_EQ(ReadFileBytes(recordFile()), lateVersion(lateLandings)) << "the other program's last version stays";
  lateLandingsLeft = 0;
  book->SaveToDisk();
  EXPECT_EQ(ReadFileBytes(recordFile()),
            entry(15, 10, AnsiString("round ") + char('a' + lateLandings)) + fileOf(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    OutsideChanges, LateVersions,
    ::testing::Values(
        LateVersion{"ACopyRenamedOverTheFile", true, {{7, "seven"}}, Landing::RenamedOver,
                    {{9, "theirs"}, {7, "seven"}}, {{9, "theirs"}, {8, "ours"}, {7, "seven"}}},
        LateVersion{"ACopyRenamedWhereThereWasNoFile", false, {}, Landing::RenamedOver, {{9, "theirs"}},
                    {{9, "theirs"}, {8, "ours"}}},
        LateVersion{"ARewriteInPlaceWithinOneTickOfACoarseClock", true, {{7, "seven"}},
                    Landing::RewrittenWithinOneTick, {{7, "SEVEN"}}, {{8, "ours"}, {7, "SEVEN"}}},
        LateVersion{"ACopyRenamedOverTheFileWhileTheLastLookReadsIt", true, {{7, "seven"}},
                    Landing::RenamedOverWhileTheLastLookReads, {{9, "theirs"}, {7, "seven"}},
                    {{9, "theirs"}, {8, "ours"}, {7, "seven"}}}),
    [](const ::testing::TestParamInfo<LateVersion>& info) { return AnsiString(info.param.name); });

}  // namespace
