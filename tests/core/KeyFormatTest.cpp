// A record file keeps the date-time format its keys were written in and the
// character set of its texts, whatever the locale of the process that reads
// it.
#include <gtest/gtest.h>

#include <cstring>

#include "settings/Csetting.h"
#include "store/Cdaybook.h"
#include "store/KeyFormats.h"
#include "support/TempHome.h"

namespace {

TDateTime at(int year, int month, int day, int hour) {
  return EncodeDate(year, month, day) + EncodeTime(hour, 0, 0, 0);
}

const TFormatSettings& known(const char* name) {
  for (const KnownKeyFormat& format : KnownKeyFormats())
    if (std::strncmp(format.name, name, std::strlen(name)) == 0) return format.format;
  throw std::logic_error(std::string("no known format ") + name);
}

AnsiString recordFile(const TempHome& home) { return home.appDir + "record.txt"; }

// The settings forget the format remembered for the record file, as before
// this program remembered any.
void forgetTheKeyFormat() {
  CSetting setting;
  setting.KeyFormat.clear();
  setting.KeyFormatFile.clear();
  setting.SaveKeyFormat();
}

AnsiString entry(TDateTime time, const TFormatSettings& format, const AnsiString& text) {
  return DateTimeToStr(time, format) + "\x03" + text + "\x03";
}

struct Place {
  const char* name;
  const char* known;
};

struct Switch {
  Place written;
  Place started;
  bool remembered;
};

void PrintTo(const Switch& s, std::ostream* os) {
  *os << s.written.name << " to " << s.started.name << (s.remembered ? "" : ", not remembered");
}

class ALocaleSwitch : public ::testing::TestWithParam<Switch> {
 protected:
  TempHome home;
};

// Memos at a day above 12, one at or below (3 April reads as 4 March
// month-first), an afternoon and a midnight, whose key is the date alone.
const struct {
  TDateTime time;
  const char* text;
} Memos[] = {{at(2027, 1, 1, 0), "midnight"},
             {at(2026, 12, 16, 17), "afternoon"},
             {at(2026, 12, 16, 7), "morning"},
             {at(2003, 4, 3, 18), "april"}};

TEST_P(ALocaleSwitch, ShowsEveryMemoInItsSlotAndWritesNewKeysInTheFilesFormat) {
  const TFormatSettings& written = known(GetParam().written.known);
  FormatSettings = written;
  {
    CDaybook book;
    for (const auto& memo : Memos) book.SetMemo(memo.time, memo.text);
    book.SaveToDisk();
  }
  if (!GetParam().remembered) forgetTheKeyFormat();
  const AnsiString before = ReadFileBytes(recordFile(home));

  FormatSettings = known(GetParam().started.known);
  RecordedMessages messages;
  {
    const CDaybook reader(CDaybook::Access::ReadOnly);
    for (const auto& memo : Memos) {
      const CTimeText* found = reader.Find(memo.time);
      ASSERT_NE(found, nullptr) << memo.text;
      EXPECT_EQ(found->Text, memo.text);
    }
    EXPECT_EQ(reader.Find(at(2003, 3, 4, 18)), nullptr);
  }
  CDaybook book;
  EXPECT_TRUE(messages.texts.empty()) << messages.texts.front();
  for (const auto& memo : Memos) ASSERT_NE(book.Find(memo.time), nullptr) << memo.text;
  book.SetMemo(at(2026, 12, 17, 9), "new");
  book.SaveToDisk();
  const AnsiString first = entry(Memos[0].time, written, Memos[0].text);
  ASSERT_EQ(before.substr(0, first.size()), first);
  EXPECT_EQ(ReadFileBytes(recordFile(home)),
            first + entry(at(2026, 12, 17, 9), written, "new") + before.substr(first.size()));
}

const Place Written[] = {{"en_GB", "en_GB"},           {"en_US", "en_US"},     {"de_DE", "de_DE"},
                         {"fi_FI", "fi_FI"},           {"older", "en-US (Windows)"}, {"ISO", "ISO"}};
const Place Started[] = {{"en_GB", "en_GB"}, {"en_US", "en_US"},           {"de_DE", "de_DE"}, {"fi_FI", "fi_FI"},
                         {"older", "en-US (Windows)"}, {"ISO", "ISO"}, {"C", "C"}};

std::vector<Switch> switches() {
  std::vector<Switch> all;
  for (const Place& written : Written)
    for (const Place& started : Started)
      for (const bool remembered : {true, false}) all.push_back({written, started, remembered});
  return all;
}

INSTANTIATE_TEST_SUITE_P(Table, ALocaleSwitch, ::testing::ValuesIn(switches()),
                         [](const ::testing::TestParamInfo<Switch>& info) {
                           return std::string(info.param.written.name) + "_to_" + info.param.started.name +
                                  (info.param.remembered ? "" : "_told_by_the_keys");
                         });

// A British file whose days are all 12 or less reads month-first too: the
// format remembered for it decides, not the locale.
TEST_F(TempHomeTest, AnAmbiguousFileReadsInTheFormatRememberedForIt) {
  FormatSettings = known("en_GB");
  WriteFileBytes(recordFile(home), "03/04/03 07:00:00\x03" "april3\x03");
  { CDaybook first; }
  FormatSettings = known("en_US");
  CDaybook book;
  ASSERT_NE(book.Find(at(2003, 4, 3, 7)), nullptr);
  EXPECT_EQ(book.Find(at(2003, 4, 3, 7))->Text, "april3");
  EXPECT_EQ(book.Find(at(2003, 3, 4, 7)), nullptr);
  book.SetMemo(at(2003, 4, 3, 7), "edited on 3 April");
  book.SaveToDisk();
  EXPECT_EQ(ReadFileBytes(recordFile(home)), "03/04/03 07:00:00\x03" "edited on 3 April\x03");
}

// With nothing remembered the locale's reading wins; the memo shown is the
// one edited, and a memo of the other reading's day lands beside it.
TEST_F(TempHomeTest, AnAmbiguousFileWithNothingRememberedReadsAsTheLocaleDoes) {
  FormatSettings = known("en_US");
  WriteFileBytes(recordFile(home), "03/04/03 07:00:00\x03" "april3\x03");
  CDaybook book;
  EXPECT_EQ(book.Find(at(2003, 4, 3, 7)), nullptr);
  ASSERT_NE(book.Find(at(2003, 3, 4, 7)), nullptr);
  EXPECT_EQ(book.Find(at(2003, 3, 4, 7))->Text, "april3");
  book.SetMemo(at(2003, 4, 3, 7), "on 3 April");
  book.SaveToDisk();
  const AnsiString bytes = ReadFileBytes(recordFile(home));
  EXPECT_NE(bytes.find("03/04/03 07:00:00\x03" "april3\x03"), AnsiString::npos) << bytes;
  EXPECT_EQ(book.Count, 2);
}

// A file of German keys with a key of another format: one that reads as a
// single instant in every known format shows in its slot and is rewritten in
// the file's format when edited; one that reads two ways stays as it is,
// and the start says so once.
TEST_F(TempHomeTest, KeysOfASecondFormatShowWhereTheyReadOneWayOnly) {
  const TFormatSettings& german = known("de_DE");
  FormatSettings = german;
  const AnsiString ambiguous = "03/04/2003 07:00:00 AM\x03" "two ways\x03";
  const AnsiString file = entry(at(2026, 12, 17, 9), german, "own") + "12/16/2026 10:00:00 AM\x03" "one way\x03" +
                          ambiguous + entry(at(2026, 12, 15, 9), german, "own too");
  WriteFileBytes(recordFile(home), file);
  {
    RecordedMessages messages;
    CDaybook book;
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0], recordFile(home) +
                                     " holds 1 memo whose date can be read in more than one way (such as "
                                     "'03/04/2003 07:00:00 AM', which reads as mm/dd/yyyy or dd/mm/yyyy). They are "
                                     "kept in the file as they are, but not shown.");
    ASSERT_NE(book.Find(at(2026, 12, 16, 10)), nullptr);
    EXPECT_EQ(book.Find(at(2026, 12, 16, 10))->Text, "one way");
    EXPECT_EQ(book.Find(at(2003, 4, 3, 7)), nullptr);
    EXPECT_EQ(book.Find(at(2003, 3, 4, 7)), nullptr);
    EXPECT_EQ(book.MemosOnDay(static_cast<int64_t>(EncodeDate(2026, 12, 16))), 1);
    EXPECT_EQ(book.OutputPeriod(0, false, false, at(2026, 12, 31, 0), at(2026, 12, 1, 0)),
              "own\r\none way\r\nown too\r\n");
    book.SetMemo(at(2026, 12, 16, 10), "one way, edited");
    book.SaveToDisk();
    EXPECT_EQ(ReadFileBytes(recordFile(home)), entry(at(2026, 12, 17, 9), german, "own") + ambiguous +
                                                   entry(at(2026, 12, 16, 10), german, "one way, edited") +
                                                   entry(at(2026, 12, 15, 9), german, "own too"));
  }
  {
    RecordedMessages messages;
    CDaybook again;
    EXPECT_TRUE(messages.texts.empty()) << messages.texts.front();
  }
  // Another such key is news: told again.
  WriteFileBytes(recordFile(home), ReadFileBytes(recordFile(home)) + "05/06/2003 08:00:00 AM\x03" "also\x03");
  RecordedMessages messages;
  CDaybook book;
  ASSERT_EQ(messages.texts.size(), 1u);
  EXPECT_NE(messages.texts[0].find("holds 2 memos whose date"), AnsiString::npos) << messages.texts[0];
}

// The older program's texts in Windows-1252 stay in it; only a memo with a
// character outside it is written in UTF-8, and that is told once.
TEST_F(TempHomeTest, AWindows1252FileStaysInWindows1252) {
  const TFormatSettings& us = known("en-US (Windows)");
  FormatSettings = us;
  // One memo was saved in UTF-8 by an earlier version: the file is still the
  // older program's.
  WriteFileBytes(recordFile(home), entry(at(2026, 12, 16, 9), us, "12\x80") +
                                       entry(at(2026, 12, 16, 8), us, "Caf\xC3\xA9") +
                                       entry(at(2026, 12, 16, 7), us, "M\xFCller"));
  CDaybook book;
  book.SetMemo(at(2026, 12, 16, 7), "M\xC3\xBCller anrufen");
  book.SetMemo(at(2026, 12, 16, 9), "13\xE2\x82\xAC");
  book.SetMemo(at(2026, 12, 16, 10), "A \xE2\x86\x92 B");
  book.SetMemo(at(2026, 12, 16, 11), "C \xE2\x86\x92 D");
  book.SaveToDisk();
  EXPECT_EQ(ReadFileBytes(recordFile(home)),
            entry(at(2026, 12, 16, 11), us, "C \xE2\x86\x92 D") + entry(at(2026, 12, 16, 10), us, "A \xE2\x86\x92 B") +
                entry(at(2026, 12, 16, 9), us, "13\x80") + entry(at(2026, 12, 16, 8), us, "Caf\xC3\xA9") +
                entry(at(2026, 12, 16, 7), us, "M\xFC" "ller anrufen"));
  const std::vector<AnsiString> notes = book.TakeNotes();
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NE(notes[0].find("Windows-1252"), AnsiString::npos) << notes[0];
  EXPECT_TRUE(book.TakeNotes().empty());
}

TEST_F(TempHomeTest, AUtf8FileStaysInUtf8) {
  WriteFileBytes(recordFile(home), DateTimeToStr(at(2026, 12, 16, 7)) + "\x03" "Caf\xC3\xA9\x03");
  CDaybook book;
  book.SetMemo(at(2026, 12, 16, 8), "M\xC3\xBCller");
  book.SaveToDisk();
  EXPECT_NE(ReadFileBytes(recordFile(home)).find("\x03M\xC3\xBCller\x03"), AnsiString::npos);
  EXPECT_TRUE(book.TakeNotes().empty());
}

// Reading makes nothing up: no record file, no remembered format.
TEST_F(TempHomeTest, AStoreThatOnlyReadsMakesNoRecordFile) {
  {
    const CDaybook reader(CDaybook::Access::ReadOnly);
    EXPECT_EQ(reader.Count, 0);
  }
  EXPECT_FALSE(FileExists(recordFile(home)));
  WriteFileBytes(recordFile(home), DateTimeToStr(at(2026, 12, 16, 7)) + "\x03" "x\x03");
  { const CDaybook reader(CDaybook::Access::ReadOnly); }
  EXPECT_TRUE(CSetting().KeyFormat.empty());
}

TEST(KeyFormatText, ReadsBackWhatItWrites) {
  for (const KnownKeyFormat& known : KnownKeyFormats()) {
    const AnsiString text = FormatSettingsText(known.format);
    TFormatSettings read;
    ASSERT_TRUE(FormatSettingsOfText(text, read)) << text;
    EXPECT_TRUE(SameFormats(read, known.format)) << text;
  }
  EXPECT_EQ(FormatSettingsText(known("en_US")), "mm/dd/yyyy|/|hh:mm:ss AMPM|:|AM|PM");
}

TEST(KeyFormatText, RefusesWhatNoTranslationGives) {
  TFormatSettings kept = known("de_DE");
  for (const char* text : {"", "dd/mm/yyyy|/|hh:mm:ss|:|am", "dd/mm/yyyy|//|hh:mm:ss|:|am|pm",
                           "dd/mm|/|hh:mm:ss|:|am|pm", "dd/mm/yyyy|/|hh:mm|:|am|pm", "%d/%m/%Y|/|hh:mm:ss|:|am|pm",
                           "dd/mm/yyyy|/|hh:mm:ss|:|am|pm|x"}) {
    EXPECT_FALSE(FormatSettingsOfText(text, kept)) << text;
    EXPECT_TRUE(SameFormats(kept, known("de_DE"))) << text;
  }
  TFormatSettings barred = known("de_DE");
  barred.TimeAMString = "a|m";
  EXPECT_EQ(FormatSettingsText(barred), "");
}

}  // namespace
