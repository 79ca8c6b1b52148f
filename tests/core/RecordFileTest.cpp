/*
 * These tests check how a CDaybook and its record file agree: what the constructor reads or
 * creates, what SaveToDisk writes, and what stays on disk when reading or writing fails. The file
 * is put down as raw bytes before a book is built and read back as raw bytes after a save, so its
 * form is checked apart from the store's own reader. That form is a flat run of fields ended by
 * the byte 0x03 and taken in pairs, key then text. The program's path and the write faults are set
 * from outside the book, before the call they are meant to affect.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <vector>

#include "platform/Application.h"
#include "platform/FileStream.h"
#include "store/Cdaybook.h"
#include "support/TempHome.h"

namespace {

class RecordFile : public TempHomeTest {
 protected:
  // The folder in appDir already ends in a separator, so the file name is joined on directly.
  AnsiString recordFile() const { return home.appDir + "record.txt"; }
};

TEST_F(RecordFile, AMissingFileIsMadeEmpty) {
  CDaybook book;
  EXPECT_EQ(book.Count, 0);
  EXPECT_TRUE(FileExists(recordFile()));
  EXPECT_EQ(ReadFileBytes(recordFile()), "");
  // Reading an empty file counts as success: the result is 1 although there are no entries.
  EXPECT_EQ(book.ReadFromDisk(), 1);
  book.SaveToDisk();
  EXPECT_EQ(ReadFileBytes(recordFile()), "");
}

TEST_F(RecordFile, TheExampleMemoIsThirtyBytes) {
  CDaybook book;
  book.SetMemo(EncodeDate(2003, 4, 3) + StrToDateTime("07:00"), "Call back");
  EXPECT_EQ(book.SaveToDisk(), 1);
  const AnsiString bytes = ReadFileBytes(recordFile());
  // The literal is split after \x03 because a hex escape takes in every hex digit that follows,
  // and the C and a of "Call" are two. The sum is 19 bytes of key, 9 of text and two separators.
  EXPECT_EQ(bytes, "03/04/2003 07:00:00\x03" "Call back\x03");
  EXPECT_EQ(bytes.size(), 30u);
}

TEST_F(RecordFile, SavingAndReadingBackKeepsEveryEntryInOrder) {
  AnsiString text;
  {
    // The first book ends with this scope, so what the second one holds can have come only through
    // the file.
    CDaybook book;
    book.SetMemo(EncodeDate(2003, 4, 3) + EncodeTime(7, 0, 0, 0), "two\r\nlines, \"quoted\"\ttab \xF0\x9F\x98\x80");
    book.SetMemo(EncodeDate(2003, 4, 3) + EncodeTime(9, 0, 0, 0), " ");
    book.SetMemo(EncodeDate(1999, 1, 1) + EncodeTime(18, 0, 0, 0), "\xC3\xA9t\xC3\xA9");
    book.SaveToDisk();
    text = book.OutputAll();
  }
  CDaybook again;
  EXPECT_EQ(again.Count, 3);
  EXPECT_EQ(again.OutputAll(), text);
  // Head carries no memo of its own, so entries start at Head->Next. The 07:00 memo is the middle
  // one of the three by date and therefore the second.
  EXPECT_EQ(again.Head->Next->Next->Text, "two\r\nlines, \"quoted\"\ttab \xF0\x9F\x98\x80");
}

struct ReadCase {
  const char* name;
  // An AnsiString with its own length, since one case holds zero bytes that would cut a plain C
  // string short.
  AnsiString file;
  std::vector<std::pair<AnsiString, AnsiString>> entries;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ReadingFiles : public ::testing::TestWithParam<ReadCase> {
 protected:
  TempHome home;
};

TEST_P(ReadingFiles, PairsFieldsWithoutChecks) {
  WriteFileBytes(home.appDir + "record.txt", GetParam().file);
  CDaybook book;
  std::vector<std::pair<AnsiString, AnsiString>> entries;
  for (CTimeText* e = book.Head->Next; e != nullptr; e = e->Next) entries.emplace_back(e->Time, e->Text);
  EXPECT_EQ(entries, GetParam().entries);
  EXPECT_EQ(book.Count, static_cast<int32_t>(entries.size()));
  EXPECT_EQ(ReadFileBytes(home.appDir + "record.txt"), GetParam().file) << "reading never changes the file";
}

// A field counts once its separator is there, and a pair once both fields are, so "tail" and
// "orphan" are dropped. The case with zero bytes passes its length, 15, by hand; its fields are
// then cut at their first zero, "key\0junk" to "key" and "te\0xt" to "te".
INSTANTIATE_TEST_SUITE_P(
    Files, ReadingFiles,
    ::testing::Values(
        ReadCase{"Empty", "", {}},
        ReadCase{"TrailingBytesIgnored", AnsiString("k\x03t\x03tail"), {{"k", "t"}}},
        ReadCase{"OddFieldIgnored", AnsiString("k\x03t\x03orphan\x03"), {{"k", "t"}}},
        ReadCase{"TwoSeparatorsOnly", AnsiString("\x03\x03"), {{"", ""}}},
        ReadCase{"ZeroEndsTheText", AnsiString("key\0junk\x03te\0xt\x03", 15), {{"key", "te"}}},
        ReadCase{"LineBreaksKept", AnsiString("k\x03" "a\r\nb\x03"), {{"k", "a\r\nb"}}},
        ReadCase{"FileOrderKept",
                 AnsiString("01/01/2000\x03" "a\x03" "01/01/2010\x03" "b\x03"),
                 {{"01/01/2000", "a"}, {"01/01/2010", "b"}}}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

TEST_F(RecordFile, AnUnorderedFileKeepsItsOrderAndANewMemoGoesWhereTheWalkStops) {
  WriteFileBytes(recordFile(), AnsiString("01/01/2000\x03" "a\x03" "01/01/2010\x03" "b\x03"));
  CDaybook book;
  book.SetMemo(EncodeDate(2005, 1, 1), "new");
  book.SaveToDisk();
  // The walk stops at 2000, which is already earlier than 2005, so the new memo lands in front and
  // the 2010 entry behind is not looked at.
  EXPECT_EQ(ReadFileBytes(recordFile()), AnsiString("01/01/2005\x03new\x03" "01/01/2000\x03" "a\x03" "01/01/2010\x03" "b\x03"));
}

TEST_F(RecordFile, AnExistingFileThatCannotBeReadIsLeftAsItIs) {
  // A folder where the file should be cannot be read, nor replaced.
  ASSERT_TRUE(MakeFolders(recordFile()));
  WriteFileBytes(recordFile() + "/inside", "kept");
  try {
    CDaybook book;
    FAIL();
  } catch (const EFCreateError& error) {
    EXPECT_EQ(error.Message, "Cannot create file " + recordFile());
  }
  EXPECT_EQ(ReadFileBytes(recordFile() + "/inside"), "kept");
}

// Another copy holding its write lock replaces the file by rename: what a
// reader sees meanwhile is whole, so the start never fails on the lock.
TEST_F(RecordFile, AFileLockedByAWriterIsReadAndNeverEmptied) {
  WriteFileBytes(recordFile(), AnsiString("k\x03t\x03"));
  // Another copy's lock, as it takes it before it replaces the file.
  TFileLock writer(recordFile());
  CDaybook book;
  EXPECT_EQ(book.Count, 1);
  EXPECT_EQ(ReadFileBytes(recordFile()), AnsiString("k\x03t\x03"));
}

TEST_F(RecordFile, ReadersShareTheFile) {
  WriteFileBytes(recordFile(), AnsiString("k\x03t\x03"));
  TFileStream reader(recordFile(), fmOpenRead);
  CDaybook book;
  EXPECT_EQ(book.Count, 1);
}

TEST_F(RecordFile, AFolderThatCannotBeWrittenRaisesTheCreationError) {
  // A plain file stands where a folder is needed, so neither the program's folder nor the data
  // folder beneath it can be made.
  WriteFileBytes(home.root + "/blocker", "x");
  // The platform's separator, as the test folder's own paths have it.
  const AnsiString blocker = home.root + home.appDir.back() + "blocker";
  SetExeName(ProgramIn(blocker));
  const AnsiString expected = UseDataFolder(blocker + home.appDir.back() + "data");
  try {
    CDaybook book;
    FAIL();
  } catch (const EFCreateError& error) {
    EXPECT_EQ(error.Message, "Cannot create file " + expected);
  }
}

// A single byte is passed whole, or the writer would stop moving: 9 bytes go as 4, 2, 1, 1 and 1.
int64_t storesHalf(int64_t requested) { return requested > 1 ? requested / 2 : requested; }
int64_t diskFull(int64_t) {
  errno = ENOSPC;
  return -1;
}

TEST_F(RecordFile, AShortWriteIsAnErrorAndTheOldFileStays) {
  CDaybook book;
  book.SetMemo(EncodeDate(2003, 4, 3) + EncodeTime(7, 0, 0, 0), "first");
  book.SaveToDisk();
  const AnsiString before = ReadFileBytes(recordFile());
  book.SetMemo(EncodeDate(2003, 4, 3) + EncodeTime(8, 0, 0, 0), "second");

  SetWriteFault(diskFull);
  try {
    book.SaveToDisk();
    FAIL();
  } catch (const EWriteError& error) {
    EXPECT_EQ(error.Message, "Cannot write file " + recordFile() + ": No space left on device");
  }
  EXPECT_EQ(ReadFileBytes(recordFile()), before);
  EXPECT_EQ(book.Count, 2) << "the memo stays in memory";

  // Writes that store part of what they are given are carried on, not lost.
  SetWriteFault(storesHalf);
  // The same book saves again after the failure, which shows that the memo refused before was
  // still waiting in it.
  EXPECT_EQ(book.SaveToDisk(), 1);
  SetWriteFault(nullptr);
  EXPECT_EQ(ReadFileBytes(recordFile()), book.OutputAll());
  // The trailing dot in the searched text keeps record.txt itself from matching.
  for (const auto& entry : std::filesystem::directory_iterator(home.appDir))
    EXPECT_EQ(entry.path().filename().string().find("record.txt."), std::string::npos) << "no temporary file left";
}

TEST_F(RecordFile, AFullDiskIsAnErrorNamingTheFileAndTheOldFileStays) {
  SmallDisk disk(home.root + "/small", 64);
  if (!disk.mounted) GTEST_SKIP() << "no small file system can be mounted here";
  SetExeName(disk.folder + "/respito");
  CDaybook book;
  for (int day = 1; day <= 28; ++day)
    book.SetMemo(EncodeDate(2003, 4, day) + EncodeTime(7, 0, 0, 0), AnsiString(1000, 'a' + day % 26));
  book.SaveToDisk();
  const AnsiString before = ReadFileBytes(disk.folder + "/record.txt");
  ASSERT_GT(before.size(), 28000u);
  // The replacement needs more than 48000 bytes while the old file still holds its 28000, so the
  // disk fills before the old file is given up.
  book.SetMemo(EncodeDate(2003, 5, 1) + EncodeTime(7, 0, 0, 0), AnsiString(20000, 'z'));
  try {
    book.SaveToDisk();
    FAIL() << "the save succeeded";
  } catch (const EWriteError& error) {
    EXPECT_EQ(error.Message, "Cannot write file " + disk.folder + "/record.txt: No space left on device");
  }
  EXPECT_EQ(ReadFileBytes(disk.folder + "/record.txt"), before);
  EXPECT_EQ(book.Count, 29);
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(disk.folder)) files += entry.is_regular_file();
  EXPECT_EQ(files, 1) << "a temporary file was left behind";
}


}  // namespace
