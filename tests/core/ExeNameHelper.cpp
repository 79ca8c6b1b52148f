// Replaces its own file, as an upgrade replaces a running program, and
// prints the path the program then gives for itself.
#include <cstdio>
#include <fstream>
#include <unistd.h>

#include "platform/Application.h"

int main() {
  const AnsiString before = ExeName();
  if (::unlink(before.c_str()) != 0) return 2;
  std::ofstream(before) << "the new version";
  std::printf("%s\n", ExeName().c_str());
  return 0;
}
