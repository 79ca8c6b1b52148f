// Files of the program. A reader holds a shared advisory lock and a writer an
// exclusive one, so a file is never read while another program replaces it.
// Where the file system has no locking (some network mounts) the program goes
// on without it.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/RunTimeHooks.h"
#include "platform/SysUtils.h"

constexpr uint16_t fmOpenRead = 0x0000;
constexpr uint16_t fmCreate = 0xFFFF;

// What tells one version of a file from another: a rename brings a new
// inode, a write a new size or modification time.
struct FileIdentity {
  bool exists = false;
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = 0;
  int64_t modifiedSeconds = 0;
  int64_t modifiedNanoseconds = 0;
  bool operator==(const FileIdentity& other) const;
  bool operator!=(const FileIdentity& other) const { return !(*this == other); }
};

// Whether the path names anything, also a link that leads nowhere; a name
// that cannot be looked at for another reason than its absence counts too.
bool NameExists(const AnsiString& fileName);

// The identity of the file a path names, links followed.
FileIdentity IdentityOf(const AnsiString& fileName);

// Whether the path, links followed, names a plain file: no folder, device or
// pipe.
bool IsRegularFile(const AnsiString& fileName);

// The wall clock as file times count, in nanoseconds since 1970.
int64_t FileClockNow();
// The modification time of an identity on that scale.
int64_t ModifiedAt(const FileIdentity& identity);

// A fast 64-bit hash of a file's bytes, for telling apart two versions whose
// identity is the same (a rewrite within one tick of a coarse file clock).
uint64_t ContentHash(const AnsiString& bytes);

// The path with its symbolic links followed to the file they end at; that
// file need not exist yet. A link in a folder where others may add names is
// not followed, nor opened through.
AnsiString ResolvedPath(const AnsiString& fileName);

class TFileStream {
 public:
  // fmOpenRead opens an existing regular file for reading and raises
  // EFOpenError "Cannot open file %s" otherwise; a writer's lock delays it
  // briefly but never refuses it. fmCreate makes a missing
  // file, empty, and raises EFCreateError "Cannot create file %s" when it
  // cannot; it never empties an existing file: whole contents are replaced by
  // WriteWholeFile. Neither ever waits on a FIFO or a device.
  TFileStream(const AnsiString& fileName, uint16_t mode);
  ~TFileStream();
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;

  int64_t Size() const;
  FileIdentity Identity() const;
  // Reads up to count bytes; raises EFOpenError on a read error.
  int64_t Read(void* buffer, int64_t count);
  // The whole file and the identity of exactly those bytes: a file that
  // changes while it is read is read again.
  AnsiString ReadAll(FileIdentity& identity) const;

 private:
  AnsiString fileName_;
#ifdef _WIN32
  void* handle_ = nullptr;
#else
  int fd_ = -1;
#endif
};

// Asked once the new version is written and flushed, just before it takes the
// file's place: false when the file at the path is no longer the version the
// text was made from (a sync tool renamed its copy over it meanwhile).
using StillCurrent = std::function<bool()>;

// The exclusive lock of a file that is about to be replaced, held from before
// it is looked at until the new version is in place. Raises EFCreateError
// "Cannot create file %s" when the file may not be replaced: another program
// holds it, it is not a regular file, or its mode grants its owner no write
// permission. A missing file is no error: there is nothing to lock.
class TFileLock {
 public:
  explicit TFileLock(const AnsiString& fileName);
  ~TFileLock();
  TFileLock(const TFileLock&) = delete;
  TFileLock& operator=(const TFileLock&) = delete;

  const AnsiString& FileName() const { return fileName_; }
  // The file the links end at, where the new version is written.
  const AnsiString& Target() const { return target_; }
  FileIdentity Identity() const;
  // The whole file as it is now, with the identity of those bytes; empty for
  // a missing file.
  AnsiString ReadAll(FileIdentity& identity) const;

 private:
  AnsiString fileName_;
  AnsiString target_;
#ifdef _WIN32
  // Windows renames nothing over a file that is open: the replace lets go
  // of the lock's handle at the last moment.
  friend FileIdentity ReplaceFile(const TFileLock& lock, const AnsiString& text, const StillCurrent& stillCurrent);
  mutable void* handle_ = nullptr;
  // Let go by the replace: the file is read through its path from then on.
  mutable bool released_ = false;
#else
  int fd_ = -1;
#endif
};

// Replaces the locked file with the text so that at every instant the file is
// the whole old or the whole new text: a temporary file beside the link's
// target is written, flushed and renamed over it. A new file is private to
// the user; an existing one keeps its mode, owner and group. Raises
// EFCreateError when the file cannot be made, EWriteError when the text
// cannot be stored whole; the old file is then untouched. Returns the
// identity of the new file; when stillCurrent says no, nothing is replaced
// and the identity returned is of no file.
FileIdentity ReplaceFile(const TFileLock& lock, const AnsiString& text, const StillCurrent& stillCurrent = nullptr);
// The same with a lock of its own.
FileIdentity WriteWholeFile(const AnsiString& fileName, const AnsiString& text);

// Adds the bytes to the end of the file with one write on a descriptor open
// for appending, so that a crash leaves a line whole or not there at all. A
// new file is private to the user. Raises EFCreateError "Cannot create file
// %s" when the file cannot be opened, EWriteError when the bytes cannot be
// stored whole; a part that was stored is cut off again.
void AppendToFile(const AnsiString& fileName, const AnsiString& bytes);

// Removes what a save of this file left behind when it was killed half-way.
void RemoveSaveLeftovers(const AnsiString& fileName);

// The file hooks of tests are InstalledHooks()'s (platform/RunTimeHooks.h).

enum class LockResult { Taken, HeldByAnother, NotSupported, Failed };
// Takes a non-blocking lock (LOCK_SH or LOCK_EX); errno tells why it failed.
LockResult LockFile(int fd, int operation);
