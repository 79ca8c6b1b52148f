/*
 * Changes files with the standard streams and stamps them in nanoseconds since 1970.
 */
#include "support/FileTimes.h"

#include <cstdint>
#include <fstream>

#include "support/WindowsSystem.h"

bool SetModifiedLike(const AnsiString& fileName, const FileIdentity& earlier) {
  return SetModifiedTime(fileName, ModifiedAt(earlier));
}

bool AppendBackdated(const AnsiString& fileName, const AnsiString& bytes, int secondsBack) {
  {
    std::ofstream out(fileName, std::ios::binary | std::ios::app);
    out << bytes;
    if (!out.flush()) return false;
  }
  // The block above has closed the stream, so no late write stamps the file anew; 2 seconds back
  // takes 2000000000 off.
  SetModifiedTime(fileName, FileClockNow() - secondsBack * int64_t(1000000000));
  return true;
}

bool RenamesOverAnOpenFile() { return false; }

std::optional<unsigned> PermissionBitsOf(const AnsiString&) { return std::nullopt; }
