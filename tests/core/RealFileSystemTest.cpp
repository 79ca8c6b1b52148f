// The record file, the settings store and the export as they meet real file
// systems: other programs that change the file, links, read-only files,
// FIFOs, network locking and leftovers of an interrupted save.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/Application.h"
#include "platform/FileStream.h"
#include "settings/Csetting.h"
#include "store/Cdaybook.h"
#include "support/TempHome.h"

namespace {

// Every test works in December 2026 on the full hour, so at(15, 8) is 15 December 2026, 08:00. The
// hour alone tells the memos of one day apart.
TDateTime at(int day, int hour) { return EncodeDate(2026, 12, day) + EncodeTime(hour, 0, 0, 0); }
// One memo as the record file holds it: the time as text, then the memo's text, each closed by a
// byte 3. The expected files below join these entries newest first, because a save writes them in
// that order.
AnsiString entry(int day, int hour, const AnsiString& text) { return DateTimeToStr(at(day, hour)) + "\x03" + text + "\x03"; }

mode_t modeOf(const AnsiString& fileName) {
  struct stat info {};
  ::stat(fileName.c_str(), &info);
  // The mask drops the file type and keeps the permissions with the set-id and sticky bits. If
  // stat fails, info stays zeroed and the result is 0, which matches none of the modes expected
  // below.
  return info.st_mode & 07777;
}

// Another program replaces the file as sync tools and editors do: a new file
// renamed over the old one.
void replaceBehindTheStore(const AnsiString& fileName, const AnsiString& bytes) {
  // The new file is written in the same folder, so the rename stays within one file system and
  // puts another inode in place in a single step.
  WriteFileBytes(fileName + ".other", bytes);
  // A failed ASSERT leaves only this helper; the calling test is marked as failed but runs on.
  ASSERT_EQ(::rename((fileName + ".other").c_str(), fileName.c_str()), 0);
}

class RealFiles : public TempHomeTest {
 protected:
  // Joined without a separator, so appDir has to end in one.
  AnsiString recordFile() const { return home.appDir + "record.txt"; }
};

TEST_F(RealFiles, AMemoAddedByAnotherProgramIsKeptWhenTheStoreSaves) {
  CDaybook book;
  book.SetMemo(at(15, 7), "mine");
  book.SaveToDisk();
  // The store last saw just the 7 o'clock memo, so its next save has to take the 9 o'clock one
  // from the file and add its own at 8.
  replaceBehindTheStore(recordFile(), entry(15, 9, "from the laptop") + entry(15, 7, "mine"));
  book.SetMemo(at(15, 8), "typed here");
  book.SaveToDisk();
  EXPECT_EQ(ReadFileBytes(recordFile()), entry(15, 9, "from the laptop") + entry(15, 8, "typed here") + entry(15, 7, "mine"));
  EXPECT_EQ(book.Count, 3);
}

// Each slot is decided by itself, by comparing it with the version the store read when it was
// opened.
TEST_F(RealFiles, TheCommitWinsForItsOwnSlotAndTheFileForEveryOther) {
  WriteFileBytes(recordFile(), entry(15, 9, "nine") + entry(15, 8, "eight") + entry(15, 7, "seven"));
  CDaybook book;
  // Written in place, not renamed: the same inode with another size.
  WriteFileBytes(recordFile(), entry(15, 9, "nine, edited") + entry(15, 8, "theirs"));
  // Slot 8 was changed on both sides, and the store's own text wins.
  book.SetMemo(at(15, 8), "ours");
  // A deletion counts as a change too, so it wins over the other program's edit of slot 9. Slot 7
  // was not touched here, so its removal from the file stands, and 8 alone is left.
  book.DeleteMemo(at(15, 9));
  book.SaveToDisk();
  EXPECT_EQ(ReadFileBytes(recordFile()), entry(15, 8, "ours"));
}

TEST_F(RealFiles, AnUnchangedSlotNeverUndoesAnotherProgramsChange) {
  WriteFileBytes(recordFile(), entry(15, 8, "old"));
  CDaybook book;
  // The store still shows "old" when the file already says "new elsewhere".
  replaceBehindTheStore(recordFile(), entry(15, 8, "new elsewhere"));
  // The day sheet commits the slot it leaves, changed or not.
  book.SetMemo(at(15, 8), "old");
  // Deleting a slot that held nothing is no change either. If either of these two calls were
  // recorded as one, the save would put "old" back over the newer text.
  book.DeleteMemo(at(15, 10));
  book.SaveToDisk();
  EXPECT_EQ(ReadFileBytes(recordFile()), entry(15, 8, "new elsewhere"));
}

TEST_F(RealFiles, AFileRemovedBehindTheStoreIsWrittenWholeAgain) {
  WriteFileBytes(recordFile(), entry(15, 8, "keep me"));
  CDaybook book;
  ::unlink(recordFile().c_str());
  // A missing file is not read as a version without memos: nothing is reloaded, and what was read
  // before stays in memory for the next save to write out whole.
  EXPECT_FALSE(book.ReloadIfChanged());
  book.SetMemo(at(15, 9), "new");
  book.SaveToDisk();
  EXPECT_EQ(ReadFileBytes(recordFile()), entry(15, 9, "new") + entry(15, 8, "keep me"));
}

TEST_F(RealFiles, ReloadShowsAnotherProgramsChangeAndKeepsWhatIsNotYetSaved) {
  CDaybook book;
  EXPECT_FALSE(book.ReloadIfChanged());
  book.SetMemo(at(15, 7), "not saved yet");
  replaceBehindTheStore(recordFile(), entry(15, 9, "other"));
  // The reload merges as a save does: slot 9 comes from the file, while the pending memo at 7
  // stays on top and still waits to be saved.
  EXPECT_TRUE(book.ReloadIfChanged());
  EXPECT_EQ(book.Find(at(15, 9))->Text, "other");
  EXPECT_EQ(book.Find(at(15, 7))->Text, "not saved yet");
  EXPECT_FALSE(book.ReloadIfChanged()) << "nothing changed since";
  book.SaveToDisk();
  // The save has to remember the file it has just written as the version last read; otherwise its
  // own output would look like another program's.
  EXPECT_FALSE(book.ReloadIfChanged()) << "the store's own save is no outside change";
}

TEST_F(RealFiles, ALinkedRecordFileStaysALinkAndItsTargetKeepsOwnerAndMode) {
  ASSERT_TRUE(MakeFolders(home.root + "/synced"));
  const AnsiString target = home.root + "/synced/record.txt";
  WriteFileBytes(target, entry(15, 8, "synced"));
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  // Giving a file to another owner needs privileges, so the owner is checked further down only
  // where this call worked.
  const bool mayChown = ::chown(target.c_str(), 4321, 4322) == 0;
  // The link is relative and resolves against the folder it lies in, not against the working
  // folder, so the save has to follow it from there.
  ASSERT_EQ(::symlink("../synced/record.txt", recordFile().c_str()), 0);
  CDaybook book;
  book.SetMemo(at(15, 9), "new");
  book.SaveToDisk();
  struct stat link {};
  // lstat looks at the link itself; stat would follow it and report a regular file even if the
  // link had been lost.
  ASSERT_EQ(::lstat(recordFile().c_str(), &link), 0);
  EXPECT_TRUE(S_ISLNK(link.st_mode));
  EXPECT_EQ(ReadFileBytes(target), entry(15, 9, "new") + entry(15, 8, "synced"));
  EXPECT_EQ(modeOf(target), 0640u);
  if (mayChown) {
    struct stat info {};
    ::stat(target.c_str(), &info);
    EXPECT_EQ(info.st_uid, 4321u);
    EXPECT_EQ(info.st_gid, 4322u);
  }
  // The save's temporary file belongs beside the real target, so this is the folder where a
  // forgotten one would show.
  for (const auto& file : std::filesystem::directory_iterator(home.root + "/synced"))
    EXPECT_EQ(file.path().filename(), "record.txt") << "nothing else is left beside the target";
}

TEST_F(RealFiles, ALinkedSettingsStoreAndExportStayLinks) {
  ASSERT_TRUE(MakeFolders(home.root + "/dotfiles"));
  ASSERT_TRUE(MakeFolders(ConfigHome() + "/respito"));
  // The link's target does not exist yet, so the first save has to create it through the link
  // instead of putting a file in the link's place.
  ASSERT_EQ(::symlink((home.root + "/dotfiles/registry.reg").c_str(), TRegistry::StoreFileName().c_str()), 0);
  {
    CSetting setting;
    setting.Delay = 45;
    setting.Save();
  }
  EXPECT_TRUE(std::filesystem::is_symlink(TRegistry::StoreFileName()));
  // The value is stored as eight hexadecimal digits: 45 is 2d.
  EXPECT_NE(ReadFileBytes(home.root + "/dotfiles/registry.reg").find("\"Delay\"=dword:0000002d"), AnsiString::npos);

  // Again a link to a file that does not exist yet, this time a relative one and for the export.
  ASSERT_EQ(::symlink("real-output.txt", (home.root + "/output.txt").c_str()), 0);
  WriteWholeFile(home.root + "/output.txt", "exported");
  EXPECT_TRUE(std::filesystem::is_symlink(home.root + "/output.txt"));
  EXPECT_EQ(ReadFileBytes(home.root + "/real-output.txt"), "exported");
}

TEST_F(RealFiles, AReadOnlyRecordFileIsNotReplaced) {
  WriteFileBytes(recordFile(), entry(15, 8, "frozen"));
  // Renaming a file over another needs write permission on the folder, not on the file, so this
  // mode stops a replacing save only if the program looks at it itself.
  ASSERT_EQ(::chmod(recordFile().c_str(), 0444), 0);
  CDaybook book;
  book.SetMemo(at(15, 9), "cannot go in");
  try {
    book.SaveToDisk();
    FAIL() << "a read-only file was replaced";
  } catch (const EFCreateError& error) {
    EXPECT_EQ(error.Message, "Cannot create file " + recordFile());
  }
  EXPECT_EQ(ReadFileBytes(recordFile()), entry(15, 8, "frozen"));
  EXPECT_EQ(modeOf(recordFile()), 0444u);
  EXPECT_EQ(book.Find(at(15, 9))->Text, "cannot go in") << "the memo stays in memory";
}

// What the reader passes over is kept once, beside the file, before the
// first save replaces it.
struct PassedOver {
  const char* name;
  // The bytes that follow the memo's time in the file; the test puts the time in front.
  AnsiString file;
  // How many bytes the message must report as unreadable.
  int bytes;
};
// GoogleTest finds this by its name and prints the case's name in place of the struct's raw bytes.
void PrintTo(const PassedOver& c, std::ostream* os) { *os << c.name; }

class PassedOverBytes : public ::testing::TestWithParam<PassedOver> {
 protected:
  TempHome home;
};

// The copies of unreadable bytes beside a record file, oldest first.
std::vector<AnsiString> unreadableCopies(const AnsiString& recordFile) {
  // The time comes first in each pair, so sorting orders the copies by age and, where times are
  // equal, by path.
  std::vector<std::pair<std::filesystem::file_time_type, AnsiString>> found;
  const std::filesystem::path folder = std::filesystem::path(recordFile).parent_path();
  for (const auto& item : std::filesystem::directory_iterator(folder))
    if (item.path().filename().string().rfind("record.txt.unreadable-", 0) == 0)
      found.emplace_back(item.last_write_time(), item.path().string());
  std::sort(found.begin(), found.end());
  std::vector<AnsiString> names;
  for (const auto& copy : found) names.push_back(copy.second);
  return names;
}

TEST_P(PassedOverBytes, AreKeptInACopyAtTheFirstSaveAndTold) {
  const AnsiString recordFile = home.appDir + "record.txt";
  const AnsiString file = DateTimeToStr(at(15, 7)) + GetParam().file;
  WriteFileBytes(recordFile, file);
  RecordedMessages messages;
  CDaybook book;
  // The user is told once, as soon as the store is opened and before anything is written.
  ASSERT_EQ(messages.texts.size(), 1u);
  const AnsiString saying = recordFile + " holds " + IntToStr(GetParam().bytes) +
                            " bytes that cannot be read as memos; before memos are next saved, a copy of the file "
                            "as it is now will be kept as ";
  // The test knows the name up to the date and time, 15 December 2026 at 10:30:00. The ending is
  // chosen by the store, so the full name is compared later, once the copy exists.
  const AnsiString told = saying + recordFile + ".unreadable-20261215-103000-";
  EXPECT_EQ(messages.texts[0].substr(0, told.size()), told);
  EXPECT_TRUE(unreadableCopies(recordFile).empty()) << "nothing is written before a save";
  book.SetMemo(at(15, 8), "new");
  book.SaveToDisk();
  const std::vector<AnsiString> copies = unreadableCopies(recordFile);
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(messages.texts[0], saying + copies[0] + ".")
      << "the name told is the name kept";
  EXPECT_EQ(ReadFileBytes(copies[0]), file);
  EXPECT_EQ(modeOf(copies[0]), 0600u);
  ::unlink(copies[0].c_str());
  // The first copy has been removed, so one made again by this save would be found.
  book.SaveToDisk();
  EXPECT_TRUE(unreadableCopies(recordFile).empty()) << "the copy is made once";
}

// The first case needs its length of 9, because a plain literal would end at the zero; there the
// zero and "lost" make 5 bytes. In the second, the unclosed "tail" makes 4. In the third, "orphan"
// and its closing byte make 7.
INSTANTIATE_TEST_SUITE_P(
    Files, PassedOverBytes,
    ::testing::Values(PassedOver{"TextAfterAZero", AnsiString("\x03te\0lost\x03", 9), 5},
                      PassedOver{"LastFieldNotClosed", AnsiString("\x03t\x03tail"), 4},
                      PassedOver{"KeyWithoutItsMemo", AnsiString("\x03t\x03orphan\x03"), 7}),
    [](const ::testing::TestParamInfo<PassedOver>& info) { return info.param.name; });

// Another program keeps writing versions with bytes that are no memos, all
// within one second: each version is kept once, and only the newest few.
TEST_F(RealFiles, EachUnreadableVersionIsKeptOnceAndTheNewestFiveStay) {
  const AnsiString clean = entry(15, 7, "seven");
  WriteFileBytes(recordFile(), clean + "tail 0");
  RecordedMessages messages;
  CDaybook book;
  // No memo was changed, yet this save keeps a copy of "tail 0" and writes the file without the
  // tail.
  book.SaveToDisk();
  for (int version = 1; version <= 6; ++version) {
    replaceBehindTheStore(recordFile(), clean + "tail " + IntToStr(version));
    EXPECT_TRUE(book.ReloadIfChanged());
    book.SaveToDisk();
  }
  // Version 6 comes a second time. Versions 0 to 6 made seven copies, of which the newest five, 2
  // to 6, remain; another copy of 6 would push out 2 and fail the comparison below.
  replaceBehindTheStore(recordFile(), clean + "tail 6");
  EXPECT_TRUE(book.ReloadIfChanged());
  book.SaveToDisk();
  std::vector<AnsiString> kept;
  for (const AnsiString& copy : unreadableCopies(recordFile())) kept.push_back(ReadFileBytes(copy));
  EXPECT_EQ(kept, (std::vector<AnsiString>{clean + "tail 2", clean + "tail 3", clean + "tail 4", clean + "tail 5",
                                           clean + "tail 6"}));
  EXPECT_EQ(ReadFileBytes(recordFile()), clean);
}

TEST_F(RealFiles, AFileTooLargeToReadIsNamedWithItsSizeAndLeftAlone) {
  const int fd = ::open(recordFile().c_str(), O_WRONLY | O_CREAT, 0600);
  // ftruncate sets the size without writing data, so the file takes next to no disk space. One
  // byte over 1 GiB is 1073741824 + 1 = 1073741825, the number in the message.
  ASSERT_EQ(::ftruncate(fd, (int64_t(1) << 30) + 1), 0);
  ::close(fd);
  try {
    CDaybook book;
    FAIL();
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message, "The record file " + recordFile() +
                                 " holds 1073741825 bytes, more than can be read; it is left as it is.");
  }
  struct stat info {};
  ::stat(recordFile().c_str(), &info);
  EXPECT_EQ(info.st_size, (int64_t(1) << 30) + 1);
}

TEST_F(RealFiles, LeftoversOfAKilledSaveGoAndNothingElse) {
  const AnsiString leftover = home.appDir + ".record.txt.respito-save-a1B2c3";
  // Each name misses the pattern in one way or more: the first and third lack the leading dot and
  // the marker, and "notmine" has seven characters where the real leftover ends in six.
  const AnsiString users[] = {home.appDir + "record.txt.backup", home.appDir + ".record.txt.respito-save-notmine",
                              home.appDir + "record.txt.XYZ123"};
  WriteFileBytes(leftover, "half");
  for (const AnsiString& file : users) WriteFileBytes(file, "user's");
  RemoveSaveLeftovers(recordFile());
  EXPECT_FALSE(FileExists(leftover));
  for (const AnsiString& file : users) EXPECT_TRUE(FileExists(file)) << file;
}

TEST_F(RealFiles, NewFilesAndFoldersArePrivateAndAnExistingFileKeepsItsMode) {
  // A fixed umask makes the modes below the program's own doing: a file created with 0666 would
  // come out as 0644, not 0600. The umask belongs to the whole process, so it is put back at the
  // end.
  const mode_t saved = ::umask(022);
  // The program's folder cannot hold the record file, so the store has to make a folder of its
  // own, whose mode is checked too.
  InstalledHooks().ExePath = "/usr/bin/respito-not-writable-here/respito";
  {
    CDaybook book;
    book.SetMemo(at(15, 8), "private");
    book.SaveToDisk();
    EXPECT_EQ(modeOf(book.Setting->DaybookFile), 0600u);
    EXPECT_EQ(modeOf(ExtractFilePath(book.Setting->DaybookFile)), 0700u);
  }
  EXPECT_EQ(modeOf(TRegistry::StoreFileName()), 0600u);
  EXPECT_EQ(modeOf(ConfigHome() + "/respito"), 0700u);
  WriteWholeFile(home.root + "/export.txt", "x");
  EXPECT_EQ(modeOf(home.root + "/export.txt"), 0600u);
  ASSERT_EQ(::chmod((home.root + "/export.txt").c_str(), 0644), 0);
  // The file now exists with 0644, and writing it again must not narrow that to the 0600 of a new
  // file.
  WriteWholeFile(home.root + "/export.txt", "y");
  EXPECT_EQ(modeOf(home.root + "/export.txt"), 0644u);
  ::umask(saved);
}

// Root may write /usr/bin, but a packaged program's folder is the system's.
TEST_F(RealFiles, TheFolderOfAnInstalledProgramNeverKeepsTheRecordFile) {
  // The reason depends on who runs the test: root can write to these folders and is told that they
  // belong to the system, while other users are told that they cannot write there.
  for (const char* folder : {"/usr/bin/", "/usr/local/bin/"})
    EXPECT_EQ(UnusableExeFolderReason(folder), ::access(folder, W_OK) == 0 ? "its folder belongs to the installed system"
                                                                     : "you cannot write to its folder")
        << folder;
  const AnsiString own = home.root + "/portable/";
  ASSERT_TRUE(MakeFolders(own));
  EXPECT_EQ(UnusableExeFolderReason(own), "");
}

TEST_F(RealFiles, ASharedTemporaryFolderNeverKeepsTheRecordFileAndItsRecordFileIsNamed) {
  const AnsiString shared = home.root + "/shared/";
  ASSERT_TRUE(MakeFolders(shared));
  // Writable by everyone with the sticky bit set, as /tmp is.
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  // Anyone could have put this file here, so its memo must not be loaded; the count of 0 below
  // shows that it was not.
  WriteFileBytes(shared + "record.txt", entry(15, 8, "planted"));
  InstalledHooks().ExePath = shared + "respito";
  RecordedMessages messages;
  CDaybook book;
  EXPECT_EQ(book.Setting->DaybookFile, home.root + "/home/.local/share/respito/record.txt");
  EXPECT_EQ(book.Count, 0);
  ASSERT_EQ(messages.texts.size(), 1u);
  EXPECT_EQ(messages.texts[0], "The file\n" + shared + "record.txt\nis not used, because its folder is a shared "
                                "temporary folder; memos are kept in\n" + book.Setting->DaybookFile);
}

// A FIFO or device opened for reading or writing would wait for a peer that
// never comes; each try runs in a child that must end within a second.
void endsWithinASecond(const std::function<void()>& action, const AnsiString& expected) {
  // The action runs in a forked child, which sends back the exception's message, or "no error",
  // through this pipe. The parent waits for the child first and reads afterwards.
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeFds[0]);
    ::alarm(5);
    AnsiString message = "no error";
    // The alarm set above ends a blocked child after five seconds even if the parent is no longer
    // there to kill it.
    try {
      action();
    } catch (const Exception& error) {
      message = error.Message;
    }
    (void)!::write(pipeFds[1], message.data(), message.size());
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  int status = 0;
  bool ended = false;
  // 100 rounds of 10 ms make the one second; WNOHANG lets the loop look without blocking.
  for (int waited = 0; waited < 100 && !ended; ++waited) {
    ended = ::waitpid(child, &status, WNOHANG) == child;
    if (!ended) ::usleep(10000);
  }
  if (!ended) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
  }
  char said[512];
  // The parent has closed its own write end and the child is gone, so this read returns the
  // message left in the pipe, or end of file if there is none, and cannot hang.
  const ssize_t length = ::read(pipeFds[0], said, sizeof said);
  ::close(pipeFds[0]);
  ASSERT_TRUE(ended) << "still waiting after a second";
  EXPECT_EQ(AnsiString(said, length > 0 ? static_cast<std::size_t>(length) : 0), expected);
}

TEST_F(RealFiles, AFifoNeverFreezesTheProgram) {
  ASSERT_EQ(::mkfifo(recordFile().c_str(), 0600), 0);
  // Opening a FIFO for reading normally blocks until a writer comes, so the store has to refuse it
  // with an error.
  endsWithinASecond([] { CDaybook book; }, "Cannot create file " + recordFile());
  endsWithinASecond([this] { WriteWholeFile(recordFile(), "x"); }, "Cannot create file " + recordFile());
  ::unlink(recordFile().c_str());

  ::unlink(TRegistry::StoreFileName().c_str());
  ASSERT_EQ(::mkfifo(TRegistry::StoreFileName().c_str(), 0600), 0);
  // A store that cannot be opened gives the defaults; nothing is written in its place.
  endsWithinASecond(
      [] {
        CSetting setting;
        // A failed EXPECT in the child would never reach the parent's results, so a wrong value is
        // thrown and travels back as the message.
        if (setting.Delay != 30) throw Exception("not the defaults");
      },
      "no error");
  struct stat info {};
  ::lstat(TRegistry::StoreFileName().c_str(), &info);
  // lstat shows the FIFO still in place, so the defaults were not written over it.
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

// A network file system's client: flock becomes a POSIX lock, whose
// exclusive form needs a descriptor open for writing.
int networkLock(int fd, int operation) {
  // An exclusive lock on a descriptor opened only for reading fails with EBADF; other requests go
  // to the real flock.
  if ((operation & LOCK_EX) != 0 && (::fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDONLY) {
    errno = EBADF;
    return -1;
  }
  return ::flock(fd, operation);
}
int noLocks(int, int) {
  // Every request fails, shared or exclusive, as on a mount whose lock service does not answer.
  errno = ENOLCK;
  return -1;
}

struct Locking {
  const char* name;
  // Called in place of flock, with the same arguments and the same errno convention.
  LockFunction function;
};
void PrintTo(const Locking& c, std::ostream* os) { *os << c.name; }

class NetworkFileSystem : public ::testing::TestWithParam<Locking> {
 protected:
  void SetUp() override { InstalledHooks().Locks = GetParam().function; }
  TempHome home;
};

TEST_P(NetworkFileSystem, FirstStartReadAndSaveWork) {
  {
    // The inner blocks destroy each object before the next one is opened, so the values checked
    // afterwards must have come from disk, written in spite of the refused locks.
    CSetting setting;
    EXPECT_EQ(setting.Delay, 30);
    setting.Delay = 20;
    setting.Save();
  }
  CSetting again;
  EXPECT_EQ(again.Delay, 20);
  {
    CDaybook book;
    book.SetMemo(at(15, 8), "on the server");
    book.SaveToDisk();
  }
  CDaybook book;
  EXPECT_EQ(book.Find(at(15, 8))->Text, "on the server");
}

INSTANTIATE_TEST_SUITE_P(Clients, NetworkFileSystem,
                         ::testing::Values(Locking{"PosixLocks", networkLock}, Locking{"NoLockDaemon", noLocks}),
                         [](const ::testing::TestParamInfo<Locking>& info) { return info.param.name; });

}  // namespace
