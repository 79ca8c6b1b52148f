// Reads the record files of the given folders into stores and writes them in
// turn over the target file, round and round, until it is killed.
#include <memory>
#include <vector>

#include "platform/Application.h"
#include "platform/FileStream.h"
#include "store/Cdaybook.h"

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  std::vector<std::unique_ptr<CDaybook>> books;
  for (int i = 2; i < argc; ++i) {
    InstalledHooks().ExePath = AnsiString(argv[i]) + "/respito";
    books.emplace_back(new CDaybook);
  }
  for (std::size_t n = 0;; ++n) {
    try {
      // Written as a save writes, without the merge, which would make every
      // store take on the target's memos after the first round.
      WriteWholeFile(argv[1], books[n % books.size()]->OutputAll());
    } catch (const Exception&) {
      // Locked for a moment by the test reading it; the next round saves.
    }
  }
}
