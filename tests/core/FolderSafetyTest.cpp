// Folders that another user can write: the record file and the settings store
// are kept only where no one else can put a file or a link in their place.
// Other users are played by root giving folders and links to uid 12345.
#include <gtest/gtest.h>

#include <functional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Application.h"
#include "platform/FileStream.h"
#include "platform/Registry.h"
#include "settings/Csetting.h"
#include "store/Cdaybook.h"
#include "support/TempHome.h"

namespace {

// Both ids go to chown and lchown as plain numbers, so no account or group with them has to exist.
// User and group ids are separate ranges, so the equal values don't connect the two.
constexpr uid_t AnotherUser = 12345;
constexpr gid_t SharedGroup = 12345;

// The group comes from the account entry of the effective user, with the process's effective group
// as the fallback when there is no entry. It marks the cases where group write is harmless: 0770
// with this group is accepted below, while 0775 with SharedGroup is refused.
gid_t userGroup() {
  const passwd* account = ::getpwuid(::geteuid());
  return account != nullptr ? account->pw_gid : ::getegid();
}

// Only root can give a folder away.
bool giveFolder(const AnsiString& folder, mode_t mode, uid_t owner, gid_t group) {
  // The mode is set only once chown has succeeded, so a refused call leaves the folder as it was.
  // chmod ignores the umask, so 0777 arrives as 0777. Giving the folder to its present owner and
  // group works without root too.
  return ::chown(folder.c_str(), owner, group) == 0 && ::chmod(folder.c_str(), mode) == 0;
}

// Delay is hexadecimal: 0000002d is 2 * 16 + 13 = 45, the number the path test expects once the
// settings have been read.
const char* const StoredSettings =
    "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Varnholt\\Daybook]\n\"Delay\"=dword:0000002d\n"
    "\"AutoRun\"=dword:00000000\n";

struct ProgramFolder {
  const char* name;
  // Octal, with a leading 1 for the sticky bit, as in 01770.
  mode_t mode;
  bool ownedByAnother;
  bool sharedGroup;
  const char* refusal;  // "" when the record file is kept there
};
// GoogleTest finds this through the namespace of the argument; without it a failing case would be
// printed as raw bytes.
void PrintTo(const ProgramFolder& c, std::ostream* os) { *os << c.name; }

class ProgramFolders : public ::testing::TestWithParam<ProgramFolder> {
 protected:
  // GoogleTest builds a new fixture for each case, so the mode and owner set by one case don't
  // reach the next.
  TempHome home;
};

TEST_P(ProgramFolders, KeepTheRecordFileOnlyWhereNoOneElseCanReplaceIt) {
  const ProgramFolder& c = GetParam();
  // The folder must have its owner and mode before CSetting is made, because CurDIR is read
  // straight after construction. Rows that keep the user and the user's group can run without
  // root; the others are skipped when chown fails.
  if (!giveFolder(home.appDir, c.mode, c.ownedByAnother ? AnotherUser : ::geteuid(),
                  c.sharedGroup ? SharedGroup : userGroup()))
    GTEST_SKIP() << "only root can give a folder to another user";
  EXPECT_EQ(UnusableExeFolderReason(home.appDir), c.refusal);
  CSetting setting;
  EXPECT_EQ(setting.CurDIR, *c.refusal == '\0' ? home.appDir : home.root + "/home/.local/share/respito/");
}

// Neighbouring rows differ in one fact. Mode 01770 passes when the user owns the folder and fails
// when another does, because the sticky bit still lets a folder's owner remove or rename what is
// in it. Mode 0702 shows that write permission counts even where reading is denied. The row names
// become test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Modes, ProgramFolders,
    ::testing::Values(ProgramFolder{"Private", 0700, false, false, ""},
                      ProgramFolder{"ReadableByAll", 0755, false, false, ""},
                      ProgramFolder{"WritableByTheUsersOwnGroup", 0770, false, false, ""},
                      ProgramFolder{"WritableByASharedGroup", 0775, false, true, "others can write to its folder"},
                      ProgramFolder{"WritableByAll", 0777, false, false, "others can write to its folder"},
                      ProgramFolder{"WritableByOthersOnly", 0702, false, false, "others can write to its folder"},
                      ProgramFolder{"AnotherUsers", 0755, true, false, "others can write to its folder"},
                      ProgramFolder{"StickyAndTheUsers", 01770, false, true, ""},
                      ProgramFolder{"StickyAndAnotherUsers", 01770, true, true, "others can write to its folder"},
                      ProgramFolder{"SharedTemporary", 01777, false, false, "its folder is a shared temporary folder"}),
    [](const ::testing::TestParamInfo<ProgramFolder>& info) { return info.param.name; });

class FolderSafety : public TempHomeTest {};

TEST_F(FolderSafety, TheStartSaysWhyTheRecordFileBesideTheProgramIsNotUsed) {
  ASSERT_EQ(::chmod(home.appDir.c_str(), 0777), 0);
  WriteFileBytes(home.appDir + "record.txt", "");
  // Must exist before the daybook, whose constructor gives the message.
  RecordedMessages messages;
  CDaybook book;
  ASSERT_EQ(messages.texts.size(), 1u);
  EXPECT_EQ(messages.texts[0], "The file\n" + home.appDir + "record.txt\nis not used, because others can write to its "
                                "folder; memos are kept in\n" + book.Setting->DaybookFile);
}

// Each case lays out its files and gives the message the start must end with
// ("" when the settings are read) and a file that must stay as it is.
struct LaidOutPath {
  const char* name;
  // A function rather than ready paths, because the rows are built before any case has its
  // temporary home.
  std::function<void(const TempHome&, AnsiString& message, AnsiString& kept)> arrange;
};
void PrintTo(const LaidOutPath& c, std::ostream* os) { *os << c.name; }

class FilePaths : public ::testing::TestWithParam<LaidOutPath> {
 protected:
  TempHome home;
};

AnsiString storeFolder() { return ConfigHome() + "/respito/"; }

void storeIn(const AnsiString& fileName) {
  MakeFolders(ExtractFilePath(fileName));
  WriteFileBytes(fileName, StoredSettings);
}

// Names the store path itself, even where that path is a link and the fault lies in the folder it
// leads to.
AnsiString settingsRefused(const AnsiString& why) {
  return "The settings file " + TRegistry::StoreFileName() + " cannot be used, because " + why + ".";
}

// lchown changes the link itself; chown would follow it and give away the target, or fail where
// the target doesn't exist. symlink accepts a missing target, which the last test relies on.
bool plantLink(const AnsiString& target, const AnsiString& link) {
  return ::symlink(target.c_str(), link.c_str()) == 0 && ::lchown(link.c_str(), AnotherUser, SharedGroup) == 0;
}

TEST_P(FilePaths, AreUsedOnlyWhereNoOneElseCanReplaceThem) {
  // Checked up front because the arrange functions ignore the results of giveFolder and plantLink;
  // without root the layouts would be incomplete.
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a folder to another user";
  AnsiString message, kept;
  GetParam().arrange(home, message, kept);
  // Read after the layout is made and before the settings start, so the last comparison covers
  // accepted and refused starts alike.
  const AnsiString before = ReadFileBytes(kept);
  try {
    CSetting setting;
    // Reached only when the constructor doesn't throw, so a case that expects a refusal fails
    // here.
    EXPECT_EQ(message, "") << "the settings were read";
    EXPECT_EQ(setting.Delay, 45);
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message, message);
  }
  EXPECT_EQ(ReadFileBytes(kept), before);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, FilePaths,
    ::testing::Values(
        LaidOutPath{"StoreInAPrivateFolder",
                    [](const TempHome&, AnsiString& message, AnsiString& kept) {
                      storeIn(kept = TRegistry::StoreFileName());
                      message = "";
                    }},
        LaidOutPath{"StoreInAFolderWritableByAll",
                    [](const TempHome&, AnsiString& message, AnsiString& kept) {
                      storeIn(kept = TRegistry::StoreFileName());
                      giveFolder(storeFolder(), 0777, ::geteuid(), userGroup());
                      message = settingsRefused("others can write to the folder " + storeFolder());
                    }},
        LaidOutPath{"StoreInAnotherUsersFolder",
                    [](const TempHome&, AnsiString& message, AnsiString& kept) {
                      storeIn(kept = TRegistry::StoreFileName());
                      giveFolder(storeFolder(), 0755, AnotherUser, SharedGroup);
                      message = settingsRefused("others can write to the folder " + storeFolder());
                    }},
        LaidOutPath{"StoreInAStickyFolderOfTheUser",
                    [](const TempHome&, AnsiString& message, AnsiString& kept) {
                      storeIn(kept = TRegistry::StoreFileName());
                      giveFolder(storeFolder(), 01770, ::geteuid(), SharedGroup);
                      message = "";
                    }},
        LaidOutPath{"StoreLinkPlantedInAStickyFolderOfTheUser",
                    [](const TempHome& home, AnsiString& message, AnsiString& kept) {
                      storeIn(kept = home.root + "/private/registry.reg");
                      MakeFolders(storeFolder());
                      // The folder gets the same owner and mode as in the accepted sticky case
                      // above, and the target holds valid settings; what differs is the link owned
                      // by another user.
                      plantLink(kept, TRegistry::StoreFileName());
                      giveFolder(storeFolder(), 01770, ::geteuid(), SharedGroup);
                      message = settingsRefused("the link " + TRegistry::StoreFileName() +
                                                " lies in a folder that others can write");
                    }},
        LaidOutPath{"StoreLinkedIntoAFolderWritableByAll",
                    [](const TempHome& home, AnsiString& message, AnsiString& kept) {
                      storeIn(kept = home.root + "/shared/registry.reg");
                      giveFolder(home.root + "/shared/", 0777, ::geteuid(), userGroup());
                      MakeFolders(storeFolder());
                      ::symlink("../../../shared/registry.reg", TRegistry::StoreFileName().c_str());
                      // A relative target is resolved from the link's own folder, and three steps
                      // up from there lead to home.root. The message keeps the joined path with
                      // its dots unresolved.
                      message = settingsRefused("others can write to the folder " + storeFolder() + "../../../shared/");
                    }},
        LaidOutPath{"RecordLinkPlantedInAStickyProgramFolder",
                    [](const TempHome& home, AnsiString& message, AnsiString& kept) {
                      // With a valid store in place the start gets past the settings, so the
                      // refusal concerns the record file.
                      storeIn(TRegistry::StoreFileName());
                      WriteFileBytes(kept = home.root + "/secret", "private");
                      plantLink(kept, home.appDir + "record.txt");
                      // A sticky folder owned by the user is accepted as the program folder, so
                      // the record path stays here and the link itself is what gets refused.
                      giveFolder(home.appDir, 01770, ::geteuid(), SharedGroup);
                      message = "The record file " + home.appDir + "record.txt cannot be used, because the link " +
                                home.appDir + "record.txt lies in a folder that others can write.";
                    }},
        LaidOutPath{"RecordLinkedIntoAnotherUsersFolder",
                    [](const TempHome& home, AnsiString& message, AnsiString& kept) {
                      storeIn(TRegistry::StoreFileName());
                      MakeFolders(home.root + "/theirs");
                      WriteFileBytes(kept = home.root + "/theirs/record.txt", "");
                      giveFolder(home.root + "/theirs/", 0755, AnotherUser, SharedGroup);
                      ::symlink((home.root + "/theirs/record.txt").c_str(), (home.appDir + "record.txt").c_str());
                      message = "The record file " + home.appDir + "record.txt cannot be used, because others can "
                                "write to the folder " + home.root + "/theirs/.";
                    }},
        // The fallback is refused too: there is nowhere left, and the start says so.
        LaidOutPath{"DataFolderWritableByAll", [](const TempHome& home, AnsiString& message, AnsiString& kept) {
                      storeIn(kept = TRegistry::StoreFileName());
                      // Rules out the program folder, which moves the record file to the data
                      // folder; the message therefore names the data path.
                      giveFolder(home.appDir, 0777, ::geteuid(), userGroup());
                      const AnsiString data = home.root + "/home/.local/share/respito/";
                      MakeFolders(data);
                      giveFolder(data, 0777, ::geteuid(), userGroup());
                      message = "The record file " + data + "record.txt cannot be used, because others can write to "
                                "the folder " + data + ".";
                    }}),
    [](const ::testing::TestParamInfo<LaidOutPath>& info) { return info.param.name; });

// What another user could do in a folder the user shares with a group: put a
// link to one of the user's private files where a file is about to be written.
TEST_F(FolderSafety, ALinkPlantedInASharedFolderIsNeverWrittenOrMadeThrough) {
  const AnsiString shared = home.root + "/shared/";
  ASSERT_TRUE(MakeFolders(shared));
  if (!giveFolder(shared, 01770, ::geteuid(), SharedGroup)) GTEST_SKIP() << "only root can share a folder";
  const AnsiString secret = home.root + "/secret";
  WriteFileBytes(secret, "private");
  ASSERT_TRUE(plantLink(secret, shared + "record.txt"));
  // Writing, reading and creating are tried separately, since each must refuse the link. The
  // secret's bytes are compared afterwards because a create that followed the link would have
  // emptied it.
  EXPECT_THROW(WriteWholeFile(shared + "record.txt", "memos"), EFCreateError);
  EXPECT_THROW(TFileStream(shared + "record.txt", fmOpenRead), EFOpenError);
  EXPECT_THROW(TFileStream(shared + "record.txt", fmCreate), EFCreateError);
  EXPECT_EQ(ReadFileBytes(secret), "private");

  const AnsiString missing = home.root + "/made-through-the-link";
  // Here the link points to nothing, so there are no old bytes to compare; a create that followed
  // it would show as a new file at the target.
  ASSERT_TRUE(plantLink(missing, shared + "new.txt"));
  EXPECT_THROW(TFileStream(shared + "new.txt", fmCreate), EFCreateError);
  EXPECT_FALSE(FileExists(missing));
}

}  // namespace
