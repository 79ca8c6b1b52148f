/*
 * Tells whether this start is the first for a record file, by a lock on a file beside it, and lets
 * the first one listen on a local pipe that later starts can find. Both the lock file's place and
 * the pipe's name come from the record file's real path, so that must be settled first. The
 * constructor then opens the lock file, tries the lock without waiting and derives the name. When
 * opening or locking fails for another reason than a held lock, it stops with error_ set and no
 * pipe name.
 */
#include "desktop/SingleInstance.h"

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>

#include "desktop/RunTime.h"
#include "platform/Application.h"
#include "platform/FileStream.h"
#include "platform/win32/WideText.h"

#include <windows.h>

namespace {

// The full path with its links and short names resolved; the file need not
// exist yet.
AnsiString fullPath(const AnsiString& path) {
  const std::wstring wide = WideOf(path);
  // Asked without a buffer, the call returns the size with the terminating zero; asked with one,
  // the length without it. "C:\a" gives 5, then 4, so a second result that is not below the first
  // is a failure.
  const DWORD length = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (length == 0) return path;
  std::wstring full(length, L'\0');
  const DWORD written = ::GetFullPathNameW(wide.c_str(), length, full.data(), nullptr);
  if (written == 0 || written >= length) return path;
  full.resize(written);
  const std::wstring folder = full.substr(0, full.find_last_of(L"\\/") + 1);
  // Only the folder is opened, as the file may be missing. No access right is needed to ask for a
  // path, but a folder opens only with FILE_FLAG_BACKUP_SEMANTICS. If it cannot be opened, the
  // full path serves with its links unresolved.
  const HANDLE handle = ::CreateFileW(folder.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return Utf8OfWide(full);
  wchar_t real[32768];
  const DWORD realLength = ::GetFinalPathNameByHandleW(handle, real, 32768, FILE_NAME_NORMALIZED);
  ::CloseHandle(handle);
  if (realLength == 0 || realLength >= 32768) return Utf8OfWide(full);
  std::wstring result(real, realLength);
  // "\\?\C:\…" back to "C:\…"; a share's "\\?\UNC\…" to "\\…".
  if (result.rfind(L"\\\\?\\UNC\\", 0) == 0)
    result = L"\\\\" + result.substr(8);
  else if (result.rfind(L"\\\\?\\", 0) == 0)
    result = result.substr(4);
  // A drive's root comes back as "C:\", other folders without the last backslash: "C:\data" needs
  // one before the file's name is put on.
  if (!result.empty() && result.back() != L'\\') result += L'\\';
  return Utf8OfWide(result + full.substr(folder.size()));
}

}  // namespace

AnsiString SingleInstance::RealRecordFile(const AnsiString& recordFile) {
  return fullPath(ResolvedPath(recordFile));
}

// Takes the same way to the real path as the constructor, so that both arrive at the same lock
// file.
AnsiString SingleInstance::LockFileOf(const AnsiString& recordFile) {
  return ExtractFilePath(RealRecordFile(recordFile)) + InstanceLockName;
}

SingleInstance::SingleInstance(const AnsiString& recordFile, Role role, QObject* parent)
    : QObject(parent), recordFile_(RealRecordFile(recordFile)), role_(role) {
  const AnsiString lockFile = ExtractFilePath(recordFile_) + InstanceLockName;
  // The sharing flags let every start open the file; what keeps them apart is the byte lock below.
  HANDLE lock = ::CreateFileW(WideOf(lockFile).c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_HIDDEN, nullptr);
  // LockFileEx is content with read access, so an existing lock file that this user may not write
  // can still be locked.
  if (lock == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_ACCESS_DENIED)
    lock = ::CreateFileW(WideOf(lockFile).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (lock == INVALID_HANDLE_VALUE) {
    error_ = FromQString(tr("Cannot open the lock file %1: %2").arg(ToQString(lockFile), ToQString(SystemMessage(::GetLastError()))));
    return;
  }
  // Closing the handle gives up the lock, so it is held until the last copy of this pointer goes.
  lock_ = std::shared_ptr<void>(lock, ::CloseHandle);
  // The zeroed offset and the length of 1 lock the file's first byte, which works even while the
  // file is empty.
  OVERLAPPED at{};
  if (!::LockFileEx(lock, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
    const DWORD why = ::GetLastError();
    // These two mean that another start holds the lock, an expected answer; anything else says
    // nothing about who is first and is reported.
    if (why != ERROR_LOCK_VIOLATION && why != ERROR_SHARING_VIOLATION) {
      error_ = FromQString(tr("Cannot lock the lock file %1: %2").arg(ToQString(lockFile), ToQString(SystemMessage(why))));
      return;
    }
    first_ = false;
  }

  // Pipe names are the machine's: the user's name keeps users apart, and the
  // pipe answers only the user who made it. Windows' paths ignore case.
  wchar_t user[257] = L"";
  DWORD userLength = 257;
  ::GetUserNameW(user, &userLength);
  const QByteArray key = QString::fromStdString(recordFile_).toLower().toUtf8() + '\n' + QString::fromWCharArray(user).toUtf8();
  // The hash makes a name of fixed length, 8 + 24 = 32 characters, without the path's backslashes,
  // which a pipe's name may not contain.
  socketName_ = "respito-" + QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(24);
  // A command-line run can hold the lock as the first, but it does not listen.
  if (!first_ || role_ == Role::CommandLine) return;
  startListening();
}

void SingleInstance::listen() {
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  // Without a pipe this start stays the first, since the lock alone decides that; server_ is then
  // null.
  if (!server_->listen(socketName_)) {
    delete server_;
    server_ = nullptr;
    return;
  }
  connect(server_, &QLocalServer::newConnection, this, [this] {
    // Several clients may be waiting by the time this runs, so it takes them until none is left.
    while (QLocalSocket* client = server_->nextPendingConnection()) {
      // Connected before serve, so that a client that leaves while being served is still deleted.
      connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
      serve(client);
    }
  });
}

// Windows lets a program bring its window to the front only while it holds
// the foreground, which this start has and hands on.
void SingleInstance::yieldTheForeground() { ::AllowSetForegroundWindow(ASFW_ANY); }
