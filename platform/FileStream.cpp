#include "platform/FileStream.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

WriteFault writeFault = nullptr;

AnsiString reason(int error) { return std::strerror(error); }

// Holds the lock of a file while a new version is written beside it.
class LockedFile {
 public:
  explicit LockedFile(const AnsiString& fileName) {
    fd_ = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
      // A missing file has nothing to lock; any other failure means that the
      // file cannot be replaced either.
      if (errno != ENOENT) throw EFCreateError(Format("Cannot create file %s", fileName));
      return;
    }
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd_);
      fd_ = -1;
      throw EFCreateError(Format("Cannot create file %s", fileName));
    }
  }
  ~LockedFile() {
    if (fd_ >= 0) ::close(fd_);
  }

 private:
  int fd_ = -1;
};

void writeAll(int fd, const AnsiString& fileName, const AnsiString& text) {
  const char* data = text.data();
  int64_t left = static_cast<int64_t>(text.size());
  while (left > 0) {
    int64_t allowed = left;
    ssize_t written;
    if (writeFault != nullptr && (allowed = writeFault(left)) < 0) {
      written = -1;
    } else {
      written = ::write(fd, data, static_cast<size_t>(allowed < left ? allowed : left));
      if (written == 0) {
        written = -1;
        errno = ENOSPC;
      }
    }
    if (written < 0) {
      if (errno == EINTR) continue;
      throw EWriteError("Cannot write file " + fileName + ": " + reason(errno));
    }
    data += written;
    left -= written;
  }
}

}  // namespace

TFileStream::TFileStream(const AnsiString& fileName, uint16_t mode) : fileName_(fileName) {
  if (mode == fmCreate) {
    fd_ = ::open(fileName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0 || ::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      if (fd_ >= 0) ::close(fd_);
      throw EFCreateError(Format("Cannot create file %s", fileName));
    }
    return;
  }
  fd_ = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat info {};
  if (fd_ >= 0 && (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode) || ::flock(fd_, LOCK_EX | LOCK_NB) != 0)) {
    ::close(fd_);
    fd_ = -1;
  }
  if (fd_ < 0) throw EFOpenError(Format("Cannot open file %s", fileName));
}

TFileStream::~TFileStream() {
  if (fd_ >= 0) ::close(fd_);
}

int64_t TFileStream::Size() const {
  struct stat info {};
  if (::fstat(fd_, &info) != 0) return 0;
  return static_cast<int64_t>(info.st_size);
}

int64_t TFileStream::Read(void* buffer, int64_t count) {
  char* into = static_cast<char*>(buffer);
  int64_t done = 0;
  while (done < count) {
    ssize_t got = ::read(fd_, into + done, static_cast<size_t>(count - done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw EFOpenError("Cannot read file " + fileName_ + ": " + reason(errno));
    if (got == 0) break;
    done += got;
  }
  return done;
}

void WriteWholeFile(const AnsiString& fileName, const AnsiString& text) {
  LockedFile lock(fileName);
  AnsiString temporary = fileName + ".XXXXXX";
  int fd = ::mkstemp(temporary.data());
  if (fd < 0) throw EFCreateError(Format("Cannot create file %s", fileName));
  try {
    struct stat old {};
    // Keep the permissions the user gave the file.
    ::fchmod(fd, ::stat(fileName.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644);
    writeAll(fd, fileName, text);
    if (::fsync(fd) != 0) throw EWriteError("Cannot write file " + fileName + ": " + reason(errno));
    if (::close(fd) != 0) {
      fd = -1;
      throw EWriteError("Cannot write file " + fileName + ": " + reason(errno));
    }
    fd = -1;
    if (::rename(temporary.c_str(), fileName.c_str()) != 0)
      throw EFCreateError(Format("Cannot create file %s", fileName));
  } catch (...) {
    if (fd >= 0) ::close(fd);
    ::unlink(temporary.c_str());
    throw;
  }
  // The rename itself is durable only once the folder is flushed.
  AnsiString folder = ExtractFilePath(fileName);
  int dirFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
}

void SetWriteFault(WriteFault fault) { writeFault = fault; }
