// Saves of the record file killed midway, with fork and SIGKILL.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <random>
#include <set>
#include <vector>

#include "platform/Application.h"
#include "platform/FileStream.h"
#include "store/Cdaybook.h"
#include "support/TempHome.h"

namespace {

class RecordFileOnLinux : public TempHomeTest {
 protected:
  AnsiString recordFile() const { return home.appDir + "record.txt"; }
};

// A helper process saves stores of known contents in a loop and is killed at
// random moments; the record file must always be one of them, whole.
TEST_F(RecordFileOnLinux, AKilledSaveNeverLeavesAHalfWrittenFile) {
  std::set<AnsiString> texts;
  std::vector<AnsiString> sources;
  for (int variant = 0; variant < 3; ++variant) {
    AnsiString text;
    for (int i = 0; i < 3000 * (variant + 1); ++i)
      text += "01/01/2003 07:00:00\x03" "memo " + IntToStr(variant) + " " + IntToStr(i) + "\x03";
    const AnsiString folder = home.root + "/source" + IntToStr(variant);
    ASSERT_TRUE(MakeFolders(folder));
    WriteFileBytes(folder + "/record.txt", text);
    sources.push_back(folder);
    texts.insert(text);
  }
  texts.insert("");
  WriteFileBytes(recordFile(), "");
  std::mt19937 random(20261215);
  for (int round = 0; round < 60; ++round) {
    pid_t child = fork();
    if (child == 0) {
      execl(SAVE_KILL_HELPER, SAVE_KILL_HELPER, recordFile().c_str(), sources[0].c_str(), sources[1].c_str(),
            sources[2].c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    ::usleep(2000 + random() % 30000);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the helper ended by itself: " << WEXITSTATUS(status);
    const AnsiString now = ReadFileBytes(recordFile());
    ASSERT_EQ(texts.count(now), 1u) << "round " << round << ": " << now.size() << " bytes";
  }
  // What the kills left behind is recognised as such, and only that.
  RemoveSaveLeftovers(recordFile());
  for (const auto& entry : std::filesystem::directory_iterator(home.appDir))
    EXPECT_EQ(entry.path().filename(), "record.txt");
}

}  // namespace
