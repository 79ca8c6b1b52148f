/*
 * Checks a TRegistry that keeps its keys in a text file in REGEDIT4 form and turns values of the
 * Run key into desktop autostart entries. A test picks a RootKey, opens a key and then reads or
 * writes values; a write reaches the file at once unless BeginUpdate holds it back. Results are
 * checked in the file's bytes and by reading values back. The failure tests require that a refused
 * write changes neither the file nor the values in memory.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/Application.h"
#include "platform/Registry.h"
#include "support/TempHome.h"

namespace {

class RegistryTest : public TempHomeTest {};

TEST_F(RegistryTest, AMissingKeyOpensOnlyWhenCreated) {
  TRegistry registry;
  registry.RootKey = HKEY_LOCAL_MACHINE;
  EXPECT_FALSE(registry.OpenKey("\\Software\\Varnholt\\Daybook", false));
  // A failed open must leave no trace, not even an empty store.
  EXPECT_FALSE(FileExists(TRegistry::StoreFileName()));
  ASSERT_TRUE(registry.OpenKey("\\Software\\Varnholt\\Daybook", true));
  registry.WriteInteger("Delay", 30);
  registry.WriteString("CurDIR", "/a \"quoted\" \\ path/");
  registry.CloseKey();
  // Integers are stored as eight hex digits, 30 becoming 0000001e. Quotes and backslashes inside a
  // string each get a backslash in front.
  EXPECT_EQ(ReadFileBytes(TRegistry::StoreFileName()),
            "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Varnholt\\Daybook]\n\"Delay\"=dword:0000001e\n"
            "\"CurDIR\"=\"/a \\\"quoted\\\" \\\\ path/\"\n\n");
  TRegistry again;
  again.RootKey = HKEY_LOCAL_MACHINE;
  // Key names match without regard to case, and a backslash at the end is ignored. Value names
  // ignore case too, as the next read shows.
  ASSERT_TRUE(again.OpenKey("\\software\\varnholt\\daybook\\", false));
  EXPECT_EQ(again.ReadInteger("delay"), 30);
  EXPECT_EQ(again.ReadString("CurDIR"), "/a \"quoted\" \\ path/");
}

TEST_F(RegistryTest, ReadErrorsNameTheValue) {
  // No write has made the folder yet, so it must exist before the store is placed there by hand.
  MakeFolders(home.root + "/home/.config/respito");
  WriteFileBytes(TRegistry::StoreFileName(),
                 "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Varnholt\\Daybook]\n\"Delay\"=\"30\"\n"
                 "\"AutoRun\"=dword:zz\n\"Blob\"=hex:01,02\n");
  TRegistry registry;
  registry.RootKey = HKEY_LOCAL_MACHINE;
  ASSERT_TRUE(registry.OpenKey("\\Software\\Varnholt\\Daybook", false));
  struct {
    const char* name;
    const char* message;
  } cases[] = {{"Delay", "Invalid data type for 'Delay'"},
               {"Blob", "Invalid data type for 'Blob'"},
               {"AutoRun", "Failed to get data for 'AutoRun'"},
               {"Missing", "Failed to get data for 'Missing'"}};
  for (const auto& c : cases) {
    try {
      registry.ReadInteger(c.name);
      // ADD_FAILURE lets the loop go on, so one wrong case does not hide the others.
      ADD_FAILURE() << c.name;
    } catch (const ERegistryException& error) {
      EXPECT_EQ(error.Message, c.message);
    }
  }
}

TEST_F(RegistryTest, ADamagedStoreKeepsEverythingItCannotReadWhenWrittenAgain) {
  MakeFolders(home.root + "/home/.config/respito");
  // Mixes a comment, a foreign key, a value type, a meaningless line and a default value, so that
  // a rewrite which kept only what it understands would lose some of them.
  const AnsiString original =
      "REGEDIT4\n\n; a comment\n[HKEY_CURRENT_USER\\Other]\n\"Kept\"=hex(2):41,00\nthis line means nothing\n\n"
      "[HKEY_LOCAL_MACHINE\\Software\\Varnholt\\Daybook]\n\"Delay\"=dword:zz\n@=\"default\"\n\"Extra\"=\"x\"\n";
  WriteFileBytes(TRegistry::StoreFileName(), original);
  TRegistry registry;
  registry.RootKey = HKEY_LOCAL_MACHINE;
  ASSERT_TRUE(registry.OpenKey("\\Software\\Varnholt\\Daybook", false));
  // Changing one value writes the whole store again. The damaged line of that name is replaced,
  // with 45 stored as 0000002d, and not kept beside the new one.
  registry.WriteInteger("Delay", 45);
  const AnsiString written = ReadFileBytes(TRegistry::StoreFileName());
  for (const char* kept : {"; a comment", "\"Kept\"=hex(2):41,00", "this line means nothing", "@=\"default\"",
                           "\"Extra\"=\"x\"", "\"Delay\"=dword:0000002d"})
    EXPECT_NE(written.find(kept), AnsiString::npos) << kept;
  EXPECT_EQ(written.find("dword:zz"), AnsiString::npos);
}

TEST_F(RegistryTest, AStoreThatCannotBeWrittenCannotBeOpenedWithFullAccess) {
  // Root ignores mode bits, so the configuration folder is put under a file.
  WriteFileBytes(home.root + "/blocker", "x");
  ::setenv("XDG_CONFIG_HOME", (home.root + "/blocker/config").c_str(), 1);
  TRegistry registry;
  registry.RootKey = HKEY_LOCAL_MACHINE;
  EXPECT_FALSE(registry.OpenKey("\\Software\\Varnholt\\Daybook", false));
  EXPECT_FALSE(registry.OpenKey("\\Software\\Varnholt\\Daybook", true));
  // The Run key is refused as well, although it opens without being created when the configuration
  // folder is usable.
  EXPECT_FALSE(registry.OpenKey("\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\", false));
  try {
    // With no key open a write raises an error, while DeleteValue just returns false.
    registry.WriteString("Daybook", "/x");
    FAIL();
  } catch (const ERegistryException& error) {
    EXPECT_EQ(error.Message, "Failed to set data for 'Daybook'");
  }
  EXPECT_FALSE(registry.DeleteValue("Daybook"));
}

TEST_F(RegistryTest, AFullDiskLeavesTheStoreAsItWas) {
  SmallDisk disk(home.root + "/small", 16);
  if (!disk.mounted) GTEST_SKIP() << "no small file system can be mounted here";
  ::setenv("XDG_CONFIG_HOME", disk.folder.c_str(), 1);
  TRegistry registry;
  registry.RootKey = HKEY_LOCAL_MACHINE;
  ASSERT_TRUE(registry.OpenKey("\\Software\\Varnholt\\Daybook", true));
  // The first value fits. The second would bring the store above 12000 bytes, more than this disk
  // can take in.
  registry.WriteString("Big", AnsiString(6000, 'x'));
  const AnsiString before = ReadFileBytes(TRegistry::StoreFileName());
  try {
    registry.WriteString("Bigger", AnsiString(6000, 'y'));
    FAIL() << "the write succeeded";
  } catch (const ERegistryException& error) {
    EXPECT_EQ(error.Message, "Failed to set data for 'Bigger'");
  }
  EXPECT_EQ(ReadFileBytes(TRegistry::StoreFileName()), before);
  // The new value must be taken out of memory again, or a later write would bring it back.
  EXPECT_FALSE(registry.ValueExists("Bigger")) << "memory and file agree";
}

TEST_F(RegistryTest, AnUpdateReachesTheFileWhenItEndsAndIsDroppedWhenTheKeyClosesFirst) {
  TRegistry registry;
  registry.RootKey = HKEY_LOCAL_MACHINE;
  ASSERT_TRUE(registry.OpenKey("\\Software\\Varnholt\\Daybook", true));
  registry.WriteInteger("Delay", 30);
  registry.WriteInteger("Old", 1);
  const AnsiString before = ReadFileBytes(TRegistry::StoreFileName());
  registry.BeginUpdate();
  registry.WriteInteger("Delay", 45);
  registry.WriteString("CurDIR", "/x/");
  // Changes made during an update count in memory straight away, so the delete already succeeds
  // while the file still holds the value.
  EXPECT_TRUE(registry.DeleteValue("Old"));
  EXPECT_EQ(ReadFileBytes(TRegistry::StoreFileName()), before);
  registry.EndUpdate();
  EXPECT_EQ(ReadFileBytes(TRegistry::StoreFileName()),
            "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Varnholt\\Daybook]\n\"Delay\"=dword:0000002d\n"
            "\"CurDIR\"=\"/x/\"\n\n");

  registry.BeginUpdate();
  registry.WriteInteger("Delay", 50);
  // Closing the key before EndUpdate discards the 50, and the next open finds the 45 that was last
  // written.
  registry.CloseKey();
  ASSERT_TRUE(registry.OpenKey("\\Software\\Varnholt\\Daybook", false));
  EXPECT_EQ(registry.ReadInteger("Delay"), 45);
  registry.WriteInteger("AutoRun", 1);
  // 50 would be stored as 00000032. Finding it here would mean that the dropped change had stayed
  // in memory and gone out with the next write.
  EXPECT_EQ(ReadFileBytes(TRegistry::StoreFileName()).find("dword:00000032"), AnsiString::npos)
      << "a write after the dropped update does not carry it";
}

// Splits an Exec value the way a desktop launcher does: first the string
// escapes of the entry file, then the quoting of the arguments.
std::vector<AnsiString> launcherArguments(const AnsiString& value) {
  // The first pass turns each escape into one character. An unknown escape keeps the character and
  // loses its backslash, and a lone backslash at the end stays.
  AnsiString unescaped;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size()) {
      char c = value[++i];
      unescaped += c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c == 's' ? ' ' : c;
    } else {
      unescaped += value[i];
    }
  }
  // Both passes halve backslashes, so one in a quoted path takes four in the file: the first pass
  // leaves two and the second leaves one.
  std::vector<AnsiString> arguments;
  AnsiString current;
  // any tells that an argument has begun even if it is still empty. A pair of quotes thus gives an
  // empty argument, while extra spaces give none.
  bool quoted = false, any = false;
  for (std::size_t i = 0; i < unescaped.size(); ++i) {
    char c = unescaped[i];
    // Tested before the quote state, so a doubled percent sign becomes a single one both inside
    // and outside quotes.
    if (c == '%' && i + 1 < unescaped.size() && unescaped[i + 1] == '%') {
      current += '%';
      ++i;
      any = true;
    } else if (quoted) {
      if (c == '"') quoted = false;
      else if (c == '\\' && i + 1 < unescaped.size()) current += unescaped[++i];
      else current += c;
    } else if (c == '"') {
      quoted = any = true;
    } else if (c == ' ') {
      if (any) arguments.push_back(current);
      current.clear();
      any = false;
    } else {
      current += c;
      any = true;
    }
  }
  // The last argument has no space after it to close it.
  if (any) arguments.push_back(current);
  return arguments;
}

TEST_F(RegistryTest, TheAutostartEntryStartsExactlyThatProgram) {
  // The name gathers characters that mean something to a shell, to the string escapes or to the
  // quoting. The program's own name adds %f, which a launcher would replace with a file if the
  // percent sign were not doubled.
  const AnsiString folder = home.root + "/a dir with \"quotes\", $HOME, `tick`, 100% \\ and ' /";
  // Drops the slash at the end, which is there only so that the program name can be appended.
  ASSERT_TRUE(MakeFolders(folder.substr(0, folder.size() - 1)));
  const AnsiString program = folder + "respito %f";
  const AnsiString marker = home.root + "/started";
  // The script writes the number of its arguments to the marker. The 0 expected later shows that
  // the path was not split into a program and arguments.
  WriteFileBytes(program, "#!/bin/sh\necho \"$#\" > '" + marker + "'\n");
  ::chmod(program.c_str(), 0755);

  TRegistry registry;
  registry.RootKey = HKEY_LOCAL_MACHINE;
  ASSERT_TRUE(registry.OpenKey("\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\", false));
  registry.WriteString("Daybook", program);
  const AnsiString entry = ReadFileBytes(TRegistry::AutostartFolder() + "/Daybook.desktop");
  // rfind with position 0 can match only at the start, so this is a test for a prefix.
  EXPECT_EQ(entry.rfind("[Desktop Entry]\nType=Application\nName=Respito\nExec=", 0), 0u) << entry;

  // The searched text is 6 characters long, which puts execAt on the first character of the value.
  const std::size_t execAt = entry.find("\nExec=") + 6;
  const AnsiString exec = entry.substr(execAt, entry.find('\n', execAt) - execAt);
  const std::vector<AnsiString> arguments = launcherArguments(exec);
  ASSERT_EQ(arguments.size(), 1u) << exec;
  EXPECT_EQ(arguments[0], program);

  pid_t child = fork();
  if (child == 0) {
    execl(arguments[0].c_str(), arguments[0].c_str(), static_cast<char*>(nullptr));
    // Reached only if execl fails; the status is then 127 and the check for 0 reports it.
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadFileBytes(marker), "0\n");

  EXPECT_TRUE(registry.DeleteValue("Daybook"));
  EXPECT_FALSE(FileExists(TRegistry::AutostartFolder() + "/Daybook.desktop"));
  // The first delete removed the entry file, so a second one finds nothing and returns false.
  EXPECT_FALSE(registry.DeleteValue("Daybook"));
}

}  // namespace
