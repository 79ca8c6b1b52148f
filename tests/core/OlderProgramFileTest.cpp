// Record files of the older program: keys in the regional formats of
// Windows ("12/16/2026 7:00:00 AM", "16/12/2026 07:00:00") and memo texts in
// its ANSI code page, Windows-1252.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/AnsiText.h"
#include "store/Cdaybook.h"
#include "support/BuiltLocales.h"
#include "support/TempHome.h"

namespace {

TDateTime at(int day, int hour) { return EncodeDate(2026, 12, day) + EncodeTime(hour, 0, 0, 0); }

// What the memo editor and the grid give the store for a slot.
TDateTime committed(TDateTime slot) { return StrToDateTime(DateTimeToStr(slot)); }

const AnsiString Cafe1252 = "Caf\xE9 with Ana";
const AnsiString Taxi1252 = "Taxi to L'HA\x9F-LES-ROSES, 12\x80";

struct OlderFile {
  const char* locale;
  const char* fixture;
  // The keys of the fixture, newest first: 16 Dec 17:00, 9:00, 7:00, 15 Dec 18:00.
  const char* keys[4];
  // The keys of new memos at 16 Dec 8:00 and 10:00, as the older program writes them.
  const char* newKeys[2];
};

void PrintTo(const OlderFile& file, std::ostream* os) { *os << file.locale; }

class OlderProgramFile : public TempHomeTest, public ::testing::WithParamInterface<OlderFile> {
 protected:
  void SetUp() override {
    if (!localeBuilt(GetParam().locale)) GTEST_SKIP() << "the locale is not built (make locales)";
    FormatSettings = fromBuiltLocale(GetParam().locale);
    original = ReadFileBytes(AnsiString(RESPITO_FIXTURES) + "/" + GetParam().fixture);
    WriteFileBytes(recordFile(), original);
  }
  AnsiString recordFile() const { return home.appDir + "record.txt"; }
  AnsiString entry(int n, const AnsiString& text) const { return AnsiString(GetParam().keys[n]) + "\x03" + text + "\x03"; }

  AnsiString original;
};

TEST_P(OlderProgramFile, EachMemoShowsInItsSlot) {
  RecordedMessages messages;
  CDaybook book;
  EXPECT_TRUE(messages.texts.empty()) << messages.texts.front();
  ASSERT_NE(DateTimeToStr(at(16, 7)), GetParam().keys[2]) << "the locale writes the older program's key itself";
  const struct {
    TDateTime slot;
    const char* text;
  } slots[] = {{at(16, 17), "Caf\xE9 with Ana"}, {at(16, 9), "Taxi to L'HA\x9F-LES-ROSES, 12\x80"},
               {at(16, 7), "Call back"}, {at(15, 18), "Budget review"}};
  for (const auto& slot : slots) {
    const CTimeText* memo = book.Find(slot.slot);
    ASSERT_NE(memo, nullptr) << DateTimeToStr(slot.slot);
    EXPECT_EQ(memo->Text, slot.text);
  }
  EXPECT_EQ(book.Find(at(16, 8)), nullptr);
  EXPECT_EQ(book.Find(at(15, 7)), nullptr);
  EXPECT_EQ(book.MemosOnDay(static_cast<int64_t>(EncodeDate(2026, 12, 16))), 3);
}

TEST_P(OlderProgramFile, ACommitKeepsTheKeyTextAndMakesNoSecondEntry) {
  CDaybook book;
  EXPECT_EQ(book.SetMemo(committed(at(16, 7)), "Call back at ten"), 4);
  book.SaveToDisk();
  EXPECT_EQ(ReadFileBytes(recordFile()),
            entry(0, Cafe1252) + entry(1, Taxi1252) + entry(2, "Call back at ten") + entry(3, "Budget review"));
  EXPECT_EQ(book.DeleteMemo(at(15, 18)), 3);
  EXPECT_EQ(book.DeleteMemo(at(15, 18)), -1);
  // A new memo's key is written as the file's others are, whatever the locale.
  EXPECT_EQ(book.SetMemo(committed(at(16, 8)), "New"), 4);
  book.SaveToDisk();
  EXPECT_EQ(ReadFileBytes(recordFile()), entry(0, Cafe1252) + entry(1, Taxi1252) + GetParam().newKeys[0] +
                                             "\x03New\x03" + entry(2, "Call back at ten"));
  EXPECT_EQ(book.Find(at(16, 8))->Text, "New");
}

// A save that merges a change of another program reads the file again: the
// change made to an entry under the older key must still find that entry.
TEST_P(OlderProgramFile, AMergedSaveReachesTheEntryUnderItsOlderKey) {
  CDaybook::SetSettleDelay(0);
  CDaybook book;
  EXPECT_EQ(book.DeleteMemo(at(16, 7)), 3);
  EXPECT_EQ(book.SetMemo(committed(at(16, 9)), "Taxi booked"), 3);
  const AnsiString theirs = DateTimeToStr(at(17, 10)) + "\x03theirs\x03";
  WriteFileBytes(recordFile() + ".other", theirs + original);
  ASSERT_EQ(::rename((recordFile() + ".other").c_str(), recordFile().c_str()), 0);
  book.SaveToDisk();
  CDaybook::SetSettleDelay(200);
  EXPECT_EQ(ReadFileBytes(recordFile()), theirs + entry(0, Cafe1252) + entry(1, "Taxi booked") + entry(3, "Budget review"));
}

TEST_P(OlderProgramFile, Windows1252BytesStayAlsoWhenTheMemoIsChanged) {
  CDaybook book;
  // The text as shown, given back unchanged, is no change.
  EXPECT_EQ(book.SetMemo(committed(at(16, 17)), Utf8Of(Cafe1252)), 4);
  EXPECT_FALSE(book.HasUnsavedChanges());
  book.SetMemo(committed(at(16, 10)), "Unrelated");
  book.SaveToDisk();
  const AnsiString unrelated = AnsiString(GetParam().newKeys[1]) + "\x03Unrelated\x03";
  EXPECT_EQ(ReadFileBytes(recordFile()),
            entry(0, Cafe1252) + unrelated + entry(1, Taxi1252) + entry(2, "Call back") + entry(3, "Budget review"));
  book.SetMemo(committed(at(16, 17)), "Caf\xC3\xA9 with Ana and Bo");
  book.SaveToDisk();
  EXPECT_EQ(ReadFileBytes(recordFile()), entry(0, "Caf\xE9 with Ana and Bo") + unrelated + entry(1, Taxi1252) +
                                             entry(2, "Call back") + entry(3, "Budget review"));
}

TEST_P(OlderProgramFile, TheListingShowsEveryMemoInUtf8) {
  CDaybook book;
  EXPECT_EQ(book.OutputPeriod(0, false, false, at(16, 23), at(15, 0)),
            "Caf\xC3\xA9 with Ana\r\nTaxi to L'HA\xC5\xB8-LES-ROSES, 12\xE2\x82\xAC\r\nCall back\r\nBudget review\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Locales, OlderProgramFile,
    ::testing::Values(OlderFile{"en_US.UTF-8", "older-program-us.txt",
                                {"12/16/2026 5:00:00 PM", "12/16/2026 9:00:00 AM", "12/16/2026 7:00:00 AM",
                                 "12/15/2026 6:00:00 PM"},
                                {"12/16/2026 8:00:00 AM", "12/16/2026 10:00:00 AM"}},
                      OlderFile{"en_GB.UTF-8", "older-program-gb.txt",
                                {"16/12/2026 17:00:00", "16/12/2026 09:00:00", "16/12/2026 07:00:00",
                                 "15/12/2026 18:00:00"},
                                {"16/12/2026 08:00:00", "16/12/2026 10:00:00"}}),
    [](const ::testing::TestParamInfo<OlderFile>& info) { return AnsiString(info.param.locale).substr(0, 5); });

// The example of the record file's description, under a British format with
// a two-digit year.
TEST_F(TempHomeTest, TheRecordFileExampleShowsUnderATwoDigitYear) {
  FormatSettings = BritishFormat();
  FormatSettings.ShortDateFormat = "dd/mm/yy";
  WriteFileBytes(home.appDir + "record.txt", "03/04/2003 07:00:00\x03" "Call back\x03");
  CDaybook book;
  const TDateTime slot = EncodeDate(2003, 4, 3) + EncodeTime(7, 0, 0, 0);
  ASSERT_NE(book.Find(slot), nullptr);
  EXPECT_EQ(book.Find(slot)->Text, "Call back");
  EXPECT_EQ(book.SetMemo(committed(slot), "Called"), 1);
  EXPECT_EQ(book.OutputAll(), "03/04/2003 07:00:00\x03" "Called\x03");
}

// After the regional formats change, the keys written before are the older
// ones: their memos still show in their slots.
TEST_F(TempHomeTest, KeysWrittenBeforeAChangeOfTheFormatsStillShow) {
  FormatSettings = BritishFormat();
  CDaybook book;
  book.SetMemo(committed(at(16, 7)), "Before the change");
  FormatSettings.ShortDateFormat = "dd/mm/yy";
  ASSERT_NE(book.Find(at(16, 7)), nullptr);
  EXPECT_EQ(book.Find(at(16, 7))->Text, "Before the change");
  EXPECT_EQ(book.SetMemo(committed(at(16, 7)), "After"), 1);
  EXPECT_EQ(book.OutputAll(), "16/12/2026 07:00:00\x03" "After\x03");
}

// Under the key this program writes too: the bytes of Windows-1252 stay
// while the text given back is the one shown, and a changed text that fits
// in Windows-1252 is written in it.
TEST_F(TempHomeTest, ATextGivenBackAsShownKeepsItsWindows1252Bytes) {
  const TDateTime slot = at(16, 7);
  const AnsiString file = DateTimeToStr(slot) + "\x03" "Caf\xE9\x03";
  WriteFileBytes(home.appDir + "record.txt", file);
  CDaybook book;
  EXPECT_EQ(book.SetMemo(committed(slot), "Caf\xC3\xA9"), 1);
  EXPECT_FALSE(book.HasUnsavedChanges());
  EXPECT_EQ(book.OutputAll(), file);
  EXPECT_EQ(book.OutputPeriod(0, false, false, at(16, 8), at(16, 7)), "Caf\xC3\xA9\r\n");
  book.SetMemo(committed(slot), "Caf\xC3\xA9!");
  EXPECT_EQ(book.OutputAll(), DateTimeToStr(slot) + "\x03" "Caf\xE9!\x03");
}

struct Decoding {
  const char* name;
  const char* bytes;
  const char* shown;
};

class AnsiTextDecoding : public ::testing::TestWithParam<Decoding> {};

TEST_P(AnsiTextDecoding, ShowsWhatTheBytesMean) { EXPECT_EQ(Utf8Of(GetParam().bytes), GetParam().shown); }

INSTANTIATE_TEST_SUITE_P(
    Texts, AnsiTextDecoding,
    ::testing::Values(Decoding{"Ascii", "Call back\r\nline two", "Call back\r\nline two"},
                      Decoding{"Utf8", "Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
                      Decoding{"LatinLetter", "Caf\xE9", "Caf\xC3\xA9"},
                      Decoding{"Euro", "12\x80", "12\xE2\x82\xAC"},
                      Decoding{"CapitalYWithDiaeresis", "\x9F", "\xC5\xB8"},
                      Decoding{"UnassignedByteIsItsControl", "\x81\x8D", "\xC2\x81\xC2\x8D"},
                      Decoding{"WholeTextOnceOneByteIsNoUtf8", "\xC3\xA9 \xE9", "\xC3\x83\xC2\xA9 \xC3\xA9"},
                      Decoding{"CutSequence", "Caf\xC3", "Caf\xC3\x83"},
                      Decoding{"OverlongSlash", "\xC0\xAF", "\xC3\x80\xC2\xAF"},
                      Decoding{"Surrogate", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},
                      Decoding{"PastUnicode", "\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xE2\x82\xAC\xE2\x82\xAC"}),
    [](const ::testing::TestParamInfo<Decoding>& info) { return AnsiString(info.param.name); });

}  // namespace
