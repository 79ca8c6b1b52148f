#include "platform/FileStream.h"

#include <windows.h>

#include <cerrno>
#include <cstring>
#include <cwchar>

#include "platform/FileStreamParts.h"
#include "platform/Translate.h"
#include "platform/win32/WideText.h"
// <windows.h> names ReplaceFileW so; the run time's ReplaceFile is ours.
#undef ReplaceFile

namespace {

using namespace FileStreamParts;

// Locks on Windows keep other handles from reading the bytes they cover.
// Locking one byte far beyond any file's end instead makes them a sign
// between the programs that ask for it, as flock is, and readers go on
// reading the bytes of a file that a writer is about to replace.
constexpr DWORD LockOffsetLow = 0xFFFFFFFE;
constexpr DWORD LockOffsetHigh = 0x7FFFFFFF;

// Every handle lets others read, write, rename and delete, so that a writer
// can rename its new version over a file that a reader holds open.
constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

AnsiString reason(DWORD error) { return SystemMessage(error); }

AnsiString folderOf(const AnsiString& fileName) {
  const AnsiString folder = ExtractFilePath(fileName);
  return folder.empty() ? AnsiString(".\\") : folder;
}

AnsiString baseNameOf(const AnsiString& fileName) { return fileName.substr(ExtractFilePath(fileName).size()); }

// FILETIME counts 100 ns from 1601; file identities count from 1970.
constexpr int64_t FileTimeOf1970 = 116444736000000000;

int64_t nanosecondsOf(const FILETIME& time) {
  const int64_t ticks = (static_cast<int64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  return (ticks - FileTimeOf1970) * 100;
}

FileIdentity identityFrom(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(file, &info)) return FileIdentity();
  FileIdentity identity;
  identity.exists = true;
  identity.device = info.dwVolumeSerialNumber;
  identity.inode = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  identity.size = static_cast<int64_t>((static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
  const int64_t modified = nanosecondsOf(info.ftLastWriteTime);
  identity.modifiedSeconds = modified / 1000000000;
  identity.modifiedNanoseconds = modified % 1000000000;
  return identity;
}

// Opens an existing file or makes one, and keeps the handle only for a file
// on a disk: a pipe, a device or a folder is refused without waiting on it.
HANDLE openRegular(const AnsiString& fileName, DWORD access, DWORD disposition) {
  const HANDLE file =
      ::CreateFileW(WideOf(fileName).c_str(), access, ShareAll, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return file;
  BY_HANDLE_FILE_INFORMATION info{};
  if (::GetFileType(file) != FILE_TYPE_DISK || !::GetFileInformationByHandle(file, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    ::CloseHandle(file);
    ::SetLastError(ERROR_INVALID_FUNCTION);
    return INVALID_HANDLE_VALUE;
  }
  return file;
}

enum class Locked { Taken, HeldByAnother, Failed };

Locked lock(HANDLE file, bool exclusive) {
  OVERLAPPED at{};
  at.Offset = LockOffsetLow;
  at.OffsetHigh = LockOffsetHigh;
  const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
  if (::LockFileEx(file, flags, 0, 1, 0, &at)) return Locked::Taken;
  return ::GetLastError() == ERROR_LOCK_VIOLATION || ::GetLastError() == ERROR_SHARING_VIOLATION ? Locked::HeldByAnother
                                                                                                 : Locked::Failed;
}

bool missing(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

void writeAll(HANDLE file, const AnsiString& fileName, const AnsiString& text) {
  const char* data = text.data();
  int64_t left = static_cast<int64_t>(text.size());
  while (left > 0) {
    int64_t allowed = left;
    const WriteFault writeFault = CurrentWriteFault();
    if (writeFault != nullptr && (allowed = writeFault(left)) < 0) throw CannotWrite(fileName, std::strerror(errno));
    const int64_t chunk = allowed < left ? allowed : left;
    DWORD written = 0;
    const DWORD asked = static_cast<DWORD>(chunk < (int64_t(1) << 30) ? chunk : (int64_t(1) << 30));
    if (!::WriteFile(file, data, asked, &written, nullptr)) throw CannotWrite(fileName, reason(::GetLastError()));
    // A write that stores nothing found the disk full; its words are the
    // run time's, as on Linux.
    if (written == 0) throw CannotWrite(fileName, std::strerror(ENOSPC));
    data += written;
    left -= written;
  }
}

AnsiString readFrom(HANDLE file, const AnsiString& fileName, int64_t sizeHint) {
  AnsiString text;
  text.reserve(static_cast<std::size_t>(sizeHint > 0 ? sizeHint : 0));
  char block[65536];
  for (uint64_t at = 0;;) {
    OVERLAPPED position{};
    position.Offset = static_cast<DWORD>(at);
    position.OffsetHigh = static_cast<DWORD>(at >> 32);
    DWORD got = 0;
    if (!::ReadFile(file, block, sizeof block, &got, &position)) {
      if (::GetLastError() == ERROR_HANDLE_EOF) break;
      throw CannotRead(fileName, reason(::GetLastError()));
    }
    if (got == 0) break;
    text.append(block, got);
    at += got;
  }
  return text;
}

// The identity is taken before and after the read: bytes read while another
// program wrote them belong to no version, and are read again.
AnsiString readConsistent(HANDLE file, const AnsiString& fileName, FileIdentity& identity) {
  AnsiString text;
  for (int round = 0; round < 20; ++round) {
    const FileIdentity before = identityFrom(file);
    if (!before.exists) break;
    text = readFrom(file, fileName, before.size);
    if (const ReadHook hook = CurrentReadHook()) hook(fileName);
    identity = identityFrom(file);
    if (before == identity && static_cast<int64_t>(text.size()) == identity.size) return text;
    ::Sleep(10);
  }
  // Still changing: an identity no later look can match, so the next save
  // reads the file once more.
  identity = FileIdentity();
  identity.exists = true;
  return text;
}

HANDLE handleOf(void* handle) { return handle == nullptr ? INVALID_HANDLE_VALUE : static_cast<HANDLE>(handle); }

}  // namespace

int64_t FileClockNow() {
  FILETIME now{};
  ::GetSystemTimePreciseAsFileTime(&now);
  return nanosecondsOf(now);
}

bool NameExists(const AnsiString& fileName) {
  if (::GetFileAttributesW(WideOf(fileName).c_str()) != INVALID_FILE_ATTRIBUTES) return true;
  return !missing(::GetLastError());
}

FileIdentity IdentityOf(const AnsiString& fileName) {
  // No access asked: the identity can be read of a file another program
  // holds, and of one the user may only list.
  const HANDLE file =
      ::CreateFileW(WideOf(fileName).c_str(), 0, ShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return FileIdentity();
  const FileIdentity identity = identityFrom(file);
  ::CloseHandle(file);
  return identity;
}

bool IsRegularFile(const AnsiString& fileName) {
  const DWORD attributes = ::GetFileAttributesW(WideOf(fileName).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
         (attributes & FILE_ATTRIBUTE_DEVICE) == 0;
}

// Links on Windows need rights a user seldom has, and the record file's
// folder is the user's own: paths are taken as they are.
AnsiString ResolvedPath(const AnsiString& fileName) { return fileName; }

TFileStream::TFileStream(const AnsiString& fileName, uint16_t mode) : fileName_(fileName) {
  if (mode == fmCreate) {
    HANDLE file = openRegular(fileName, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS);
    if (file == INVALID_HANDLE_VALUE || lock(file, true) != Locked::Taken) {
      if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
      throw CannotCreate(fileName, AnsiString(), AnsiString());
    }
    handle_ = file;
    return;
  }
  HANDLE file = openRegular(fileName, GENERIC_READ, OPEN_EXISTING);
  if (file == INVALID_HANDLE_VALUE)
    throw EFOpenError(FillIn(Translate("TFileStream", "Cannot open file %1"), {fileName}));
  handle_ = file;
  // A writer holds its lock only while it replaces the file, which it does
  // by rename: what this handle reads stays whole.
  for (int round = 0; round < 25 && lock(file, false) == Locked::HeldByAnother; ++round) ::Sleep(20);
}

TFileStream::~TFileStream() {
  if (handle_ != nullptr) ::CloseHandle(handleOf(handle_));
}

int64_t TFileStream::Size() const {
  LARGE_INTEGER size{};
  return ::GetFileSizeEx(handleOf(handle_), &size) ? static_cast<int64_t>(size.QuadPart) : 0;
}

FileIdentity TFileStream::Identity() const { return identityFrom(handleOf(handle_)); }

AnsiString TFileStream::ReadAll(FileIdentity& identity) const {
  return readConsistent(handleOf(handle_), fileName_, identity);
}

int64_t TFileStream::Read(void* buffer, int64_t count) {
  char* into = static_cast<char*>(buffer);
  int64_t done = 0;
  while (done < count) {
    const int64_t rest = count - done;
    DWORD got = 0;
    if (!::ReadFile(handleOf(handle_), into + done,
                    static_cast<DWORD>(rest < (int64_t(1) << 30) ? rest : (int64_t(1) << 30)), &got, nullptr))
      throw CannotRead(fileName_, reason(::GetLastError()));
    if (got == 0) break;
    done += got;
  }
  return done;
}

TFileLock::TFileLock(const AnsiString& fileName) : fileName_(fileName), target_(fileName) {
  const auto refuse = [this](const AnsiString& why) {
    if (handle_ != nullptr) ::CloseHandle(handleOf(handle_));
    handle_ = nullptr;
    throw CannotCreate(fileName_, target_, why);
  };
  // Another writer may rename its new version over the path between our open
  // and our lock: the lock is taken again until it is on the file the path names.
  for (int round = 0;; ++round) {
    const DWORD attributes = ::GetFileAttributesW(WideOf(target_).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
      if (missing(::GetLastError())) return;
      refuse(reason(::GetLastError()));
    }
    if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0)
      refuse(Translate("TFileStream", "it is not a regular file"));
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) refuse(Translate("TFileStream", "the file is read-only"));
    const HANDLE file = openRegular(target_, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING);
    if (file == INVALID_HANDLE_VALUE) {
      if (missing(::GetLastError())) continue;
      refuse(reason(::GetLastError()));
    }
    handle_ = file;
    const Locked locked = lock(file, true);
    if (locked == Locked::HeldByAnother) refuse(Translate("TFileStream", "another program is writing it"));
    if (locked != Locked::Taken) refuse(reason(::GetLastError()));
    const FileIdentity held = identityFrom(file), atPath = IdentityOf(target_);
    if (held.exists && atPath.exists && held.device == atPath.device && held.inode == atPath.inode) return;
    if (round == 20) refuse(Translate("TFileStream", "another program keeps replacing it"));
    ::CloseHandle(file);
    handle_ = nullptr;
  }
}

TFileLock::~TFileLock() {
  if (handle_ != nullptr) ::CloseHandle(handleOf(handle_));
}

FileIdentity TFileLock::Identity() const {
  return handle_ == nullptr ? FileIdentity() : identityFrom(handleOf(handle_));
}

AnsiString TFileLock::ReadAll(FileIdentity& identity) const {
  identity = FileIdentity();
  if (handle_ != nullptr) return readConsistent(handleOf(handle_), fileName_, identity);
  if (!released_) return AnsiString();
  const HANDLE file = openRegular(target_, GENERIC_READ, OPEN_EXISTING);
  if (file == INVALID_HANDLE_VALUE) {
    if (missing(::GetLastError())) return AnsiString();
    throw CannotRead(fileName_, reason(::GetLastError()));
  }
  AnsiString text;
  try {
    text = readConsistent(file, fileName_, identity);
  } catch (...) {
    ::CloseHandle(file);
    throw;
  }
  ::CloseHandle(file);
  return text;
}

FileIdentity ReplaceFile(const TFileLock& lock, const AnsiString& text, const StillCurrent& stillCurrent) {
  const AnsiString& fileName = lock.FileName();
  const AnsiString& target = lock.Target();
  const AnsiString stem = folderOf(target) + "." + baseNameOf(target) + SaveMark;
  // Six characters, as the POSIX build's temporary files have.
  AnsiString temporary;
  HANDLE file = INVALID_HANDLE_VALUE;
  for (unsigned attempt = 0; file == INVALID_HANDLE_VALUE; ++attempt) {
    const unsigned long long seed = ::GetTickCount64() ^
                                    (static_cast<unsigned long long>(::GetCurrentProcessId()) << 20) ^
                                    (static_cast<unsigned long long>(attempt) * 0x9E3779B97F4A7C15ull);
    char name[7];
    for (int k = 0; k < 6; ++k) name[k] = "abcdefghijklmnopqrstuvwxyz0123456789"[(seed >> (k * 6)) % 36];
    name[6] = '\0';
    temporary = stem + name;
    file = ::CreateFileW(WideOf(temporary).c_str(), GENERIC_READ | GENERIC_WRITE, ShareAll, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE && (::GetLastError() != ERROR_FILE_EXISTS || attempt == 100))
      throw CannotCreate(fileName, target, reason(::GetLastError()));
  }
  FileIdentity written;
  try {
    writeAll(file, fileName, text);
    if (!::FlushFileBuffers(file)) throw CannotWrite(fileName, reason(::GetLastError()));
    written = identityFrom(file);
    ::CloseHandle(file);
    file = INVALID_HANDLE_VALUE;
    // Windows renames nothing over a file that is open, not even with
    // FILE_SHARE_DELETE: the lock lets go of its handle now, and a reader
    // that holds the file for the moment of its read is waited for.
    if (lock.handle_ != nullptr) {
      ::CloseHandle(handleOf(lock.handle_));
      lock.handle_ = nullptr;
      lock.released_ = true;
    }
    // Only now can a sync tool rename its copy over the file, which the move
    // would throw away: the file is looked at once more, as late as can be.
    if (const ReplaceHook hook = CurrentReplaceHook()) hook(target);
    if (stillCurrent && !stillCurrent()) {
      ::DeleteFileW(WideOf(temporary).c_str());
      return FileIdentity();
    }
    // Write-through: the rename is on the disk when the call returns.
    for (int round = 0; !::MoveFileExW(WideOf(temporary).c_str(), WideOf(target).c_str(),
                                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
         ++round) {
      const DWORD error = ::GetLastError();
      if ((error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) || round == 50)
        throw CannotCreate(fileName, target, reason(error));
      ::Sleep(20);
    }
    // A file system may set the time of the last write when the file is
    // closed: the identity is that of the file in its place, as long as it
    // is still ours.
    const FileIdentity inPlace = IdentityOf(target);
    if (inPlace.exists && inPlace.device == written.device && inPlace.inode == written.inode) written = inPlace;
  } catch (...) {
    if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
    ::DeleteFileW(WideOf(temporary).c_str());
    throw;
  }
  return written;
}

void AppendToFile(const AnsiString& fileName, const AnsiString& bytes) {
  // Asking to append only makes each write go to the end as one piece, also
  // beside another program appending.
  HANDLE file = ::CreateFileW(WideOf(fileName).c_str(), FILE_APPEND_DATA | SYNCHRONIZE, ShareAll, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) throw CannotCreate(fileName, AnsiString(), reason(::GetLastError()));
  if (::GetFileType(file) != FILE_TYPE_DISK) {
    ::CloseHandle(file);
    throw CannotCreate(fileName, AnsiString(), Translate("TFileStream", "it is not a regular file"));
  }
  const int64_t requested = static_cast<int64_t>(bytes.size());
  const WriteFault writeFault = CurrentWriteFault();
  const int64_t allowed = writeFault != nullptr ? writeFault(requested) : requested;
  DWORD written = 0;
  AnsiString why;
  if (allowed < 0)
    why = std::strerror(errno);
  else if (!::WriteFile(file, bytes.data(), static_cast<DWORD>(allowed < requested ? allowed : requested), &written,
                        nullptr))
    why = reason(::GetLastError());
  else if (static_cast<int64_t>(written) != requested)
    why = std::strerror(ENOSPC);
  ::CloseHandle(file);
  if (why.empty()) return;
  // A part left behind would run into the next line and spoil it too.
  if (written > 0) {
    file = ::CreateFileW(WideOf(fileName).c_str(), GENERIC_WRITE, ShareAll, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    LARGE_INTEGER size{};
    if (file != INVALID_HANDLE_VALUE && ::GetFileSizeEx(file, &size) && size.QuadPart >= written) {
      size.QuadPart -= written;
      if (::SetFilePointerEx(file, size, nullptr, FILE_BEGIN)) ::SetEndOfFile(file);
    }
    if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
  }
  throw CannotWrite(fileName, why);
}

void RemoveSaveLeftovers(const AnsiString& fileName) {
  const AnsiString folder = folderOf(fileName);
  const AnsiString prefix = "." + baseNameOf(fileName) + SaveMark;
  WIN32_FIND_DATAW found{};
  const HANDLE listing = ::FindFirstFileW(WideOf(folder + prefix + "*").c_str(), &found);
  if (listing == INVALID_HANDLE_VALUE) return;
  do {
    const AnsiString name = Utf8OfWide(found.cFileName, std::wcslen(found.cFileName));
    // Exactly the names a save gives: the prefix and six characters.
    if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0)
      ::DeleteFileW(WideOf(folder + name).c_str());
  } while (::FindNextFileW(listing, &found));
  ::FindClose(listing);
}
