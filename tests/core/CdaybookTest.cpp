/*
 * Checks the memo store through its calls, its linked list and the bytes of its record file. In
 * the file each memo is a key and a text, each ended by the byte 3, and the list keeps the file's
 * order. Tests that need given contents write record.txt into the temporary home before they make
 * the store, because making it reads the file. SetMemo and DeleteMemo answer with the number of
 * memos then held, which many checks rely on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "platform/Application.h"
#include "platform/FileStream.h"
#include "store/Cdaybook.h"
#include "support/TempHome.h"

namespace {

TDateTime at(int year, int month, int day, int hour, int minute = 0, int second = 0, int millisecond = 0) {
  return EncodeDate(year, month, day) + EncodeTime(hour, minute, second, millisecond);
}

std::vector<AnsiString> keysOf(const CDaybook& book) {
  // Head is no memo but the fixed start of the list, so the walk begins at its successor and ends
  // at the null pointer.
  std::vector<AnsiString> keys;
  for (CTimeText* e = book.Head->Next; e != nullptr; e = e->Next) keys.push_back(e->Time);
  return keys;
}

// Counts by walking the list, independently of the store's own Count, so that the two can be
// compared.
int reachable(const CDaybook& book) { return static_cast<int>(keysOf(book).size()); }

class CDaybookTest : public TempHomeTest {};

TEST_F(CDaybookTest, AnEmptyStoreAnswersWithoutEntries) {
  CDaybook book;
  const TDateTime t = at(2003, 4, 3, 7);
  EXPECT_EQ(book.Find(t), nullptr);
  // FindPosition gives the entry behind which a new memo would go; in an empty list that is the
  // head itself.
  EXPECT_EQ(book.FindPosition(t), book.Head);
  // -1 tells that there was nothing to delete, as against 0, which means that the last memo is
  // gone.
  EXPECT_EQ(book.DeleteMemo(t), -1);
  EXPECT_EQ(book.Clear(), 0);
  EXPECT_EQ(book.SetMemo(t, ""), 0);
  EXPECT_EQ(book.SetMemo(t, "Call back"), 1);
  EXPECT_EQ(book.Find(t)->Text, "Call back");
}

TEST_F(CDaybookTest, KeepsNewestFirstWhateverTheOrderOfCalls) {
  const TDateTime instants[] = {at(2003, 4, 3, 7), at(2003, 4, 3, 9), at(2003, 4, 2, 18)};
  // next_permutation ends when it wraps round to ascending order, so the sequence must start
  // sorted for all six orders to be tried.
  std::vector<int> order = {0, 1, 2};
  do {
    CDaybook book;
    for (int i : order) book.SetMemo(instants[i], "memo " + IntToStr(i));
    EXPECT_EQ(keysOf(book), (std::vector<AnsiString>{"03/04/2003 09:00:00", "03/04/2003 07:00:00", "02/04/2003 18:00:00"}));
    EXPECT_EQ(book.Count, 3);
  } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(CDaybookTest, SettingAKeyAgainReplacesItsTextInPlace) {
  CDaybook book;
  book.SetMemo(at(2003, 4, 3, 9), "nine");
  book.SetMemo(at(2003, 4, 3, 7), "seven");
  // Keys are written to the second, so 07:00:00.400 forms the same key as 07:00:00 and the count
  // stays at 2.
  EXPECT_EQ(book.SetMemo(at(2003, 4, 3, 7, 0, 0, 400), "seven again"), 2) << "same second, same memo";
  EXPECT_EQ(book.Find(at(2003, 4, 3, 7))->Text, "seven again");
  EXPECT_EQ(book.SetMemo(at(2003, 4, 3, 9), ""), 2) << "an empty text keeps the entry";
  EXPECT_EQ(book.Find(at(2003, 4, 3, 9))->Text, "");
  // An empty text keeps an entry that exists but makes no new one.
  EXPECT_EQ(book.SetMemo(at(2003, 4, 4, 9), ""), 0);
  EXPECT_EQ(book.Count, 2);
  // The empty text shows as two separators in a row. The literal is split because a hex escape
  // takes in every hex digit after it: the 03 of the next key would become part of the character.
  EXPECT_EQ(book.OutputAll(), "03/04/2003 09:00:00\x03\x03" "03/04/2003 07:00:00\x03seven again\x03");
}

TEST_F(CDaybookTest, DropsTheBytesTheRecordFileCannotCarry) {
  CDaybook book;
  // The length of 10 is given because the text holds a zero byte, at which a plain C string would
  // end. The separator and the zero byte go; the line break and the two bytes of the accented
  // letter stay.
  book.SetMemo(at(2003, 4, 3, 7), AnsiString("a\x03" "b\0c\r\nd\xC3\xA9", 10));
  EXPECT_EQ(book.Find(at(2003, 4, 3, 7))->Text, "abc\r\nd\xC3\xA9");
  EXPECT_EQ(book.SetMemo(at(2003, 4, 3, 8), AnsiString("\x03\0", 2)), 0) << "nothing is left of such a text";
}

// An entry whose key text differs but reads as the slot's instant is the
// slot's memo and keeps its key; a new entry would go before it.
TEST_F(CDaybookTest, AnEqualInstantUnderAnotherKeyTextIsTheSlotsMemo) {
  WriteFileBytes(home.appDir + "record.txt", "3/4/2003 7:00:00\x03old\x03");
  CDaybook book;
  EXPECT_EQ(book.FindPosition(at(2003, 4, 3, 7)), book.Head);
  EXPECT_EQ(book.Find(at(2003, 4, 3, 7))->Text, "old");
  // A result of 1 shows that the text was replaced and no second entry was added under the slot's
  // usual key, 03/04/2003 07:00:00.
  EXPECT_EQ(book.SetMemo(at(2003, 4, 3, 7), "new"), 1);
  EXPECT_EQ(book.OutputAll(), "3/4/2003 7:00:00\x03new\x03");
  EXPECT_EQ(book.DeleteMemo(at(2003, 4, 3, 7)), 0);
  EXPECT_EQ(book.Count, 0);
}

// Of several such entries the first in the list is the slot's, and after it
// is deleted the next one; an entry under the slot's own key text comes first.
TEST_F(CDaybookTest, OfSeveralEntriesOfTheSlotsInstantTheFirstIsReached) {
  // Three spellings of one instant, none of them the one the store itself writes.
  WriteFileBytes(home.appDir + "record.txt",
                 "3/4/2003 7:00:00\x03" "first\x03" "03/04/2003 7:00:00\x03" "second\x03" "3/04/2003 07:00:00\x03third\x03");
  CDaybook book;
  EXPECT_EQ(book.Find(at(2003, 4, 3, 7))->Text, "first");
  // One call deletes one entry, so two of the three remain.
  EXPECT_EQ(book.DeleteMemo(at(2003, 4, 3, 7)), 2);
  EXPECT_EQ(book.Find(at(2003, 4, 3, 7))->Text, "second");
  book.Clear();
  book.SetMemo(at(2003, 4, 3, 7), "own key");
  // OutputAll gives the memo under the key the store writes, placed here behind the older
  // spelling. It must be found by its key text although it stands second.
  WriteFileBytes(home.appDir + "record.txt", "3/4/2003 7:00:00\x03" "older\x03" + book.OutputAll());
  book.ReadFromDisk();
  EXPECT_EQ(book.Find(at(2003, 4, 3, 7))->Text, "own key");
}

TEST_F(CDaybookTest, DuplicateKeysFromTheFileAreReachedFirstToLast) {
  WriteFileBytes(home.appDir + "record.txt", "03/04/2003 07:00:00\x03" "first\x03" "03/04/2003 07:00:00\x03second\x03");
  CDaybook book;
  EXPECT_EQ(book.Count, 2);
  EXPECT_EQ(book.Find(at(2003, 4, 3, 7))->Text, "first");
  // Only the first of two entries with the same key is changed. After it is deleted, the second is
  // found with the text it had in the file.
  book.SetMemo(at(2003, 4, 3, 7), "changed");
  EXPECT_EQ(book.Head->Next->Text, "changed");
  EXPECT_EQ(book.DeleteMemo(at(2003, 4, 3, 7)), 1);
  EXPECT_EQ(book.Find(at(2003, 4, 3, 7))->Text, "second");
  EXPECT_EQ(book.DeleteMemo(at(2003, 4, 3, 7)), 0);
  EXPECT_EQ(book.Head->Next, nullptr);
}

// A key that reads in no date format at all (written by hand, or by a
// program of its own) blocks nothing and keeps its place.
TEST_F(CDaybookTest, AKeyOfNoDateFormatIsPassedOverAndKeptInItsPlace) {
  // The keys below are written with the global format settings, so these are set first.
  FormatSettings = DefaultFormat();
  const AnsiString late = DateTimeToStr(at(2026, 12, 20, 7)), early = DateTimeToStr(at(2026, 12, 1, 7));
  const AnsiString file = late + "\x03" "a\x03" "Tuesday 9ish\x03" "Other\x03" + early + "\x03" "c\x03";
  WriteFileBytes(home.appDir + "record.txt", file);
  // Must exist before the store is made, since the message about the unreadable key comes while
  // the file is read.
  RecordedMessages messages;
  CDaybook book;
  ASSERT_EQ(messages.texts.size(), 1u);
  EXPECT_EQ(messages.texts[0], home.appDir +
                                   "record.txt holds 1 memo under another date format (such as 'Tuesday 9ish'), "
                                   "which cannot be shown.");
  // Three entries from the file and the new one; the unreadable entry counts as well.
  EXPECT_EQ(book.SetMemo(at(2026, 12, 10, 7), "after the other format"), 4);
  book.SaveToDisk();
  const AnsiString added = DateTimeToStr(at(2026, 12, 10, 7));
  // The unreadable key has no instant to compare. The search passes over it and puts 10 December
  // behind it, in front of 1 December.
  EXPECT_EQ(keysOf(book), (std::vector<AnsiString>{late, "Tuesday 9ish", added, early}));
  EXPECT_EQ(ReadFileBytes(home.appDir + "record.txt"), late + "\x03" "a\x03" "Tuesday 9ish\x03" "Other\x03" +
                                                           added + "\x03" "after the other format\x03" + early +
                                                           "\x03" "c\x03");
  // The period covers the readable memos. The unreadable one is left out of the listing, though
  // the save above kept it.
  EXPECT_EQ(book.OutputPeriod(0, false, false, at(2026, 12, 31, 0), at(2026, 12, 1, 0)),
            "a\r\nafter the other format\r\nc\r\n");
  EXPECT_EQ(book.DeleteMemo(at(2026, 12, 1, 7)), 3);
}

TEST_F(CDaybookTest, CountAlwaysMatchesTheList) {
  CDaybook book;
  int expected = 0;
  for (int i = 0; i < 200; ++i) {
    // The slot depends only on i % 12, so the same twelve come round again. From the thirteenth
    // round on SetMemo replaces texts, and the count must stand still.
    const TDateTime t = at(2003, 1 + i % 12, 1 + i * 7 % 28, 7 + i % 12);
    const bool present = book.Find(t) != nullptr;
    if (i % 3 == 2) {
      EXPECT_EQ(book.DeleteMemo(t), present ? --expected : -1);
    } else {
      book.SetMemo(t, "m" + IntToStr(i));
      if (!present) ++expected;
    }
    ASSERT_EQ(book.Count, expected);
    ASSERT_EQ(reachable(book), expected);
  }
  std::vector<TDateTime> instants;
  for (CTimeText* e = book.Head->Next; e != nullptr; e = e->Next) instants.push_back(e->GetTime());
  // The list runs from newest to oldest, so read backwards its instants must ascend.
  EXPECT_TRUE(std::is_sorted(instants.rbegin(), instants.rend()));
}

class Listing : public TempHomeTest {
 protected:
  void SetUp() override {
    book.reset(new CDaybook);
    book->SetMemo(at(2003, 4, 2, 18), "evening");
    // The comma, the quotes and the line break show that a listing passes texts on as they are,
    // also in the form with commas.
    book->SetMemo(at(2003, 4, 3, 7), "Call back, please \"soon\"\r\nline two");
    book->SetMemo(at(2003, 4, 3, 9), "nine");
    book->SetMemo(at(2003, 4, 4, 7), "next day");
  }
  std::unique_ptr<CDaybook> book;
};

// Type 1 separates the columns with a space and type 2 with a comma; 7 stands for a type that is
// neither and gets no separator. The two flags choose the date and the time column, and a column
// left out takes its separator with it.
TEST_F(Listing, SeparatesColumnsByType) {
  const TDateTime upper = at(2003, 4, 3, 9), lower = at(2003, 4, 3, 7);
  EXPECT_EQ(book->OutputPeriod(1, true, true, upper, lower),
            "03/04/2003 09:00:00 nine\r\n03/04/2003 07:00:00 Call back, please \"soon\"\r\nline two\r\n");
  EXPECT_EQ(book->OutputPeriod(2, true, true, upper, lower),
            "03/04/2003,09:00:00,nine\r\n03/04/2003,07:00:00,Call back, please \"soon\"\r\nline two\r\n");
  EXPECT_EQ(book->OutputPeriod(7, true, true, upper, upper), "03/04/200309:00:00nine\r\n");
  EXPECT_EQ(book->OutputPeriod(2, false, false, upper, upper), "nine\r\n");
  EXPECT_EQ(book->OutputPeriod(1, true, false, upper, upper), "03/04/2003 nine\r\n");
}

TEST_F(Listing, IncludesBothEndsAndNothingBeyond) {
  // The bounds are given as upper, then lower, and both fall exactly on a memo here, so the first
  // and the last one listed prove that both ends belong to the period.
  EXPECT_EQ(book->OutputPeriod(0, false, false, at(2003, 4, 4, 7), at(2003, 4, 2, 18)),
            "next day\r\nnine\r\nCall back, please \"soon\"\r\nline two\r\nevening\r\n");
  // Midnights, as date pickers give them, leave out the upper day.
  EXPECT_EQ(book->OutputPeriod(0, false, false, EncodeDate(2003, 4, 3), EncodeDate(2003, 4, 2)), "evening\r\n");
  EXPECT_EQ(book->OutputPeriod(0, false, false, at(2003, 4, 1, 0), at(2003, 3, 1, 0)), "");
  // With the bounds the wrong way round nothing can lie between them, and the listing is empty.
  EXPECT_EQ(book->OutputPeriod(0, false, false, at(2003, 4, 2, 0), at(2003, 4, 5, 0)), "");
}

}  // namespace

namespace {

class DayIndex : public TempHomeTest {};

TEST_F(DayIndex, CountsTheMemosOfEachDayThroughEveryChange) {
  // Besides two memos on one day, the file holds a key that no date format reads and a memo at
  // exactly midnight, which must count for the day that begins then.
  WriteFileBytes(home.appDir + "record.txt", DateTimeToStr(at(2026, 12, 16, 9)) + "\x03" "a\x03" +
                                                 DateTimeToStr(at(2026, 12, 16, 7)) + "\x03" "b\x03" +
                                                 "45/45/45 07:00:00\x03" "other format\x03" +
                                                 DateTimeToStr(at(2026, 12, 15, 0)) + "\x03" "midnight\x03");
  CDaybook book;
  // A TDateTime counts days with the time as the fraction, so its whole part is the number of the
  // day.
  const int64_t day16 = static_cast<int64_t>(EncodeDate(2026, 12, 16)), day15 = day16 - 1;
  EXPECT_EQ(book.MemosOnDay(day16), 2);
  EXPECT_EQ(book.MemosOnDay(day15), 1);
  EXPECT_EQ(book.MemosOnDay(day16 + 1), 0);
  const uint64_t read = book.Generation();
  book.SetMemo(at(2026, 12, 17, 8), "new");
  EXPECT_EQ(book.MemosOnDay(day16 + 1), 1);
  // Replacing a text must not count the memo a second time.
  book.SetMemo(at(2026, 12, 17, 8), "changed");
  EXPECT_EQ(book.MemosOnDay(day16 + 1), 1);
  book.DeleteMemo(at(2026, 12, 15, 0));
  EXPECT_EQ(book.MemosOnDay(day15), 0);
  // The generation has to grow with changes, so that a caller can tell by comparing numbers that
  // what it has drawn is out of date.
  EXPECT_GT(book.Generation(), read);
  book.Clear();
  EXPECT_EQ(book.MemosOnDay(day16), 0);
}

}  // namespace

namespace {

class KeptTexts : public TempHomeTest {};

// The texts live in the bytes of the file as read and in pieces added since;
// every change, the reuse of a deleted entry and the saves that let replaced
// texts go must leave each entry with its own text.
TEST_F(KeptTexts, EveryEntryKeepsItsTextThroughChangesDeletionsAndSaves) {
  // The length of 15 carries the zero bytes into the file. A field read from it ends at its first
  // zero byte, so the store is expected to hold the key "key" with the text "te".
  WriteFileBytes(home.appDir + "record.txt",
                 AnsiString("key\0junk\x03te\0xt\x03", 15) + DateTimeToStr(at(2026, 1, 1, 7)) + "\x03" "from the file\x03");
  std::map<AnsiString, AnsiString> expected = {{"key", "te"}, {DateTimeToStr(at(2026, 1, 1, 7)), "from the file"}};
  CDaybook book;
  // Compares the whole list with a map kept alongside, so a text that ends up at the wrong entry
  // shows whichever entry it is.
  const auto check = [&](const CDaybook& store, const char* when) {
    std::map<AnsiString, AnsiString> held;
    for (const CTimeText* e = store.Head->Next; e != nullptr; e = e->Next) held.emplace(e->Time, e->Text);
    EXPECT_EQ(held, expected) << when;
  };
  for (int round = 0; round < 3; ++round) {
    for (int n = 0; n < 1500; ++n) {
      // Within a block of 336 numbers the slots repeat every 84, so texts are replaced within a
      // round as well. The integer division moves each further block on by 400 days, which is
      // longer than the dates of a block span, so blocks never share a slot. None falls on
      // 2026-01-01 07:00, so the memo from the file stays untouched.
      const TDateTime slot = at(2025, 1 + n % 12, 1 + n % 28, 7 + n % 12) + n / 336 * 400;
      const AnsiString text = "round " + IntToStr(round) + " memo " + IntToStr(n) + AnsiString(n % 200, 'x');
      // 84 is divisible by 3, so a slot meets the same branch throughout a round. Over the three
      // rounds it is deleted in one and set in the other two.
      if ((n + round) % 3 == 0) {
        book.DeleteMemo(slot);
        expected.erase(DateTimeToStr(slot));
      } else {
        book.SetMemo(slot, text);
        expected[DateTimeToStr(slot)] = text;
      }
    }
    check(book, "before the save");
    ASSERT_EQ(book.SaveToDisk(), 1);
    check(book, "after the save");
  }
  // A fresh store sees only what the last save wrote, so this checks the file and not the memory
  // of the first store.
  CDaybook again;
  check(again, "read back");
}

}  // namespace

namespace {

// A store opened on a file it is given keeps its memos there, and the record
// file the settings name is not touched.
TEST_F(CDaybookTest, AStoreOpenedOnAGivenFileKeepsItsMemosThere) {
  MakeFolders(home.appDir + "other");
  const AnsiString given = home.appDir + "other/record.txt";
  {
    // The inner block ends the first store before the file is looked at, so the checks after it
    // rest on what was saved.
    CDaybook book(given, CDaybook::Access::ReadWrite);
    EXPECT_EQ(book.Setting->DaybookFile, given);
    book.SetMemo(at(2003, 4, 3, 9), "added");
    book.SaveToDisk();
  }
  EXPECT_EQ(ReadFileBytes(given), "03/04/2003 09:00:00\x03" "added\x03");
  const CDaybook again(given, CDaybook::Access::ReadWrite);
  // An assertion and not an expectation, since the next line follows the pointer.
  ASSERT_NE(again.Find(at(2003, 4, 3, 9)), nullptr);
  EXPECT_EQ(again.Find(at(2003, 4, 3, 9))->Text, "added");
  EXPECT_FALSE(NameExists(home.appDir + "record.txt"));
  const CDaybook own;
  EXPECT_EQ(own.Setting->DaybookFile, home.appDir + "record.txt");
  EXPECT_EQ(own.Count, 0);
}

// Only reading, a missing given file is not made.
TEST_F(CDaybookTest, AStoreThatOnlyReadsAGivenFileMakesNone) {
  const AnsiString given = home.appDir + "missing.txt";
  // Made without an access argument, the store only reads. The missing file then counts as one
  // without memos.
  CDaybook book(given);
  EXPECT_EQ(book.Count, 0);
  EXPECT_FALSE(NameExists(given));
}

}  // namespace
