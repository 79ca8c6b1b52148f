// Another program saving the record file where only POSIX lets the test
// reach: between our open and our lock (through the lock's seam), from
// second processes made with fork, and just before the save's own rename.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "platform/Application.h"
#include "platform/FileStream.h"
#include "store/Cdaybook.h"
#include "support/TempHome.h"

namespace {

TDateTime at(int day, int hour) { return EncodeDate(2026, 12, day) + EncodeTime(hour, 0, 0, 0); }
AnsiString entry(int day, int hour, const AnsiString& text) { return DateTimeToStr(at(day, hour)) + "\x03" + text + "\x03"; }

void replaceBehindTheStore(const AnsiString& fileName, const AnsiString& bytes) {
  WriteFileBytes(fileName + ".other", bytes);
  std::error_code error;
  std::filesystem::rename(fileName + ".other", fileName, error);
  ASSERT_FALSE(error) << error.message();
}

class OutsideChangesOnLinux : public TempHomeTest {
 protected:
  void TearDown() override { SetLockFunction(nullptr); }
  AnsiString recordFile() const { return home.appDir + "record.txt"; }
};

// A writer that renames its new file over the path just after our open and
// before our lock: the lock must end on the file that is at the path.
AnsiString renameBeforeLockFile;
AnsiString renameBeforeLockBytes;
int renameBeforeLock(int fd, int operation) {
  if (!renameBeforeLockFile.empty() && (operation & LOCK_EX) != 0) {
    WriteFileBytes(renameBeforeLockFile + ".other", renameBeforeLockBytes);
    ::rename((renameBeforeLockFile + ".other").c_str(), renameBeforeLockFile.c_str());
    renameBeforeLockFile.clear();
  }
  return ::flock(fd, operation);
}

TEST_F(OutsideChangesOnLinux, ALockTakenOnAFileRenamedAwayIsTakenAgainOnTheNewOne) {
  WriteFileBytes(recordFile(), entry(15, 7, "seven"));
  CDaybook book;
  renameBeforeLockFile = recordFile();
  renameBeforeLockBytes = entry(15, 9, "theirs") + entry(15, 7, "seven");
  SetLockFunction(renameBeforeLock);
  book.SetMemo(at(15, 8), "ours");
  book.SaveToDisk();
  SetLockFunction(nullptr);
  EXPECT_TRUE(renameBeforeLockFile.empty()) << "the seam was never reached";
  EXPECT_EQ(ReadFileBytes(recordFile()), entry(15, 9, "theirs") + entry(15, 8, "ours") + entry(15, 7, "seven"));
}

// Two real programs, each setting its own memos and saving after each one:
// the file ends with every memo of both.
TEST_F(OutsideChangesOnLinux, TwoProgramsSavingAtOnceLoseNoMemo) {
  constexpr int Each = 100;
  WriteFileBytes(recordFile(), "");
  pid_t children[2];
  for (int n = 0; n < 2; ++n) {
    children[n] = fork();
    if (children[n] == 0) {
      const AnsiString hour = IntToStr(8 + n), count = IntToStr(Each);
      execl(MERGE_RACE_HELPER, MERGE_RACE_HELPER, (home.root + "/app").c_str(), hour.c_str(), count.c_str(),
            static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  for (pid_t child : children) {
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "helper status " << status;
  }
  // The helpers write under the run time's own formats.
  FormatSettings = DefaultFormat();
  CDaybook book;
  int found = 0;
  for (int hour = 8; hour <= 9; ++hour)
    for (int i = 0; i < Each; ++i) {
      const CTimeText* memo = book.Find(EncodeDate(2026, 1, 1) + i + EncodeTime(hour, 0, 0, 0));
      if (memo != nullptr && memo->Text == "memo " + IntToStr(hour) + " " + IntToStr(i)) ++found;
    }
  EXPECT_EQ(found, 2 * Each);
  EXPECT_EQ(book.Count, 2 * Each);
}


// A copy renamed over the file after the save's last look at it, in the
// moment before the save's own rename.
TEST_F(OutsideChangesOnLinux, ACopyRenamedOverTheFileAfterTheLastLookStaysAndTheReplaceTellsSo) {
  const AnsiString file = recordFile();
  WriteWholeFile(file, "old");
  TFileLock lock(file);
  const FileIdentity written = ReplaceFile(lock, "ours", [&file] {
    replaceBehindTheStore(file, "theirs");
    return true;
  });
  EXPECT_FALSE(written.exists);
  EXPECT_EQ(ReadFileBytes(file), "theirs");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home.appDir), std::filesystem::directory_iterator()), 1)
      << "no temporary file is left";
}


}  // namespace
