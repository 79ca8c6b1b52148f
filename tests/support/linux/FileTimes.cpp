/*
 * Dresses up outside changes with the POSIX calls, which set file times to the nanosecond.
 */
#include "support/FileTimes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

bool SetModifiedLike(const AnsiString& fileName, const FileIdentity& earlier) {
  // utimensat takes the access time first, then the modification time; both get the earlier stamp.
  const struct timespec times[2] = {{earlier.modifiedSeconds, earlier.modifiedNanoseconds},
                                    {earlier.modifiedSeconds, earlier.modifiedNanoseconds}};
  return ::utimensat(AT_FDCWD, fileName.c_str(), times, 0) == 0;
}

bool AppendBackdated(const AnsiString& fileName, const AnsiString& bytes, int secondsBack) {
  // Without O_CREAT a missing file is a failure and is not made.
  const int fd = ::open(fileName.c_str(), O_WRONLY | O_APPEND);
  if (fd < 0) return false;
  const bool written = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  struct timespec times[2] {};
  ::clock_gettime(CLOCK_REALTIME, &times[0]);
  times[0].tv_sec -= secondsBack;
  times[1] = times[0];
  ::futimens(fd, times);
  ::close(fd);
  return written;
}

bool RenamesOverAnOpenFile() { return true; }

std::optional<unsigned> PermissionBitsOf(const AnsiString& fileName) {
  struct stat status {};
  // A file that is not there has no bits the test could expect.
  if (::stat(fileName.c_str(), &status) != 0) return ~0u;
  // Drops the file type and keeps the permission bits: 0100600 gives 0600.
  return static_cast<unsigned>(status.st_mode & 07777);
}
