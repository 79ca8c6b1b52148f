// The Windows means of the platform: the registry, the regional settings,
// the executable, its version resource and the record file's means.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/Application.h"
#include "platform/DateTime.h"
#include "platform/FileStream.h"
#include "platform/VersionInfo.h"
#include "platform/win32/RegistryKeys.h"
#include "settings/Csetting.h"
#include "store/Cdaybook.h"
#include "support/TempHome.h"
#include "support/WindowsSystem.h"

namespace {

using RegistryKeys::Root;
using RegistryKeys::Type;
using RegistryKeys::View;

const char* const SettingsKey = "Software\\Varnholt\\Daybook";
const char* const RunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// The value as the registry holds it: "dword:<n>", "sz:<text>", "other" or "missing".
AnsiString valueIn(Root root, const AnsiString& key, const AnsiString& name) {
  // Both flags are false here and true in putValues. A key that does not exist gives null and is
  // not made by the looking, which the checks for "no key" rely on.
  long error = 0;
  void* open = RegistryKeys::Open(root, key, false, false, View::Native, error);
  // "no key" means that the key itself is absent; "missing" below means that the key is there
  // without this value.
  if (open == nullptr) return "no key";
  uint32_t dword = 0;
  AnsiString text;
  const Type type = RegistryKeys::Query(open, name, dword, text);
  // The handle is closed before the switch, so no return below can leave it open.
  RegistryKeys::Close(open);
  switch (type) {
    case Type::Dword:
      // The prefix makes the type part of the comparison: a number 30 and a text "30" give
      // different results.
      return "dword:" + IntToStr(dword);
    case Type::String:
      return "sz:" + text;
    case Type::Other:
      return "other";
    default:
      return "missing";
  }
}

void putValues(Root root, const AnsiString& key, std::initializer_list<std::pair<const char*, uint32_t>> dwords,
               std::initializer_list<std::pair<const char*, const char*>> strings = {}) {
  long error = 0;
  void* open = RegistryKeys::Open(root, key, true, true, View::Native, error);
  // A failed ASSERT leaves this helper only. The calling test goes on, with the failure recorded
  // and the values not written.
  ASSERT_NE(open, nullptr) << key;
  for (const auto& [name, value] : dwords) RegistryKeys::SetDword(open, name, value);
  for (const auto& [name, value] : strings) RegistryKeys::SetString(open, name, value);
  RegistryKeys::Close(open);
}

class WindowsSettings : public TempHomeTest {};

TEST_F(WindowsSettings, FirstStartWritesTheDefaultsForTheUserAlone) {
  // Building the object is enough to write the defaults; Save is not called in this test.
  CSetting setting;
  EXPECT_EQ(setting.Delay, 30);
  EXPECT_EQ(setting.AutoRun, 1);
  EXPECT_EQ(valueIn(Root::CurrentUser, SettingsKey, "Delay"), "dword:30");
  EXPECT_EQ(valueIn(Root::CurrentUser, SettingsKey, "AutoRun"), "dword:1");
  // IdleReset is not written at the first start, yet it reads as 0 from the object.
  EXPECT_EQ(valueIn(Root::CurrentUser, SettingsKey, "IdleReset"), "missing");
  EXPECT_EQ(setting.IdleReset, 0);
  EXPECT_EQ(setting.HoldBreaks, 0);
  EXPECT_EQ(valueIn(Root::LocalMachine, SettingsKey, "Delay"), "no key");
  // AutoRun is already 1, but the entry in the Run key does not come from the constructor. The
  // next test shows it appear after Save.
  EXPECT_FALSE(setting.AutoRunEntryExists());
}

TEST_F(WindowsSettings, SaveWritesEveryValueAndTheAutorunValueByAutoRun) {
  CSetting setting;
  setting.Delay = 45;
  setting.AutoRun = 1;
  setting.Save();
  EXPECT_EQ(valueIn(Root::CurrentUser, SettingsKey, "Delay"), "dword:45");
  EXPECT_EQ(valueIn(Root::CurrentUser, SettingsKey, "AutoRun"), "dword:1");
  EXPECT_EQ(valueIn(Root::CurrentUser, SettingsKey, "CurDIR"), "sz:" + home.appDir);
  EXPECT_EQ(valueIn(Root::CurrentUser, SettingsKey, "DaybookFile"), "sz:" + home.appDir + "record.txt");
  EXPECT_EQ(valueIn(Root::CurrentUser, SettingsKey, "LogFile"), "sz:" + home.appDir + "log.txt");
  // The Run key gets the full path of the program, while CurDIR above holds its folder with the
  // closing separator.
  EXPECT_EQ(valueIn(Root::CurrentUser, RunKey, "Daybook"), "sz:" + home.exeName);
  EXPECT_TRUE(setting.AutoRunEntryExists());
  setting.AutoRun = 0;
  setting.Save();
  EXPECT_EQ(valueIn(Root::CurrentUser, RunKey, "Daybook"), "missing");
  EXPECT_FALSE(setting.AutoRunEntryExists());
  // The autorun value is already gone at this point, so saving once more must accept that there is
  // nothing to remove.
  EXPECT_NO_THROW(setting.Save());
  EXPECT_EQ(valueIn(Root::LocalMachine, SettingsKey, "Delay"), "no key");
}

TEST_F(WindowsSettings, ATextAndAPathWithLettersBeyondAsciiAreKeptAsTheyAre) {
  // The bytes spell the letters in UTF-8, and the closing backslash lets the file name be added
  // directly.
  const AnsiString folder = home.root + "\\M\xC3\xBCller \xE6\x97\xA5\\";
  ASSERT_TRUE(MakeFolders(folder));
  // The path is set before the CSetting is built, so the object sees this folder from the start.
  InstalledHooks().ExePath = folder + "respito.exe";
  CSetting setting;
  setting.Save();
  EXPECT_EQ(valueIn(Root::CurrentUser, SettingsKey, "CurDIR"), "sz:" + folder);
  EXPECT_EQ(valueIn(Root::CurrentUser, RunKey, "Daybook"), "sz:" + folder + "respito.exe");
}

TEST_F(WindowsSettings, AValueOfAnotherTypeStopsTheRecordNamingIt) {
  // The text "30" could be read as a number, but the value's type decides: it is not converted,
  // and the constructor raises the error.
  putValues(Root::CurrentUser, SettingsKey, {{"AutoRun", 1}}, {{"Delay", "30"}});
  try {
    CSetting setting;
    FAIL() << "no error";
  } catch (const ERegistryException& error) {
    EXPECT_EQ(error.Message, "Invalid data type for 'Delay'");
  }
}

struct OlderPlace {
  const char* name;
  Root root;
  const char* key;
};

void PrintTo(const OlderPlace& place, std::ostream* os) { *os << place.name; }

// TempHome is a member here and not a base, since the base class is taken by the parameterized
// test.
class OlderProgramsValues : public ::testing::TestWithParam<OlderPlace> {
 protected:
  TempHome home;
};

TEST_P(OlderProgramsValues, AreTakenOverAtTheFirstStart) {
  putValues(GetParam().root, GetParam().key, {{"Delay", 45}, {"AutoRun", 0}}, {{"CurDIR", "C:\\Daybook\\"}});
  // The constructor alone finds the older values and copies them to the user's own key; the checks
  // below look there without a Save in between.
  CSetting setting;
  EXPECT_EQ(setting.Delay, 45);
  EXPECT_EQ(setting.AutoRun, 0);
  EXPECT_EQ(valueIn(Root::CurrentUser, SettingsKey, "Delay"), "dword:45");
  EXPECT_EQ(valueIn(Root::CurrentUser, SettingsKey, "AutoRun"), "dword:0");
  // The older folder is kept as it was and not replaced by the folder the test program claims to
  // run from.
  EXPECT_EQ(valueIn(Root::CurrentUser, SettingsKey, "CurDIR"), "sz:C:\\Daybook\\");
}

// Windows redirects machine-wide registry writes of older programs without the rights for them to
// the VirtualStore branch of the user, and WOW6432Node is where 32-bit programs land on a 64-bit
// system. No name generator is given, so the spaces and apostrophes in the names do no harm: they
// show only in messages.
INSTANTIATE_TEST_SUITE_P(
    Places, OlderProgramsValues,
    ::testing::Values(OlderPlace{"the machine's key", Root::LocalMachine, SettingsKey},
                      OlderPlace{"the per-user copy of a 32-bit program's writes", Root::CurrentUser,
                                 "Software\\Classes\\VirtualStore\\MACHINE\\SOFTWARE\\WOW6432Node\\Varnholt\\Daybook"},
                      OlderPlace{"the per-user copy of the machine's key", Root::CurrentUser,
                                 "Software\\Classes\\VirtualStore\\MACHINE\\SOFTWARE\\Varnholt\\Daybook"}));

TEST_F(WindowsSettings, ThePerUserCopyWinsOverTheMachinesKeyAndTheUsersOwnKeyOverBoth) {
  // The two places disagree on both values, so the 50 read below can only be from the per-user
  // copy.
  putValues(Root::LocalMachine, SettingsKey, {{"Delay", 20}, {"AutoRun", 1}});
  putValues(Root::CurrentUser, "Software\\Classes\\VirtualStore\\MACHINE\\SOFTWARE\\WOW6432Node\\Varnholt\\Daybook",
            {{"Delay", 50}, {"AutoRun", 0}});
  {
    CSetting setting;
    EXPECT_EQ(setting.Delay, 50);
    setting.Delay = 60;
    setting.AutoRun = 2;
    setting.Save();
  }
  // Three places now hold a Delay: 20 for the machine, 50 in the per-user copy and 60 in the
  // user's own key. The last one wins.
  CSetting again;
  EXPECT_EQ(again.Delay, 60);
  // Neither the take-over nor the save writes back to the machine's key.
  EXPECT_EQ(valueIn(Root::LocalMachine, SettingsKey, "Delay"), "dword:20");
}

TEST(WindowsFormats, AUsEnglishSystemWritesKeysAsTheOlderProgramDid) {
  TempHome home;
  FormatSettings = FormatSettingsFromLocale("en-US");
  EXPECT_EQ(DateTimeToStr(EncodeDate(2026, 12, 16) + EncodeTime(7, 0, 0, 0)), "12/16/2026 7:00:00 AM");
  EXPECT_EQ(DateTimeToStr(EncodeDate(2026, 1, 5) + EncodeTime(18, 0, 0, 0)), "1/5/2026 6:00:00 PM");
  // A time of exactly midnight is left out, so the key is the date alone.
  EXPECT_EQ(DateTimeToStr(EncodeDate(2026, 12, 16)), "12/16/2026");
  EXPECT_EQ(StrToDateTime("12/16/2026 7:00:00 AM"), EncodeDate(2026, 12, 16) + EncodeTime(7, 0, 0, 0));
}

TEST(WindowsFormats, AGermanSystemWritesItsOwnKeys) {
  TempHome home;
  FormatSettings = FormatSettingsFromLocale("de-DE");
  // Day and month come first with two digits each, and the hour is on the 24-hour clock without a
  // designator.
  EXPECT_EQ(DateTimeToStr(EncodeDate(2026, 12, 16) + EncodeTime(7, 0, 0, 0)), "16.12.2026 07:00:00");
}

TEST(WindowsFormats, TheUsersOwnSettingsAreThoseOfTheUsersLocale) {
  const AnsiString name = UserLocaleName();
  ASSERT_FALSE(name.empty());
  const TFormatSettings own = FormatSettingsFromLocale(""), named = FormatSettingsFromLocale(name.c_str());
  EXPECT_EQ(own.ShortDateFormat, named.ShortDateFormat);
  EXPECT_EQ(own.LongTimeFormat, named.LongTimeFormat);
  EXPECT_EQ(own.TimeAMString, named.TimeAMString);
  // The run under Wine says which locale it gave the user.
  const char* asked = std::getenv("RESPITO_USER_LOCALE");
  // The skip stands after the comparisons above, so those are made on every system and only the
  // check of the name is left out.
  if (asked == nullptr) GTEST_SKIP() << "RESPITO_USER_LOCALE does not say which locale the user should have";
  EXPECT_EQ(name, asked);
}

TEST(WindowsProgram, ItsPathAndVersionComeFromTheSystem) {
  const AnsiString path = RunningProgramPath();
  // The length is checked first because the next lines cut pieces out of the path by position.
  ASSERT_GT(path.size(), 3u);
  EXPECT_EQ(path.substr(1, 2), ":\\");
  // The ending is 15 characters long with its backslash, so a longer program name that merely ends
  // in the same letters does not pass. Lower case is used because Windows does not tell file names
  // apart by case.
  EXPECT_EQ(LowerCase(path.substr(path.size() - 15)), "\\core_tests.exe");
  // The handle starts at 1 so that the 0 expected below shows that the call has set it.
  uint32_t handle = 1;
  const uint32_t size = GetFileVersionInfoSizeA(path.c_str(), &handle);
  ASSERT_GT(size, 0u);
  EXPECT_EQ(handle, 0u);
  // The first call gives the size and the second fills a buffer of that size, so their order
  // cannot be changed.
  std::string buffer(size, '\0');
  ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, buffer.data()));
  const char* value = nullptr;
  uint32_t length = 0;
  ASSERT_TRUE(VerQueryValueA(buffer.data(), "StringFileInfo\\040904E4\\FileVersion", &value, &length));
  EXPECT_EQ(AnsiString(value, length), RESPITO_FILE_VERSION);
  EXPECT_FALSE(VerQueryValueA(buffer.data(), "StringFileInfo\\040904E4\\NoSuchValue", &value, &length));
}

TEST_F(WindowsSettings, AFileWithoutAVersionResourceHasNone) {
  WriteFileBytes(home.appDir + "plain.txt", "no version here");
  uint32_t handle = 0;
  // The file exists and can be read; a size of 0 is the answer for a file that carries no version
  // resource.
  EXPECT_EQ(GetFileVersionInfoSizeA((home.appDir + "plain.txt").c_str(), &handle), 0u);
}

TEST_F(WindowsSettings, TheRecordFileLivesBesideTheProgramOrInTheUsersDataWhenInstalled) {
  EXPECT_EQ(DataFolder(), home.appDir);
  const AnsiString installed = home.root + "\\home\\AppData\\Local\\Programs\\Respito\\";
  ASSERT_TRUE(MakeFolders(installed));
  // The folder follows the program's path at the time of the call: the same DataFolder gave the
  // program's own folder a few lines above.
  InstalledHooks().ExePath = installed + "respito.exe";
  const AnsiString own = home.root + "\\home\\AppData\\Local\\Respito\\";
  EXPECT_EQ(UserDataFolder(), own);
  EXPECT_EQ(DataFolder(), own);
  // The test made only the program's folder, so this one was made by the calls above.
  EXPECT_TRUE(std::filesystem::is_directory(own));
}

class WindowsFiles : public TempHomeTest {};

TEST_F(WindowsFiles, AWholeFileIsReplacedAndReadBackUnderAPathBeyondAscii) {
  const AnsiString folder = home.root + "\\Caf\xC3\xA9 \xE6\x97\xA5\\";
  ASSERT_TRUE(MakeFolders(folder));
  const AnsiString file = folder + "record.txt";
  const FileIdentity first = WriteWholeFile(file, "one");
  const FileIdentity second = WriteWholeFile(file, "second text");
  // Each write puts a new file under the old name, so the identity changes even though the path
  // does not.
  EXPECT_NE(first, second);
  EXPECT_EQ(IdentityOf(file), second);
  TFileStream stream(file, fmOpenRead);
  FileIdentity read;
  EXPECT_EQ(stream.ReadAll(read), "second text");
  // The identity comes from the opened stream, so equality shows that the bytes read belong to the
  // file written last.
  EXPECT_EQ(read, second);
  // Only the file itself is left: the temporary one became it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(std::filesystem::u8path(folder)),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(WindowsFiles, AFileLockedByAWriterIsReadButNotReplaced) {
  const AnsiString file = home.appDir + "record.txt";
  WriteWholeFile(file, "kept");
  // The lock is held to the end of the test, so every check below runs against it.
  TFileLock writer(file);
  try {
    TFileLock second(file);
    FAIL() << "a second lock was taken";
  } catch (const EFCreateError& error) {
    EXPECT_EQ(error.Message, "Cannot create file " + file);
    // The message is the general one for a file that cannot be created; what tells this case from
    // others is Reason.
    EXPECT_EQ(error.Reason, "another program is writing it");
  }
  // Opening for writing is refused as well, and before the file is emptied: the read below still
  // finds "kept".
  EXPECT_THROW(TFileStream(file, fmCreate), EFCreateError);
  TFileStream reader(file, fmOpenRead);
  FileIdentity identity;
  EXPECT_EQ(reader.ReadAll(identity), "kept");
}

TEST_F(WindowsFiles, AReadOnlyFileIsNeverReplaced) {
  const AnsiString file = home.appDir + "record.txt";
  WriteWholeFile(file, "kept");
  // On Windows, taking the write permission away sets the file's read-only attribute.
  std::filesystem::permissions(file, std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
  try {
    WriteWholeFile(file, "new");
    FAIL() << "replaced";
  } catch (const EFCreateError& error) {
    EXPECT_EQ(error.Reason, "the file is read-only");
  }
  EXPECT_EQ(ReadFileBytes(file), "kept");
  // The permission is given back so that the file can be deleted like any other afterwards.
  std::filesystem::permissions(file, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
}

TEST_F(WindowsFiles, AFolderIsNoFileToReadOrReplace) {
  const AnsiString folder = home.appDir + "record.txt";
  ASSERT_TRUE(MakeFolders(folder));
  // The same folder gives two kinds of error: EFOpenError when opened for reading and
  // EFCreateError when it is to be replaced.
  EXPECT_THROW(TFileStream(folder, fmOpenRead), EFOpenError);
  try {
    WriteWholeFile(folder, "x");
    FAIL() << "written";
  } catch (const EFCreateError& error) {
    EXPECT_EQ(error.Reason, "it is not a regular file");
  }
}

TEST_F(WindowsFiles, AFailedWriteLeavesTheOldFileAndNoTemporaryOne) {
  const AnsiString file = home.appDir + "record.txt";
  WriteWholeFile(file, "old");
  // The write takes two bytes at a time and fails once two or fewer are asked for. The new text
  // has 17 bytes, so if the rest is offered each time, 16 are stored before the last one fails:
  // the error comes late, with nearly everything written.
  InstalledHooks().Writes = [](int64_t requested) -> int64_t { return requested > 2 ? 2 : (errno = ENOSPC, -1); };
  EXPECT_THROW(WriteWholeFile(file, "a longer new text"), EWriteError);
  InstalledHooks().Writes = nullptr;
  EXPECT_EQ(ReadFileBytes(file), "old");
  // The distance to an empty iterator counts the entries of the folder; one means the record file
  // alone.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home.appDir), std::filesystem::directory_iterator()), 1);
}

TEST_F(WindowsFiles, AnAppendAddsTheBytesWholeOrNotAtAll) {
  const AnsiString file = home.appDir + "breaks.log";
  AppendToFile(file, "one\n");
  AppendToFile(file, "two\n");
  EXPECT_EQ(ReadFileBytes(file), "one\ntwo\n");
  // Unlike a fault that fails at once, this one stores something first: of the 6 bytes 3 are
  // taken, then 1 and 1, and for the last byte 0. The bytes already added must be taken off again
  // for the final check to hold.
  InstalledHooks().Writes = [](int64_t requested) -> int64_t { return requested / 2; };
  try {
    AppendToFile(file, "three\n");
    FAIL() << "appended";
  } catch (const EWriteError& error) {
    // A search that may match only at position 0 tests the start of the message; the system's own
    // reason after the colon is left open.
    EXPECT_EQ(error.Message.rfind("Cannot write file " + file + ": ", 0), 0u) << error.Message;
  }
  InstalledHooks().Writes = nullptr;
  EXPECT_EQ(ReadFileBytes(file), "one\ntwo\n");
}

// A sync tool's copy can be renamed over the file only once the replace has
// let go of the lock's handle: the replace looks then, and keeps the copy.
void renameCopyOver(const AnsiString& target) {
  WriteFileBytes(target + ".copy", "theirs");
  std::error_code error;
  // With an error code the rename does not throw, so a failure here is reported as such and does
  // not run as an exception through the replace that calls this function.
  std::filesystem::rename(std::filesystem::u8path(target + ".copy"), std::filesystem::u8path(target), error);
  if (error) ADD_FAILURE() << "the copy was not renamed over the file: " << error.message();
}

TEST_F(WindowsFiles, ACopyRenamedOverTheFileJustBeforeTheReplaceStaysAndIsReadThroughTheLock) {
  const AnsiString file = home.appDir + "record.txt";
  WriteWholeFile(file, "old");
  TFileLock lock(file);
  FileIdentity read;
  ASSERT_EQ(lock.ReadAll(read), "old");
  InstalledHooks().Replaced = renameCopyOver;
  // The condition compares the file now under the name with the one read through the lock. The
  // copy has changed that identity, so the condition is false and the replace gives up, which
  // shows as an identity whose exists is false.
  const FileIdentity written = ReplaceFile(lock, "ours", [&] { return IdentityOf(lock.Target()) == read; });
  InstalledHooks().Replaced = nullptr;
  EXPECT_FALSE(written.exists);
  EXPECT_EQ(ReadFileBytes(file), "theirs");
  FileIdentity now;
  // The lock reads what stands under the name now, not the file it was first opened on, so a
  // caller can take in the other copy's text and try again.
  EXPECT_EQ(lock.ReadAll(now), "theirs");
  EXPECT_EQ(now, IdentityOf(file));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home.appDir), std::filesystem::directory_iterator()), 1)
      << "no temporary file is left";
}

TEST_F(WindowsFiles, LeftoversOfAKilledSaveGoAndNothingElse) {
  const AnsiString file = home.appDir + "record.txt";
  WriteWholeFile(file, "memos");
  WriteFileBytes(home.appDir + ".record.txt.respito-save-abc123", "half");
  // This name shares the whole prefix with the leftover above and differs only in its ending, so
  // the prefix alone must not be enough to delete a file.
  WriteFileBytes(home.appDir + ".record.txt.respito-save-keep", "not ours");
  RemoveSaveLeftovers(file);
  EXPECT_FALSE(FileExists(home.appDir + ".record.txt.respito-save-abc123"));
  EXPECT_TRUE(FileExists(home.appDir + ".record.txt.respito-save-keep"));
  EXPECT_EQ(ReadFileBytes(file), "memos");
}

}  // namespace

namespace {

TEST(WindowsOlderProgram, ItsRecordFileShowsEachMemoAndANewMemoGetsItsKindOfKey) {
  TempHome home;
  // The format is set before the book is built, as the keys in the file are written in it.
  FormatSettings = FormatSettingsFromLocale("en-US");
  const AnsiString original = ReadFileBytes(AnsiString(RESPITO_FIXTURES) + "/older-program-us.txt");
  ASSERT_FALSE(original.empty());
  // The book works on a copy in the temporary home, so saving does not change the fixture.
  WriteFileBytes(home.appDir + "record.txt", original);
  CDaybook book;
  const CTimeText* memo = book.Find(EncodeDate(2026, 12, 16) + EncodeTime(7, 0, 0, 0));
  ASSERT_NE(memo, nullptr);
  EXPECT_EQ(memo->Text, "Call back");
  book.SetMemo(EncodeDate(2026, 12, 16) + EncodeTime(8, 0, 0, 0), "Standup");
  book.SaveToDisk();
  const AnsiString saved = ReadFileBytes(home.appDir + "record.txt");
  // The new key has the 12-hour clock and the month first, like the keys already in the file.
  EXPECT_NE(saved.find("12/16/2026 8:00:00 AM\x03Standup\x03"), AnsiString::npos);
  // The older program's own entries stay byte for byte.
  EXPECT_NE(saved.find("12/16/2026 7:00:00 AM\x03"
                       "Call back\x03"),
            AnsiString::npos);
  // \xE9 is a single byte and not valid UTF-8 here. Finding it after the save shows that the text
  // was not converted on the way.
  EXPECT_NE(saved.find("Caf\xE9 with Ana"), AnsiString::npos);
}

}  // namespace

namespace {

// The user changes the regional format between two starts: the record file
// keeps the format its keys were written in, and every memo still shows.
TEST(WindowsRegionalFormat, AChangeBetweenTwoStartsHidesNoMemo) {
  TempHome home;
  const TDateTime morning = EncodeDate(2026, 12, 16) + EncodeTime(7, 0, 0, 0);
  const TDateTime april = EncodeDate(2003, 4, 3) + EncodeTime(18, 0, 0, 0);
  FormatSettings = FormatSettingsFromLocale("");
  {
    CDaybook book;
    book.SetMemo(morning, "morning");
    book.SetMemo(april, "april");
    book.SaveToDisk();
  }
  const AnsiString before = ReadFileBytes(home.appDir + "record.txt");
  // The user's formats go back as they were, also when a check stops the test.
  struct German {
    // The order of the members matters: both texts must be set before the swap that takes them.
    // The swap leaves the user's former formats in them, which is what the destructor hands back.
    std::string shortDate = "dd.MM.yyyy", timeFormat = "HH:mm:ss";
    bool set = SwapUserDateTimeFormats(shortDate, timeFormat);
    ~German() {
      if (set) SwapUserDateTimeFormats(shortDate, timeFormat);
    }
  } german;
  ASSERT_TRUE(german.set);
  // The settings are read again because the change in the system does not reach the copy held in
  // FormatSettings.
  FormatSettings = FormatSettingsFromLocale("");
  const AnsiString germanKey = DateTimeToStr(morning);
  {
    CDaybook book;
    // The pointer is checked with ASSERT since the next line reads through it. The memo is looked
    // up by its time while its key in the file has the former format.
    ASSERT_NE(book.Find(morning), nullptr);
    EXPECT_EQ(book.Find(morning)->Text, "morning");
    ASSERT_NE(book.Find(april), nullptr);
    EXPECT_EQ(book.Find(april)->Text, "april");
    book.SetMemo(morning, "morning, edited");
    book.SaveToDisk();
  }
  EXPECT_EQ(germanKey, "16.12.2026 07:00:00") << "the regional format did not change";
  const AnsiString after = ReadFileBytes(home.appDir + "record.txt");
  EXPECT_EQ(after.find(germanKey), AnsiString::npos) << after;
  EXPECT_NE(after.find("\x03morning, edited\x03"), AnsiString::npos) << after;
  // "morning" has 7 bytes and "morning, edited" has 15. A difference of exactly 8 means that the
  // memo was changed in place, with its key as long as before and no second entry added.
  EXPECT_EQ(after.size(), before.size() + 8);
}

}  // namespace
