#include "platform/FileStream.h"
#include "platform/Application.h"
#include "platform/FileStreamParts.h"
#include "platform/Translate.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {

using namespace FileStreamParts;

AnsiString reason(int error) { return std::strerror(error); }

FileIdentity identityFrom(const struct stat& info) {
  FileIdentity identity;
  identity.exists = true;
  identity.device = static_cast<uint64_t>(info.st_dev);
  identity.inode = static_cast<uint64_t>(info.st_ino);
  identity.size = static_cast<int64_t>(info.st_size);
  identity.modifiedSeconds = static_cast<int64_t>(info.st_mtim.tv_sec);
  identity.modifiedNanoseconds = static_cast<int64_t>(info.st_mtim.tv_nsec);
  return identity;
}

AnsiString folderOf(const AnsiString& fileName) {
  const AnsiString folder = ExtractFilePath(fileName);
  return folder.empty() ? AnsiString("./") : folder;
}

AnsiString baseNameOf(const AnsiString& fileName) { return fileName.substr(ExtractFilePath(fileName).size()); }

// Opens without waiting on a FIFO or a device, and keeps the descriptor only
// for a regular file; otherwise -1 with errno set.
int openRegular(const AnsiString& fileName, int flags, mode_t mode = 0600) {
  // A link where others may add names may be theirs.
  if (AccessOf(folderOf(fileName)) != FolderAccess::Private) flags |= O_NOFOLLOW;
  int fd = ::open(fileName.c_str(), flags | O_NONBLOCK | O_CLOEXEC, mode);
  if (fd < 0) return -1;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    errno = EINVAL;
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

int syncRetrying(int fd) {
  int result;
  do result = ::fsync(fd);
  while (result != 0 && errno == EINTR);
  return result;
}

void writeAll(int fd, const AnsiString& fileName, const AnsiString& text) {
  const char* data = text.data();
  int64_t left = static_cast<int64_t>(text.size());
  while (left > 0) {
    int64_t allowed = left;
    ssize_t written;
    const WriteFault writeFault = CurrentWriteFault();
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
      throw CannotWrite(fileName, reason(errno));
    }
    data += written;
    left -= written;
  }
}

constexpr int BusyLockRounds = 40;

void pause(int milliseconds) {
  struct timespec wait {0, milliseconds * 1000000L};
  while (::nanosleep(&wait, &wait) != 0 && errno == EINTR) {
  }
}

AnsiString readFrom(int fd, const AnsiString& fileName, int64_t sizeHint) {
  AnsiString text;
  text.reserve(static_cast<std::size_t>(sizeHint > 0 ? sizeHint : 0));
  char block[65536];
  for (off_t at = 0;;) {
    const ssize_t got = ::pread(fd, block, sizeof block, at);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw CannotRead(fileName, reason(errno));
    if (got == 0) break;
    text.append(block, static_cast<std::size_t>(got));
    at += got;
  }
  return text;
}

// The identity is taken before and after the read: bytes read while another
// program wrote them belong to no version, and are read again.
AnsiString readConsistent(int fd, const AnsiString& fileName, FileIdentity& identity) {
  struct stat before {}, after {};
  AnsiString text;
  for (int round = 0; round < 20; ++round) {
    if (::fstat(fd, &before) != 0) break;
    text = readFrom(fd, fileName, static_cast<int64_t>(before.st_size));
    if (const ReadHook hook = CurrentReadHook()) hook(fileName);
    if (::fstat(fd, &after) != 0) break;
    identity = identityFrom(after);
    if (identityFrom(before) == identity && static_cast<int64_t>(text.size()) == identity.size) return text;
    pause(10);
  }
  // Still changing: an identity no later look can match, so the next save
  // reads the file once more.
  identity = FileIdentity();
  identity.exists = true;
  return text;
}

bool sameFile(const FileIdentity& one, const FileIdentity& other) {
  return one.exists && other.exists && one.device == other.device && one.inode == other.inode;
}

enum class Placed { InPlace, Displaced, NotTried };

// Even just after a look at the path, another program's rename can come
// before ours, which would replace its copy unseen. Swapping the two names
// instead leaves what the path named at that very instant under the
// temporary name: the locked file goes, another copy is swapped back. Where
// the file system cannot swap, nothing is tried.
Placed swapInPlace(const TFileLock& lock, const AnsiString& temporary, const AnsiString& target,
                   const FileIdentity& ours) {
  const FileIdentity locked = lock.Identity();
  const unsigned int how = locked.exists ? RENAME_EXCHANGE : RENAME_NOREPLACE;
  if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), how) != 0) {
    if (errno == EEXIST || (errno == ENOENT && locked.exists)) {
      ::unlink(temporary.c_str());
      return Placed::Displaced;
    }
    return Placed::NotTried;
  }
  if (!locked.exists || sameFile(IdentityOf(temporary), locked)) {
    if (locked.exists) ::unlink(temporary.c_str());
    return Placed::InPlace;
  }
  ::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE);
  // A third copy renamed over ours in between is the newest: it goes back
  // in place, and the one it replaced is left as a save's leftover.
  if (!sameFile(IdentityOf(temporary), ours))
    ::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE);
  else
    ::unlink(temporary.c_str());
  return Placed::Displaced;
}

}  // namespace

int64_t FileClockNow() {
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

bool NameExists(const AnsiString& fileName) {
  struct stat info {};
  return ::lstat(fileName.c_str(), &info) == 0 || errno != ENOENT;
}

FileIdentity IdentityOf(const AnsiString& fileName) {
  struct stat info {};
  if (::stat(fileName.c_str(), &info) != 0) return FileIdentity();
  return identityFrom(info);
}

bool IsRegularFile(const AnsiString& fileName) {
  struct stat info {};
  return ::stat(fileName.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

AnsiString ResolvedPath(const AnsiString& fileName) {
  AnsiString path = fileName;
  // As many hops as the system itself follows before it gives up.
  for (int hop = 0; hop < 40; ++hop) {
    if (AccessOf(folderOf(path)) != FolderAccess::Private) break;
    char target[PATH_MAX];
    const ssize_t length = ::readlink(path.c_str(), target, sizeof target - 1);
    if (length <= 0) break;
    const AnsiString next(target, static_cast<std::size_t>(length));
    path = next[0] == '/' ? next : ExtractFilePath(path) + next;
  }
  return path;
}

LockResult LockFile(int fd, int operation) {
  const LockFunction lockFunction = InstalledHooks().Locks;
  const int result = lockFunction != nullptr ? lockFunction(fd, operation | LOCK_NB) : ::flock(fd, operation | LOCK_NB);
  if (result == 0) return LockResult::Taken;
  if (errno == EWOULDBLOCK) return LockResult::HeldByAnother;
  if (errno == ENOLCK || errno == EOPNOTSUPP) return LockResult::NotSupported;
  return LockResult::Failed;
}

TFileStream::TFileStream(const AnsiString& fileName, uint16_t mode) : fileName_(fileName) {
  if (mode == fmCreate) {
    fd_ = openRegular(fileName, O_RDWR | O_CREAT);
    const LockResult lock = fd_ >= 0 ? LockFile(fd_, LOCK_EX) : LockResult::Failed;
    if (lock != LockResult::Taken && lock != LockResult::NotSupported) {
      if (fd_ >= 0) ::close(fd_);
      fd_ = -1;
      throw CannotCreate(fileName, AnsiString(), AnsiString());
    }
    return;
  }
  fd_ = openRegular(fileName, O_RDONLY);
  if (fd_ < 0) throw EFOpenError(FillIn(Translate("TFileStream", "Cannot open file %1"), {fileName}));
  // A writer that locks the file may be writing it in place: give it a
  // moment. Ours replace the file by rename, so what this descriptor reads
  // stays whole, and the read itself checks that it saw one version.
  for (int round = 0; round < 25 && LockFile(fd_, LOCK_SH) == LockResult::HeldByAnother; ++round) pause(20);
}

TFileStream::~TFileStream() {
  if (fd_ >= 0) ::close(fd_);
}

int64_t TFileStream::Size() const {
  struct stat info {};
  if (::fstat(fd_, &info) != 0) return 0;
  return static_cast<int64_t>(info.st_size);
}

FileIdentity TFileStream::Identity() const {
  struct stat info {};
  if (::fstat(fd_, &info) != 0) return FileIdentity();
  return identityFrom(info);
}

AnsiString TFileStream::ReadAll(FileIdentity& identity) const { return readConsistent(fd_, fileName_, identity); }

int64_t TFileStream::Read(void* buffer, int64_t count) {
  char* into = static_cast<char*>(buffer);
  int64_t done = 0;
  while (done < count) {
    ssize_t got = ::read(fd_, into + done, static_cast<size_t>(count - done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw CannotRead(fileName_, reason(errno));
    if (got == 0) break;
    done += got;
  }
  return done;
}

TFileLock::TFileLock(const AnsiString& fileName) : fileName_(fileName) {
  const auto refuse = [this](const AnsiString& why) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    throw CannotCreate(fileName_, target_, why);
  };
  // Another writer may rename its new version over the path between our open
  // and our lock: a lock on the file it replaced guards nothing, so the lock
  // is taken again until it is on the file that the path names.
  for (int round = 0;; ++round) {
    target_ = ResolvedPath(fileName);
    struct stat info {};
    if (::stat(target_.c_str(), &info) != 0) {
      if (errno == ENOENT) return;
      refuse(reason(errno));
    }
    if (!S_ISREG(info.st_mode)) refuse(Translate("TFileStream", "it is not a regular file"));
    // The owner's write bit is read directly, so that a file the user made
    // read-only stays so even for root, who may write anything.
    if ((info.st_mode & S_IWUSR) == 0) refuse(Translate("TFileStream", "the file is read-only"));
    // An exclusive lock on a network file system needs a descriptor open for writing.
    fd_ = openRegular(target_, O_RDWR);
    if (fd_ < 0) {
      if (errno == ENOENT) continue;
      refuse(reason(errno));
    }
    LockResult lock = LockFile(fd_, LOCK_EX);
    // Readers and writers hold their locks only while they read or replace
    // the file: a busy lock is asked for again for a moment before it counts.
    for (int wait = 0; lock == LockResult::HeldByAnother && wait < BusyLockRounds; ++wait) {
      pause(50);
      lock = LockFile(fd_, LOCK_EX);
    }
    if (lock == LockResult::HeldByAnother) refuse(Translate("TFileStream", "another program is writing it"));
    if (lock != LockResult::Taken && lock != LockResult::NotSupported) refuse(reason(errno));
    struct stat locked {}, atPath {};
    const bool same = ::fstat(fd_, &locked) == 0 && ::stat(target_.c_str(), &atPath) == 0 &&
                      locked.st_dev == atPath.st_dev && locked.st_ino == atPath.st_ino;
    if (same) return;
    if (round == 20) refuse(Translate("TFileStream", "another program keeps replacing it"));
    ::close(fd_);
    fd_ = -1;
  }
}

TFileLock::~TFileLock() {
  if (fd_ >= 0) ::close(fd_);
}

FileIdentity TFileLock::Identity() const {
  struct stat info {};
  if (fd_ < 0 || ::fstat(fd_, &info) != 0) return FileIdentity();
  return identityFrom(info);
}

AnsiString TFileLock::ReadAll(FileIdentity& identity) const {
  identity = FileIdentity();
  if (fd_ < 0) return AnsiString();
  return readConsistent(fd_, fileName_, identity);
}

FileIdentity ReplaceFile(const TFileLock& lock, const AnsiString& text, const StillCurrent& stillCurrent) {
  const AnsiString& fileName = lock.FileName();
  const AnsiString& target = lock.Target();
  AnsiString temporary = folderOf(target) + "." + baseNameOf(target) + SaveMark + "XXXXXX";
  // mkstemp makes the file 0600: private until it takes an old file's mode.
  int fd = ::mkstemp(temporary.data());
  if (fd < 0)
    throw CannotCreate(fileName, target, reason(errno));
  FileIdentity written;
  try {
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0) {
      // Where the user may not give the file away, it becomes theirs.
      if (::fchown(fd, old.st_uid, old.st_gid) != 0) (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
      ::fchmod(fd, old.st_mode & 07777);
    }
    writeAll(fd, fileName, text);
    if (syncRetrying(fd) != 0) throw CannotWrite(fileName, reason(errno));
    struct stat info {};
    if (::fstat(fd, &info) == 0) written = identityFrom(info);
    if (::close(fd) != 0) {
      fd = -1;
      throw CannotWrite(fileName, reason(errno));
    }
    fd = -1;
    // Writing and flushing take a while, and a sync tool takes no lock: what
    // it renamed over the file meanwhile would be lost to the rename.
    if (const ReplaceHook hook = CurrentReplaceHook()) hook(target);
    if (stillCurrent && !stillCurrent()) {
      ::unlink(temporary.c_str());
      return FileIdentity();
    }
    const Placed placed = stillCurrent ? swapInPlace(lock, temporary, target, written) : Placed::NotTried;
    if (placed == Placed::Displaced) return FileIdentity();
    if (placed == Placed::NotTried && ::rename(temporary.c_str(), target.c_str()) != 0)
      throw CannotCreate(fileName, target, reason(errno));
  } catch (...) {
    if (fd >= 0) ::close(fd);
    ::unlink(temporary.c_str());
    throw;
  }
  // The rename itself is durable only once the folder is flushed. Some file
  // systems cannot flush a folder at all (EINVAL); that is no failure.
  const int folder = ::open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) throw CannotWrite(fileName, reason(errno));
  const int synced = syncRetrying(folder);
  const int error = errno;
  ::close(folder);
  if (synced != 0 && error != EINVAL) throw CannotWrite(fileName, reason(error));
  return written;
}

void AppendToFile(const AnsiString& fileName, const AnsiString& bytes) {
  const int fd = openRegular(fileName, O_WRONLY | O_APPEND | O_CREAT);
  if (fd < 0) throw CannotCreate(fileName, AnsiString(), reason(errno));
  const int64_t requested = static_cast<int64_t>(bytes.size());
  ssize_t written;
  do {
    const WriteFault writeFault = CurrentWriteFault();
    const int64_t allowed = writeFault != nullptr ? writeFault(requested) : requested;
    written = allowed < 0 ? -1 : ::write(fd, bytes.data(), static_cast<size_t>(allowed < requested ? allowed : requested));
  } while (written < 0 && errno == EINTR);
  const int error = written < 0 ? errno : ENOSPC;
  if (written != requested) {
    // A part left behind would run into the next line and spoil it too.
    struct stat info {};
    if (written > 0 && ::fstat(fd, &info) == 0 && info.st_size >= written)
      (void)::ftruncate(fd, info.st_size - written);
    ::close(fd);
    throw CannotWrite(fileName, reason(error));
  }
  ::close(fd);
}

void RemoveSaveLeftovers(const AnsiString& fileName) {
  const AnsiString target = ResolvedPath(fileName);
  const AnsiString folder = folderOf(target);
  const AnsiString prefix = "." + baseNameOf(target) + SaveMark;
  DIR* listing = ::opendir(folder.c_str());
  if (listing == nullptr) return;
  while (const dirent* entry = ::readdir(listing)) {
    const AnsiString name = entry->d_name;
    // Exactly the names mkstemp gives: the prefix and six characters.
    if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0)
      ::unlink((folder + name).c_str());
  }
  ::closedir(listing);
}
