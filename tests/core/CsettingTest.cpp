/*
 * Checks how CSetting reads its values from a registry-style text store, fills in what is absent,
 * and writes them back along with an autostart entry. A test typically seeds the store inside a
 * temporary home, constructs a CSetting, which loads at once or throws ERegistryException, and
 * then compares fields and the store's exact bytes. Save and SavePauseUntil are checked by
 * constructing a second CSetting that reads what the first one wrote. Failures, lock contention
 * and a moved program are simulated through the shared InstalledHooks(), so a hook has to be in
 * place before the load or save it should affect. The counters busyTries, looks and writes are
 * shared by the hook functions and their tests, which set them before use.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <utility>
#include <vector>
#include <unistd.h>

#include "platform/Application.h"
#include "platform/FileStream.h"
#include "settings/Csetting.h"
#include "support/TempHome.h"

namespace {

// Ends with a newline so that value lines can be appended directly. The doubled backslashes are
// single ones in the store.
const char* const SettingsSection = "[HKEY_LOCAL_MACHINE\\Software\\Varnholt\\Daybook]\n";
// A function rather than a constant, because a namespace-scope constant would be computed before a
// test's temporary home exists.
const AnsiString AutostartEntry() { return TRegistry::AutostartFolder() + "/Daybook.desktop"; }

// Replaces the whole store without going through CSetting. The text passed in must consist of
// complete lines, each with its own newline. The home has to be set up first, since both paths are
// worked out at the time of the call.
void writeStore(const AnsiString& values) {
  MakeFolders(ConfigHome() + "/respito");
  WriteFileBytes(TRegistry::StoreFileName(), AnsiString("REGEDIT4\n\n") + SettingsSection + values);
}

class CSettingTest : public TempHomeTest {};

// What a load leaves in the store and reads from it. A first load writes
// the two defaults alone; every choice a store does not hold is off.
struct FirstLoad {
  const char* name;
  // The store before the load; nullptr: there is none.
  const char* before;
  // Its bytes after the load; nullptr: as before.
  const char* after;
  // Filled by position in the cases below: 30, 1, 0, 0, 0, 0 means Delay 30, AutoRun 1 and the
  // other four off.
  int32_t delay, autoRun, idleReset, holdBreaks, workOnly, hourMemos;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// FirstLoad. Without it a failing case would be printed as raw bytes.
void PrintTo(const FirstLoad& c, std::ostream* os) { *os << c.name; }

// The home is a member, so it exists before the test body runs and each parameter starts from a
// home of its own.
class FirstLoads : public ::testing::TestWithParam<FirstLoad> {
 protected:
  TempHome home;
};

TEST_P(FirstLoads, WriteTheDefaultsOnlyAndReadAbsentChoicesAsOff) {
  const FirstLoad& c = GetParam();
  // With no store given, even its folder is left out, so the load has to create both.
  if (c.before != nullptr) {
    MakeFolders(ConfigHome() + "/respito");
    WriteFileBytes(TRegistry::StoreFileName(), c.before);
  }
  // The second round starts from what the first one left. It shows that the defaults, once
  // written, are read back as they are and that loading again changes no byte.
  for (int load = 1; load <= 2; ++load) {
    SCOPED_TRACE(load == 1 ? "the first load" : "the next start");
    CSetting setting;
    EXPECT_EQ(setting.Delay, c.delay);
    EXPECT_EQ(setting.AutoRun, c.autoRun);
    EXPECT_EQ(setting.IdleReset, c.idleReset);
    EXPECT_EQ(setting.HoldBreaks, c.holdBreaks);
    EXPECT_EQ(setting.WorkOnly, c.workOnly);
    EXPECT_EQ(setting.HourMemos, c.hourMemos);
    EXPECT_EQ(setting.CurDIR, home.appDir);
    EXPECT_EQ(setting.DaybookFile, home.appDir + "record.txt");
    EXPECT_EQ(setting.LogFile, home.appDir + "log.txt");
    // A case must give at least one of before and after, or a null pointer would reach AnsiString
    // here.
    EXPECT_EQ(ReadFileBytes(TRegistry::StoreFileName()), AnsiString(c.after != nullptr ? c.after : c.before));
    // AutoRun may read as 1, yet loading by itself must not create the autostart entry.
    EXPECT_FALSE(FileExists(AutostartEntry()));
  }
}

// A macro because the cases need one literal: adjacent string literals are joined at compile time,
// which SettingsSection, being a pointer, does not allow.
#define SETTINGS_KEY "[HKEY_LOCAL_MACHINE\\Software\\Varnholt\\Daybook]\n"
// The numbers are hexadecimal in the store: 0000001e is 30 and 0000002d is 45. The first two cases
// must end with identical bytes, so a store that lacks the key is treated like no store at all.
INSTANTIATE_TEST_SUITE_P(
    Stores, FirstLoads,
    ::testing::Values(
        FirstLoad{"NoStore", nullptr,
                  "REGEDIT4\n\n" SETTINGS_KEY "\"Delay\"=dword:0000001e\n\"AutoRun\"=dword:00000001\n\n", 30, 1, 0, 0,
                  0, 0},
        FirstLoad{"AStoreWithoutTheKey", "REGEDIT4\n\n",
                  "REGEDIT4\n\n" SETTINGS_KEY "\"Delay\"=dword:0000001e\n\"AutoRun\"=dword:00000001\n\n", 30, 1, 0, 0,
                  0, 0},
        FirstLoad{"AnOlderStore",
                  "REGEDIT4\n\n" SETTINGS_KEY "\"Delay\"=dword:0000002d\n\"AutoRun\"=dword:00000000\n\"CurDIR\"=\"C:\\\\\"\n",
                  nullptr, 45, 0, 0, 0, 0, 0},
        // Written by the first load of a version that turned it on unasked.
        FirstLoad{"AStoreWithTheIdleResetOfAnEarlierFirstLoad",
                  "REGEDIT4\n\n" SETTINGS_KEY
                  "\"Delay\"=dword:0000001e\n\"AutoRun\"=dword:00000001\n\"IdleReset\"=dword:00000005\n",
                  nullptr, 30, 1, 5, 0, 0, 0},
        FirstLoad{"ChoicesTurnedOn",
                  "REGEDIT4\n\n" SETTINGS_KEY
                  "\"Delay\"=dword:0000001e\n\"AutoRun\"=dword:00000002\n\"IdleReset\"=dword:0000000a\n"
                  "\"WorkOnly\"=dword:00000001\n\"HoldBreaks\"=dword:00000001\n\"HourMemos\"=dword:00000001\n",
                  nullptr, 30, 2, 10, 1, 1, 1}),
    [](const ::testing::TestParamInfo<FirstLoad>& info) { return info.param.name; });
#undef SETTINGS_KEY

TEST_F(CSettingTest, SaveWritesTheValuesAndTheAutorunEntryByAutoRun) {
  CSetting setting;
  setting.Delay = 45;
  setting.AutoRun = 1;
  setting.Save();
  // The whole file is compared, so names, order and the closing blank line are all fixed. Delay
  // and AutoRun come first, where the load had already put them. WorkFrom 1a4 is 420 minutes,
  // 07:00, and WorkTo 438 is 1080 minutes, 18:00.
  EXPECT_EQ(ReadFileBytes(TRegistry::StoreFileName()),
            AnsiString("REGEDIT4\n\n") + SettingsSection + "\"Delay\"=dword:0000002d\n\"AutoRun\"=dword:00000001\n" +
                "\"CurDIR\"=\"" + home.appDir + "\"\n\"DaybookFile\"=\"" + home.appDir + "record.txt\"\n\"LogFile\"=\"" +
                home.appDir + "log.txt\"\n" + "\"IdleReset\"=dword:00000000\n\"WorkOnly\"=dword:00000000\n\"WorkFrom\"=dword:000001a4\n\"WorkTo\"=dword:00000438\n" +
                "\"WorkDays\"=dword:0000001f\n\"HoldBreaks\"=dword:00000000\n\"HourMemos\"=dword:00000000\n\n");
  EXPECT_NE(ReadFileBytes(AutostartEntry()).find("Exec=\"" + home.exeName + "\"\n"), AnsiString::npos);

  // The value 2 is tried twice: here with an entry present, which must stay, and further down with
  // none, which must not be created.
  setting.AutoRun = 2;
  setting.Save();
  EXPECT_TRUE(FileExists(AutostartEntry())) << "AutoRun 2 leaves the entry alone";
  EXPECT_NE(ReadFileBytes(TRegistry::StoreFileName()).find("\"AutoRun\"=dword:00000002"), AnsiString::npos);

  setting.AutoRun = 0;
  setting.Save();
  EXPECT_FALSE(FileExists(AutostartEntry()));
  // Saving again with AutoRun 0 finds no entry to remove, and that must not count as a failure.
  EXPECT_NO_THROW(setting.Save());

  setting.AutoRun = 2;
  setting.Save();
  EXPECT_FALSE(FileExists(AutostartEntry()));
  CSetting reloaded;
  EXPECT_EQ(reloaded.Delay, 45);
  EXPECT_EQ(reloaded.AutoRun, 2);
}

// AutoRun says 1 from the first start on, but only a save writes the entry.
TEST_F(CSettingTest, TheAutorunEntryIsThereFromTheFirstSaveWithAutoRunOne) {
  CSetting setting;
  EXPECT_EQ(setting.AutoRun, 1);
  // AutoRunEntryExists reports on the entry itself, not on the AutoRun value, which is already 1
  // here.
  EXPECT_FALSE(setting.AutoRunEntryExists());
  setting.Save();
  EXPECT_TRUE(setting.AutoRunEntryExists());
  EXPECT_TRUE(CSetting().AutoRunEntryExists());
  setting.AutoRun = 0;
  setting.Save();
  EXPECT_FALSE(setting.AutoRunEntryExists());
}

// The value lines put under the settings key, and the full error text that the load must give for
// them.
struct DamagedCase {
  const char* values;
  const char* message;
};

// The values contain quotes and newlines; PrintToString escapes them, so a case stays on one line
// of the test output.
void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.message << " from " << ::testing::PrintToString(std::string(c.values)); }

class DamagedSettings : public ::testing::TestWithParam<DamagedCase> {
 protected:
  TempHome home;
};

TEST_P(DamagedSettings, StopTheRecordWithTheErrorNamingTheValue) {
  writeStore(GetParam().values);
  const AnsiString before = ReadFileBytes(TRegistry::StoreFileName());
  // FAIL returns from the test without throwing an ERegistryException, so the handler below sees
  // just the error from the constructor.
  try {
    CSetting setting;
    FAIL() << "a record was made";
  } catch (const ERegistryException& error) {
    EXPECT_EQ(error.Message, GetParam().message);
  }
  EXPECT_EQ(ReadFileBytes(TRegistry::StoreFileName()), before);
}

// The empty case has the key but no values, which is an error, whereas a missing key is filled
// with defaults. With two bad values the first one read, Delay, is named. The short form dword:1e
// is accepted, so those cases get as far as AutoRun. WorkFrom may be absent, but if present it
// must be an integer.
INSTANTIATE_TEST_SUITE_P(Stores, DamagedSettings,
                         ::testing::Values(DamagedCase{"\"Delay\"=\"30\"\n\"AutoRun\"=dword:1\n", "Invalid data type for 'Delay'"},
                                           DamagedCase{"", "Failed to get data for 'Delay'"},
                                           DamagedCase{"\"Delay\"=dword:1e\n", "Failed to get data for 'AutoRun'"},
                                           DamagedCase{"\"Delay\"=dword:1e\n\"AutoRun\"=dword:x\n",
                                                       "Failed to get data for 'AutoRun'"},
                                           DamagedCase{"\"Delay\"=dword:1e\n\"AutoRun\"=dword:1\n\"WorkFrom\"=\"07:00\"\n",
                                                       "Invalid data type for 'WorkFrom'"}));

TEST_F(CSettingTest, AnUnwritableStoreGivesTheDefaultsAndASaveSaysWhy) {
  // A plain file stands where a parent folder is needed, so creating the folder fails even for a
  // superuser, whom file permissions would not stop.
  WriteFileBytes(home.root + "/blocker", "x");
  ::setenv("XDG_CONFIG_HOME", (home.root + "/blocker/config").c_str(), 1);
  CSetting setting;
  EXPECT_EQ(setting.Delay, 30);
  EXPECT_EQ(setting.AutoRun, 1);
  setting.Delay = 10;
  // AutoRun 1 and 0 treat the autostart entry differently, but with either the error must be the
  // one about the settings file.
  for (int32_t autoRun : {1, 0}) {
    setting.AutoRun = autoRun;
    try {
      setting.Save();
      ADD_FAILURE() << "the new Delay was dropped in silence with AutoRun " << autoRun;
    } catch (const ERegistryException& error) {
      EXPECT_EQ(error.Message, "You cannot write to the settings file " + TRegistry::StoreFileName() + ".");
    }
  }
}

TEST_F(CSettingTest, AnAutostartFolderThatCannotBeMadeFailsTheSaveAfterTheValues) {
  MakeFolders(ConfigHome());
  // A plain file takes the place of the autostart folder, so the store can be written while the
  // entry cannot.
  WriteFileBytes(TRegistry::AutostartFolder(), "x");
  CSetting setting;
  setting.Delay = 10;
  try {
    setting.Save();
    FAIL();
  } catch (const ERegistryException& error) {
    // The error names the entry, Daybook, not one of the settings.
    EXPECT_EQ(error.Message, "Failed to set data for 'Daybook'");
  }
  // The values were stored before the entry failed, so a caller that catches this error must not
  // assume that nothing was saved.
  EXPECT_EQ(CSetting().Delay, 10);
  // With AutoRun 0 no folder has to be made, so the same obstacle no longer matters.
  setting.AutoRun = 0;
  EXPECT_NO_THROW(setting.Save());
}

// Reports the store busy to its first few readers, then locks for real.
int busyTries = 0;
// Refuses a shared lock the way flock does when a non-blocking request meets a held lock: -1 with
// errno EWOULDBLOCK. With busyTries at 3, three such requests are refused and the fourth reaches
// the real flock. Exclusive requests pass straight through.
int busyForAFewTries(int fd, int operation) {
  // The operation is a set of flags and may carry LOCK_NB as well, so the shared bit is masked out
  // rather than compared for equality.
  if ((operation & LOCK_SH) != 0 && busyTries > 0) {
    --busyTries;
    errno = EWOULDBLOCK;
    return -1;
  }
  return ::flock(fd, operation);
}

// Starts from a copy of the hooks in force, so that replacing Locks does not lose other settings
// such as ExePath.
RunTimeHooks withLocks(LockFunction function) {
  RunTimeHooks hooks = InstalledHooks();
  hooks.Locks = function;
  return hooks;
}

// Declare it before the CSetting whose locking it should steer, because the constructor already
// takes locks.
struct LockFunctionInUse {
  explicit LockFunctionInUse(LockFunction function) : inUse(withLocks(function)) {}
  ScopedRunTimeHooks inUse;
};

// Both values differ from the defaults of 30 and 1, so a load that fell back to the defaults would
// be noticed.
const char* const StoredValues = "\"Delay\"=dword:0000002d\n\"AutoRun\"=dword:00000000\n";

TEST_F(CSettingTest, AStoreBusyForAMomentIsReadOnceItIsFree) {
  writeStore(StoredValues);
  const AnsiString before = ReadFileBytes(TRegistry::StoreFileName());
  busyTries = 3;
  LockFunctionInUse busy(busyForAFewTries);
  CSetting setting;
  EXPECT_EQ(setting.Delay, 45);
  EXPECT_EQ(setting.AutoRun, 0);
  EXPECT_EQ(ReadFileBytes(TRegistry::StoreFileName()), before);
}

TEST_F(CSettingTest, AStoreHeldByAnotherProgramIsReportedAndLeftAsItIs) {
  writeStore(StoredValues);
  const AnsiString before = ReadFileBytes(TRegistry::StoreFileName());
  // A flock lock belongs to the open file description, so this separate open conflicts with the
  // one CSetting makes, even within one process. That is how the test plays the other program.
  const int held = ::open(TRegistry::StoreFileName().c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  try {
    CSetting setting;
    ADD_FAILURE() << "a record was made with Delay " << setting.Delay;
  } catch (const ERegistryException& error) {
    EXPECT_EQ(error.Message,
              "Another program is writing the settings file " + TRegistry::StoreFileName() + "; it is left as it is.");
  }
  ::close(held);
  // Compared once the lock is gone; the load that follows shows that the refusal had no lasting
  // effect.
  EXPECT_EQ(ReadFileBytes(TRegistry::StoreFileName()), before);
  EXPECT_EQ(CSetting().Delay, 45);
}

// Another program that holds the store's lock for a moment, as a reader or a
// writer does, delays a save but does not fail it.
TEST_F(CSettingTest, AStoreLockedForAMomentIsWrittenOnceItIsLetGo) {
  writeStore(StoredValues);
  // Loaded before the lock is taken, so that the save alone has to deal with the contention.
  CSetting setting;
  // A reader's lock: the save reads the store beside it, then must wait to write.
  const int held = ::open(TRegistry::StoreFileName().c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(::flock(held, LOCK_SH), 0);
  // Closing the sole descriptor releases the lock after 300 milliseconds, so Save has to keep
  // trying for longer than that.
  std::thread letGo([held] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::close(held);
  });
  setting.Delay = 50;
  EXPECT_NO_THROW(setting.Save());
  // Reached even if Save throws, since EXPECT_NO_THROW catches it. Destroying a thread that has
  // not been joined would end the whole test program.
  letGo.join();
  EXPECT_EQ(CSetting().Delay, 50);
}

// Another copy writes the key between the look without creating and the one
// with: its values are read, not replaced by the defaults.
int looks = 0;
// On the first lock request it swaps in a store that already has the key, then locks as asked. The
// descriptor was opened before the rename and still refers to the old file, while a later open
// gets the new one. Writing beside the store and renaming makes the swap a single step.
int keyWrittenAfterTheFirstLook(int fd, int operation) {
  if (++looks == 1) {
    WriteFileBytes(TRegistry::StoreFileName() + ".other", AnsiString("REGEDIT4\n\n") + SettingsSection + StoredValues);
    ::rename((TRegistry::StoreFileName() + ".other").c_str(), TRegistry::StoreFileName().c_str());
  }
  return ::flock(fd, operation);
}

TEST_F(CSettingTest, AKeyWrittenMeanwhileByAnotherCopyIsReadNotOverwritten) {
  MakeFolders(ConfigHome() + "/respito");
  // The store exists but holds just a foreign key, so the first look finds no settings and the
  // load goes on to the step that would create them.
  WriteFileBytes(TRegistry::StoreFileName(), "REGEDIT4\n\n[HKEY_CURRENT_USER\\Other]\n\"Kept\"=dword:00000001\n");
  looks = 0;
  LockFunctionInUse meanwhile(keyWrittenAfterTheFirstLook);
  CSetting setting;
  // The other copy's 45 has to win over the default of 30, both in the object and in the file.
  EXPECT_EQ(setting.Delay, 45);
  EXPECT_NE(ReadFileBytes(TRegistry::StoreFileName()).find("\"Delay\"=dword:0000002d"), AnsiString::npos);
}

struct StoreSize {
  const char* name;
  int64_t size;
  // True if a load must succeed at this size, false if it must be refused.
  bool read;
};
void PrintTo(const StoreSize& c, std::ostream* os) { *os << c.name; }

class StoreSizes : public ::testing::TestWithParam<StoreSize> {
 protected:
  TempHome home;
};

// The bytes past the values are a hole of zeros, so that even a store of a
// tebibyte takes no room.
TEST_P(StoreSizes, AreReadUpToSixteenMebibytes) {
  writeStore(StoredValues);
  // Growing the file adds zeros after the values, so the load must also cope with trailing zero
  // bytes. A file system that refuses the size skips the case instead of failing it.
  if (::truncate(TRegistry::StoreFileName().c_str(), GetParam().size) != 0)
    GTEST_SKIP() << "this file system cannot hold a file of " << GetParam().size << " bytes";
  // The file's identity is compared instead of its contents, since reading back a tebibyte would
  // be impractical.
  const FileIdentity before = IdentityOf(TRegistry::StoreFileName());
  try {
    CSetting setting;
    // Either outcome is checked against the case: a load that succeeds when it should not fails
    // here, and one wrongly refused fails in the handler.
    EXPECT_TRUE(GetParam().read);
    EXPECT_EQ(setting.Delay, 45);
  } catch (const ERegistryException& error) {
    EXPECT_FALSE(GetParam().read) << error.Message;
    EXPECT_EQ(error.Message, "The settings file " + TRegistry::StoreFileName() + " holds " +
                                 IntToStr(GetParam().size) + " bytes, more than can be read; it is left as it is.");
  }
  EXPECT_EQ(IdentityOf(TRegistry::StoreFileName()), before);
}

// The limit is inclusive: 16777216 bytes are read and 16777217 are not. The shifts are done in
// int64_t because 1 << 40 does not fit an int.
INSTANTIATE_TEST_SUITE_P(Stores, StoreSizes,
                         ::testing::Values(StoreSize{"AtTheLimit", int64_t(16) << 20, true},
                                           StoreSize{"OneByteMore", (int64_t(16) << 20) + 1, false},
                                           StoreSize{"OneTebibyte", int64_t(1) << 40, false}),
                         [](const ::testing::TestParamInfo<StoreSize>& info) { return info.param.name; });

TEST_F(CSettingTest, AMovedProgramFindsItsRecordFileBesideItself) {
  { CSetting setting; setting.Save(); }
  ASSERT_TRUE(MakeFolders(home.root + "/moved"));
  // From here on the program appears to run from the new folder, while the store still names the
  // old one.
  InstalledHooks().ExePath = home.root + "/moved/respito";
  CSetting moved;
  EXPECT_EQ(moved.DaybookFile, home.root + "/moved/record.txt");
  // The stored path is still the old one: loading from a new place does not rewrite the store.
  EXPECT_NE(ReadFileBytes(TRegistry::StoreFileName()).find(home.appDir + "record.txt"), AnsiString::npos);
}

TEST_F(CSettingTest, AProgramInAnUnwritableFolderKeepsItsFilesInTheDataFolder) {
  WriteFileBytes(home.root + "/blocker", "x");
  // The program's folder would lie beneath a plain file, so nothing can be created there and the
  // load has to choose another place.
  InstalledHooks().ExePath = home.root + "/blocker/bin/respito";
  CSetting setting;
  EXPECT_EQ(setting.CurDIR, home.root + "/home/.local/share/respito/");
  // The load must also have created the folder, not just named it.
  EXPECT_TRUE(FileExists(setting.CurDIR));
}

struct StoredIdleReset {
  const char* line;
  int32_t taken;
};
// The empty line stands for an absent value and would otherwise print as nothing.
void PrintTo(const StoredIdleReset& c, std::ostream* os) { *os << (*c.line ? c.line : "(none)"); }

class IdleResets : public ::testing::TestWithParam<StoredIdleReset> {
 protected:
  TempHome home;
};

// Stores of earlier versions have no IdleReset: it is off until Setup is saved.
TEST_P(IdleResets, AreReadWithinTheirRange) {
  writeStore(AnsiString("\"Delay\"=dword:0000001e\n\"AutoRun\"=dword:00000001\n") + GetParam().line);
  CSetting setting;
  EXPECT_EQ(setting.IdleReset, GetParam().taken);
  // 12 differs from every value the cases load, so reading it back proves that the save took
  // effect.
  setting.IdleReset = 12;
  setting.Save();
  EXPECT_EQ(CSetting().IdleReset, 12);
}

// 14 is 20 in decimal and is taken as it is; 7d0 is 2000 and comes down to 1440; ffffffff counts
// as -1 and comes up to 0.
INSTANTIATE_TEST_SUITE_P(Stores, IdleResets,
                         ::testing::Values(StoredIdleReset{"", 0}, StoredIdleReset{"\"IdleReset\"=dword:00000000\n", 0},
                                           StoredIdleReset{"\"IdleReset\"=dword:00000014\n", 20},
                                           StoredIdleReset{"\"IdleReset\"=dword:000007d0\n", 1440},
                                           StoredIdleReset{"\"IdleReset\"=dword:ffffffff\n", 0}));

struct StoredBreakChoices {
  const char* name;
  const char* lines;
  int32_t workOnly;
  int32_t workFrom;
  int32_t workTo;
  int32_t workDays;
  int32_t holdBreaks;
};
void PrintTo(const StoredBreakChoices& c, std::ostream* os) { *os << c.name; }

class BreakChoices : public ::testing::TestWithParam<StoredBreakChoices> {
 protected:
  TempHome home;
};

// Absent values are off; values out of range are taken as the nearest one,
// and the store keeps them.
TEST_P(BreakChoices, AreReadWithinTheirRange) {
  const StoredBreakChoices& c = GetParam();
  writeStore(AnsiString("\"Delay\"=dword:0000001e\n\"AutoRun\"=dword:00000001\n") + c.lines);
  const AnsiString before = ReadFileBytes(TRegistry::StoreFileName());
  CSetting setting;
  EXPECT_EQ(setting.WorkOnly, c.workOnly);
  EXPECT_EQ(setting.WorkFrom, c.workFrom);
  EXPECT_EQ(setting.WorkTo, c.workTo);
  EXPECT_EQ(setting.WorkDays, c.workDays);
  EXPECT_EQ(setting.HoldBreaks, c.holdBreaks);
  EXPECT_EQ(ReadFileBytes(TRegistry::StoreFileName()), before);
}

// WorkFrom ends at 1439, the last minute of a day, while WorkTo may be 1440, its end: 5a0 is 1440
// and is read as 1439, 7d0 is 2000 and is read as 1440. WorkDays 0 would leave no day at all and
// is read as the default 1F instead.
INSTANTIATE_TEST_SUITE_P(
    Stores, BreakChoices,
    ::testing::Values(
        StoredBreakChoices{"Absent", "", 0, 420, 1080, 0x1F, 0},
        StoredBreakChoices{"InRange",
                           "\"WorkOnly\"=dword:00000001\n\"WorkFrom\"=dword:000001e0\n\"WorkTo\"=dword:000003fc\n"
                           "\"WorkDays\"=dword:0000007f\n\"HoldBreaks\"=dword:00000000\n",
                           1, 480, 1020, 0x7F, 0},
        StoredBreakChoices{"AboveTheRange",
                           "\"WorkOnly\"=dword:00000002\n\"WorkFrom\"=dword:000005a0\n\"WorkTo\"=dword:000007d0\n"
                           "\"WorkDays\"=dword:000000ff\n\"HoldBreaks\"=dword:00000007\n",
                           1, 1439, 1440, 0x7F, 1},
        StoredBreakChoices{"BelowTheRange",
                           "\"WorkOnly\"=dword:ffffffff\n\"WorkFrom\"=dword:ffffffff\n\"WorkTo\"=dword:ffffffff\n"
                           "\"WorkDays\"=dword:00000000\n\"HoldBreaks\"=dword:ffffffff\n",
                           0, 0, 0, 0x1F, 0}),
    [](const ::testing::TestParamInfo<StoredBreakChoices>& info) { return info.param.name; });

TEST_F(CSettingTest, TheBreakChoicesAreSavedAndReadBack) {
  CSetting setting;
  EXPECT_EQ(setting.WorkOnly, 0);
  EXPECT_EQ(setting.HoldBreaks, 0);
  // The default hours are present, but they are not in force while WorkOnly is 0.
  EXPECT_FALSE(setting.Hours().On());
  setting.WorkOnly = 1;
  // The start, 1320, is later than the end, 360, as for a night shift. Such a pair must be kept as
  // given, neither swapped nor adjusted.
  setting.WorkFrom = 22 * 60;
  setting.WorkTo = 6 * 60;
  setting.WorkDays = MondayBit | SundayBit;
  setting.HoldBreaks = 1;
  setting.Save();
  CSetting reloaded;
  EXPECT_EQ(reloaded.WorkOnly, 1);
  EXPECT_EQ(reloaded.WorkFrom, 22 * 60);
  EXPECT_EQ(reloaded.WorkTo, 6 * 60);
  EXPECT_EQ(reloaded.WorkDays, MondayBit | SundayBit);
  EXPECT_EQ(reloaded.HoldBreaks, 1);
  // Hours hands on the loaded values unchanged, including hours that run past midnight.
  const WorkingHours hours = reloaded.Hours();
  EXPECT_TRUE(hours.On());
  EXPECT_EQ(hours.From(), 22 * 60);
  EXPECT_EQ(hours.To(), 6 * 60);
  EXPECT_EQ(hours.Days(), MondayBit | SundayBit);
}

// Fails each call as a full disk would, for as long as it is installed.
int64_t failFirstWrite(int64_t) {
  errno = ENOSPC;
  return -1;
}

int writes = 0;
// Returns the requested count unchanged, so the write goes ahead while being counted.
int64_t countWrites(int64_t requested) {
  ++writes;
  return requested;
}

TEST_F(CSettingTest, SaveWritesTheStoreOnceAndAFailureLeavesItAsItWas) {
  CSetting setting;
  setting.Delay = 45;
  // AutoRun 2 leaves the autostart entry alone: only the store is written.
  setting.AutoRun = 2;
  // Reset after the constructor, because the first load writes the defaults and this count is
  // about Save alone.
  writes = 0;
  InstalledHooks().Writes = countWrites;
  setting.Save();
  InstalledHooks().Writes = nullptr;
  // All the values must go out in a single write, so that a failure cannot leave some new and some
  // old.
  EXPECT_EQ(writes, 1);
  const AnsiString saved = ReadFileBytes(TRegistry::StoreFileName());
  EXPECT_NE(saved.find("\"Delay\"=dword:0000002d"), AnsiString::npos);

  setting.Delay = 50;
  InstalledHooks().Writes = failFirstWrite;
  try {
    setting.Save();
    ADD_FAILURE() << "the save succeeded";
  } catch (const ERegistryException& error) {
    // The error names CurDIR although Delay is what changed: the single write covers all the
    // values.
    EXPECT_EQ(error.Message, "Failed to set data for 'CurDIR'");
  }
  InstalledHooks().Writes = nullptr;
  EXPECT_EQ(ReadFileBytes(TRegistry::StoreFileName()), saved);
  // The object stays usable after the failed save: the next one stores both this value and the
  // Delay of 50 that had not been written.
  setting.IdleReset = 7;
  setting.Save();
  CSetting reloaded;
  EXPECT_EQ(reloaded.Delay, 50);
  EXPECT_EQ(reloaded.IdleReset, 7);
}

TEST_F(CSettingTest, AFailedFirstStartNeverLeavesAKeyWithoutValues) {
  InstalledHooks().Writes = failFirstWrite;
  EXPECT_THROW(CSetting setting, ERegistryException);
  InstalledHooks().Writes = nullptr;
  // A key left without values would make this load stop with "Failed to get data for 'Delay'".
  // Getting the defaults shows that the failed start left no such key.
  CSetting next;
  EXPECT_EQ(next.Delay, 30);
  EXPECT_EQ(next.AutoRun, 1);
}

// The stored side is unsigned, as a dword is, while the value taken is signed: that is why
// FFFFFFFF and 80000000 count as negative.
struct StoredDelay {
  uint32_t stored;
  int32_t taken;
};
void PrintTo(const StoredDelay& c, std::ostream* os) { *os << c.stored << " is taken as " << c.taken; }

class StoredDelays : public ::testing::TestWithParam<StoredDelay> {
 protected:
  TempHome home;
};

// A Delay stored by hand keeps its meaning, 0 and 2000 included; only what
// no timer can count in int milliseconds is brought to the nearest period it
// can, and the store keeps what it holds.
TEST_P(StoredDelays, KeepTheirMeaningWhereATimerCanCountThem) {
  // Eight hexadecimal digits and the terminating zero.
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x", GetParam().stored);
  writeStore(AnsiString("\"Delay\"=dword:") + hex + "\n\"AutoRun\"=dword:00000001\n");
  const AnsiString before = ReadFileBytes(TRegistry::StoreFileName());
  CSetting setting;
  EXPECT_EQ(setting.Delay, GetParam().taken);
  EXPECT_EQ(ReadFileBytes(TRegistry::StoreFileName()), before);
}

// The limit follows from minutes counted in milliseconds: 35791 * 60000 = 2147460000 fits an int,
// whose maximum is 2147483647, but 35792 * 60000 = 2147520000 does not. The last two values are
// negative as signed numbers and become 0.
INSTANTIATE_TEST_SUITE_P(Stores, StoredDelays,
                         ::testing::Values(StoredDelay{0, 0}, StoredDelay{1, 1}, StoredDelay{1440, 1440},
                                           StoredDelay{1441, 1441}, StoredDelay{2000, 2000},
                                           StoredDelay{35791, 35791}, StoredDelay{35792, 35791},
                                           StoredDelay{0x7FFFFFFF, 35791}, StoredDelay{0xFFFFFFFF, 0},
                                           StoredDelay{0x80000000, 0}));

TEST_F(CSettingTest, AProgramPathThatIsNotUtf8IsAClearErrorAndNoDeadEntry) {
  // The byte E9 starts a multi-byte sequence in UTF-8, and a slash cannot continue it, so the path
  // is not valid text. Loading accepts such a path; it is the save, with AutoRun at its default of
  // 1, that has to write it into an entry.
  InstalledHooks().ExePath = home.appDir + "caf\xE9/respito";
  CSetting setting;
  try {
    setting.Save();
    FAIL() << "an entry was written";
  } catch (const ERegistryException& error) {
    EXPECT_EQ(error.Message, "Cannot start " + home.appDir +
                                 "caf\xE9/respito at login: its path is not valid UTF-8 text, which a desktop entry "
                                 "must be.");
  }
  EXPECT_FALSE(FileExists(AutostartEntry()));
}

struct ReportedPath {
  const char* reported;
  const char* program;
};
void PrintTo(const ReportedPath& c, std::ostream* os) { *os << c.reported; }

// Needs no temporary home, since the test just passes text to ProgramPathOf and checks the text it
// returns.
class ReportedPrograms : public ::testing::TestWithParam<ReportedPath> {};

TEST_P(ReportedPrograms, GiveThePathThatStartsTheProgram) {
  EXPECT_EQ(ProgramPathOf(GetParam().reported), GetParam().program);
}

// Linux appends " (deleted)" to the path of a running program whose file has been removed or
// replaced; the mark must be cut off and a plain path left alone.
INSTANTIATE_TEST_SUITE_P(
    Paths, ReportedPrograms,
    ::testing::Values(ReportedPath{"/usr/bin/respito", "/usr/bin/respito"},
                      ReportedPath{"/usr/bin/respito (deleted)", "/usr/bin/respito"}));

// The running program replaced by an upgrade: the system then reports its
// path with a mark appended, and the autostart entry must not take it over.
TEST_F(CSettingTest, AProgramReplacedWhileRunningWritesItsRealPath) {
  const AnsiString program = home.appDir + "replaced";
  // Runs a copy inside the temporary home, so the helper that was built stays untouched. The copy
  // must print its own path without any mark.
  std::filesystem::copy_file(EXE_NAME_HELPER, program);
  ::chmod(program.c_str(), 0755);
  // popen passes the command to a shell, so the quotes keep a path with spaces in one piece.
  FILE* output = ::popen(("\"" + program + "\"").c_str(), "r");
  ASSERT_NE(output, nullptr);
  char line[4096] = {};
  const std::size_t length = std::fread(line, 1, sizeof line - 1, output);
  // Closed after the output has been read; the helper must also have ended with status 0.
  EXPECT_EQ(::pclose(output), 0);
  EXPECT_EQ(AnsiString(line, length), program + "\n");
}

}  // namespace

struct StoredHourMemos {
  const char* name;
  const char* line;
  int32_t hourMemos;
};
void PrintTo(const StoredHourMemos& c, std::ostream* os) { *os << c.name; }

class HourMemosChoice : public ::testing::TestWithParam<StoredHourMemos> {
 protected:
  TempHome home;
};

// Off where the store lacks it, as the program was before; saved and read back.
TEST_P(HourMemosChoice, IsReadWithinItsRangeAndSaved) {
  const StoredHourMemos& c = GetParam();
  writeStore(AnsiString("\"Delay\"=dword:0000001e\n\"AutoRun\"=dword:00000001\n") + c.line);
  CSetting setting;
  EXPECT_EQ(setting.HourMemos, c.hourMemos);
  // Flips 0 to 1 and 1 to 0, so the saved value always differs from the loaded one and a save that
  // did nothing would show.
  setting.HourMemos = 1 - c.hourMemos;
  setting.Save();
  CSetting reloaded;
  EXPECT_EQ(reloaded.HourMemos, 1 - c.hourMemos);
}

// The dword 9 comes down to 1, and ffffffff, read as -1, comes up to 0.
INSTANTIATE_TEST_SUITE_P(Stores, HourMemosChoice,
                         ::testing::Values(StoredHourMemos{"Absent", "", 0},
                                           StoredHourMemos{"On", "\"HourMemos\"=dword:00000001\n", 1},
                                           StoredHourMemos{"Off", "\"HourMemos\"=dword:00000000\n", 0},
                                           StoredHourMemos{"AboveTheRange", "\"HourMemos\"=dword:00000009\n", 1},
                                           StoredHourMemos{"BelowTheRange", "\"HourMemos\"=dword:ffffffff\n", 0}),
                         [](const ::testing::TestParamInfo<StoredHourMemos>& info) { return info.param.name; });

struct StoredPause {
  const char* name;
  const char* line;
  // Zero stands for no pause.
  TDateTime until;
};
void PrintTo(const StoredPause& c, std::ostream* os) { *os << c.name; }

class PauseUntilValue : public ::testing::TestWithParam<StoredPause> {
 protected:
  TempHome home;
};

// Local time in ISO text, whatever the locale; what reads otherwise is no
// pause.
TEST_P(PauseUntilValue, IsReadAsALocalInstantOrAsNone) {
  const StoredPause& c = GetParam();
  writeStore(AnsiString("\"Delay\"=dword:0000001e\n\"AutoRun\"=dword:00000001\n") + c.line);
  CSetting setting;
  EXPECT_EQ(setting.PauseUntil, c.until);
}

// A value of the wrong type reads as no pause here, whereas for WorkFrom it stops the load. The
// text must match in full: a day that does not exist or a trailing Z makes it no pause, not a
// nearby instant.
INSTANTIATE_TEST_SUITE_P(
    Stores, PauseUntilValue,
    ::testing::Values(StoredPause{"Absent", "", 0},
                      StoredPause{"AnEnd", "\"PauseUntil\"=\"2026-12-18T07:00:00\"\n",
                                  EncodeDate(2026, 12, 18) + EncodeTime(7, 0, 0, 0)},
                      StoredPause{"AnInteger", "\"PauseUntil\"=dword:00000001\n", 0},
                      StoredPause{"ALocalesDate", "\"PauseUntil\"=\"18/12/2026 07:00:00\"\n", 0},
                      StoredPause{"NoSuchDay", "\"PauseUntil\"=\"2026-02-30T07:00:00\"\n", 0},
                      StoredPause{"MoreAfterIt", "\"PauseUntil\"=\"2026-12-18T07:00:00Z\"\n", 0}),
    [](const ::testing::TestParamInfo<StoredPause>& info) { return info.param.name; });

// Written alone, to the second, beside the values it does not know; none
// removes it.
TEST_F(CSettingTest, ThePausesEndIsWrittenAloneAndRemoved) {
  // Later is a name CSetting does not know; it has to survive both writes below.
  writeStore("\"Delay\"=dword:0000002d\n\"AutoRun\"=dword:00000000\n\"Later\"=\"kept\"\n");
  CSetting setting;
  // The 400 milliseconds are dropped on writing, so the pause reads back as ending at 12:30:00
  // exactly.
  setting.PauseUntil = EncodeDate(2026, 12, 15) + EncodeTime(12, 30, 0, 400);
  setting.SavePauseUntil();
  const AnsiString section = AnsiString("REGEDIT4\n\n") + SettingsSection +
                             "\"Delay\"=dword:0000002d\n\"AutoRun\"=dword:00000000\n\"Later\"=\"kept\"\n";
  // The other lines are unchanged and no CurDIR or WorkFrom has appeared, so this is not a full
  // Save.
  EXPECT_EQ(ReadFileBytes(TRegistry::StoreFileName()), section + "\"PauseUntil\"=\"2026-12-15T12:30:00\"\n\n");
  CSetting reloaded;
  EXPECT_EQ(reloaded.PauseUntil, EncodeDate(2026, 12, 15) + EncodeTime(12, 30, 0, 0));
  reloaded.PauseUntil = 0;
  reloaded.SavePauseUntil();
  // The value's line is gone while the blank line that closes the section remains.
  EXPECT_EQ(ReadFileBytes(TRegistry::StoreFileName()), section + "\n");
  EXPECT_EQ(CSetting().PauseUntil, 0);
}

namespace {

// Each option of the table, with what the store may hold and what it reads
// as, written out here rather than taken from the table under test.
struct OptionCase {
  const char* name;
  // A pointer to member lets one test body read and set whichever option the case names.
  int32_t CSetting::*value;
  int32_t absent;
  // Values within the range, and out of it on either side, with what each reads as.
  std::vector<std::pair<uint32_t, int32_t>> stored;
  // A value Setup may save that is not the default.
  int32_t saved;
};
void PrintTo(const OptionCase& c, std::ostream* os) { *os << c.name; }

// A function-local static is built on first use, so the list is ready whenever the suite's
// registration or a later test asks for it. Its order matters: the table tests compare it position
// by position.
const std::vector<OptionCase>& OptionCases() {
  // WorkDays is masked to its low seven bits, not brought to the nearest value: FF and ffffffff
  // both give 7F, while 100 and 0 leave no day and give the default 1F. The other options treat
  // ffffffff as -1 and raise it to 0.
  static const std::vector<OptionCase> cases = {
      {"IdleReset", &CSetting::IdleReset, 0, {{0, 0}, {20, 20}, {1440, 1440}, {2000, 1440}, {0xffffffff, 0}}, 12},
      {"WorkOnly", &CSetting::WorkOnly, 0, {{0, 0}, {1, 1}, {2, 1}, {0xffffffff, 0}}, 1},
      {"WorkFrom", &CSetting::WorkFrom, 420, {{0, 0}, {480, 480}, {1439, 1439}, {1440, 1439}, {0xffffffff, 0}}, 1320},
      {"WorkTo", &CSetting::WorkTo, 1080, {{0, 0}, {1020, 1020}, {1440, 1440}, {2000, 1440}, {0xffffffff, 0}}, 360},
      {"WorkDays",
       &CSetting::WorkDays,
       0x1F,
       {{0x41, 0x41}, {0x7F, 0x7F}, {0xFF, 0x7F}, {0x100, 0x1F}, {0, 0x1F}, {0xffffffff, 0x7F}},
       0x41},
      {"HoldBreaks", &CSetting::HoldBreaks, 0, {{0, 0}, {1, 1}, {7, 1}, {0xffffffff, 0}}, 1},
      {"HourMemos", &CSetting::HourMemos, 0, {{0, 0}, {1, 1}, {9, 1}, {0xffffffff, 0}}, 1},
  };
  return cases;
}

// Gives the exact form Save writes, eight lower-case digits, because tests search the store for
// this line: WorkFrom 420 becomes "WorkFrom"=dword:000001a4.
AnsiString dwordLine(const char* name, uint32_t value) {
  char line[64];
  std::snprintf(line, sizeof line, "\"%s\"=dword:%08x\n", name, value);
  return line;
}

// Both lines are needed in a seeded store, as a key without Delay or AutoRun makes the load fail.
const char* const TwoDefaults = "\"Delay\"=dword:0000001e\n\"AutoRun\"=dword:00000001\n";

class SettingOptions : public ::testing::TestWithParam<OptionCase> {
 protected:
  TempHome home;
};

TEST_P(SettingOptions, AnAbsentValueReadsAsItsDefaultAndTheStoreStaysAsItIs) {
  writeStore(TwoDefaults);
  const AnsiString before = ReadFileBytes(TRegistry::StoreFileName());
  CSetting setting;
  EXPECT_EQ(setting.*GetParam().value, GetParam().absent);
  EXPECT_EQ(ReadFileBytes(TRegistry::StoreFileName()), before);
}

TEST_P(SettingOptions, AStoredValueReadsWithinTheRangeAndTheStoreKeepsIt) {
  for (const auto& [stored, read] : GetParam().stored) {
    SCOPED_TRACE(stored);
    // Replaces the store of the round before, so one home serves all the values of a case.
    writeStore(AnsiString(TwoDefaults) + dwordLine(GetParam().name, stored));
    const AnsiString before = ReadFileBytes(TRegistry::StoreFileName());
    CSetting setting;
    EXPECT_EQ(setting.*GetParam().value, read);
    EXPECT_EQ(ReadFileBytes(TRegistry::StoreFileName()), before);
  }
}

TEST_P(SettingOptions, ASavedValueIsWrittenUnderItsNameAndReadBack) {
  writeStore(TwoDefaults);
  {
    CSetting setting;
    setting.*GetParam().value = GetParam().saved;
    setting.Save();
  }
  const AnsiString store = ReadFileBytes(TRegistry::StoreFileName());
  EXPECT_NE(store.find(dwordLine(GetParam().name, GetParam().saved)), AnsiString::npos) << store;
  // A new object reads the store, so this cannot pass on the value still held in memory.
  EXPECT_EQ(CSetting().*GetParam().value, GetParam().saved);
}

INSTANTIATE_TEST_SUITE_P(Table, SettingOptions, ::testing::ValuesIn(OptionCases()),
                         [](const ::testing::TestParamInfo<OptionCase>& info) { return info.param.name; });

// The store's names and the order Save writes them in are the format other
// versions read: the table holds each option above, once, in that order.
TEST(SettingOptionTable, HoldsTheOptionsAboveInTheOrderTheStoreHasThem) {
  const std::vector<SettingOption>& options = CSetting::Options();
  // Stops the test on a mismatch, which keeps the index below within both lists.
  ASSERT_EQ(options.size(), OptionCases().size());
  for (size_t i = 0; i < options.size(); ++i) {
    EXPECT_STREQ(options[i].Name, OptionCases()[i].name);
    // Compares the member pointers themselves, so a name tied to the wrong field is caught even
    // where the defaults agree.
    EXPECT_TRUE(options[i].Value == OptionCases()[i].value) << options[i].Name;
    EXPECT_EQ(options[i].Default, OptionCases()[i].absent) << options[i].Name;
  }
}

TEST(SettingOptionTable, SaveWritesTheOptionsAfterTheIntervalInTheTablesOrder) {
  // There is no fixture here, so the home must be made before the store is written.
  TempHome home;
  writeStore(TwoDefaults);
  CSetting().Save();
  const AnsiString store = ReadFileBytes(TRegistry::StoreFileName());
  size_t at = store.find("\"AutoRun\"=");
  ASSERT_NE(at, AnsiString::npos) << store;
  for (const OptionCase& c : OptionCases()) {
    // Each option should stand in the store with its default, as the seed held none of them. The
    // search starts at the top every time, and the position must then lie beyond the previous one.
    // Other values, such as the paths, may come in between.
    const size_t next = store.find(dwordLine(c.name, static_cast<uint32_t>(c.absent)));
    ASSERT_NE(next, AnsiString::npos) << c.name << "\n" << store;
    EXPECT_GT(next, at) << c.name;
    at = next;
  }
}

}  // namespace
