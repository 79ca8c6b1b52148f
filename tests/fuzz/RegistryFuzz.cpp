// Reading the settings store: no input may crash; a value written can be read
// back; and a store written once is written again unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "FuzzHome.h"
#include "platform/Registry.h"

namespace {

std::string readAll(const std::string& name) {
  // Binary, so that the later comparison is of the exact bytes.
  std::ifstream in(name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

const char* const Key = "\\Software\\Varnholt\\Daybook";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& home = FuzzHome();
  MakeFolders(home + "/config/respito");
  const std::string store = TRegistry::StoreFileName();
  {
    FILE* out = std::fopen(store.c_str(), "wb");
    std::fwrite(data, 1, size, out);
    std::fclose(out);
  }
  {
    TRegistry registry;
    registry.RootKey = HKEY_LOCAL_MACHINE;
    // Opened without creating: input that holds no such key skips the reads.
    if (registry.OpenKey(Key, false)) {
      for (const char* name : {"Delay", "AutoRun", "CurDIR"}) {
        // Each read has its own try, so a value that is no integer is still read as a string.
        try {
          (void)registry.ReadInteger(name);
        } catch (const ERegistryException&) {
        }
        try {
          (void)registry.ReadString(name);
        } catch (const ERegistryException&) {
        }
      }
    }
    registry.CloseKey();
    // Creating the key must work whatever the input left in the store.
    if (!registry.OpenKey(Key, true)) std::abort();
    registry.WriteInteger("Delay", 42);
    // Quotes, a backslash and a line break are what a text store has to escape, so they must
    // survive the round trip.
    registry.WriteString("CurDIR", "/a \"b\" \\ c\n");
  }
  // Read after the first registry is gone, so anything it writes on closing is included.
  const std::string once = readAll(store);
  {
    TRegistry registry;
    registry.RootKey = HKEY_LOCAL_MACHINE;
    if (!registry.OpenKey(Key, false)) std::abort();
    if (registry.ReadInteger("Delay") != 42) std::abort();
    if (registry.ReadString("CurDIR") != "/a \"b\" \\ c\n") std::abort();
    // Writing the value already there must leave the file the same byte for byte.
    registry.WriteInteger("Delay", 42);
  }
  if (readAll(store) != once) std::abort();
  return 0;
}
