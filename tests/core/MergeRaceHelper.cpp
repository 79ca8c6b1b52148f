// One of two programs saving one record file at once: sets its own memos one
// by one and saves after each, trying again while the other holds the file.
#include <cstdlib>
#include <memory>
#include <unistd.h>

#include "platform/Application.h"
#include "store/Cdaybook.h"

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  const AnsiString folder = argv[1];
  const int hour = std::atoi(argv[2]);
  const int count = std::atoi(argv[3]);
  // Milliseconds between two saves, as a user's typing spaces them.
  const int pause = argc > 4 ? std::atoi(argv[4]) : 0;
  InstalledHooks().ExePath = folder + "/respito";
  std::unique_ptr<CDaybook> opened;
  for (int tries = 0; !opened; ++tries) {
    try {
      opened.reset(new CDaybook);
    } catch (const Exception&) {
      if (tries == 10000) return 3;
      ::usleep(500);
    }
  }
  CDaybook& book = *opened;
  for (int i = 0; i < count; ++i) {
    if (pause > 0 && i > 0) ::usleep(static_cast<useconds_t>(pause) * 1000);
    book.SetMemo(EncodeDate(2026, 1, 1) + i + EncodeTime(hour, 0, 0, 0), "memo " + IntToStr(hour) + " " + IntToStr(i));
    for (int tries = 0;; ++tries) {
      try {
        book.SaveToDisk();
        break;
      } catch (const Exception&) {
        if (tries == 10000) return 3;
        ::usleep(200 + static_cast<useconds_t>(::getpid() % 7) * 100);
      }
    }
  }
  return 0;
}
