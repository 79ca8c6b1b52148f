#include "desktop/SingleInstance.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "desktop/RunTime.h"
#include "platform/Application.h"
#include "platform/FileStream.h"

namespace {

// A folder that only this user can enter, so that no one else can put a
// socket of their own in the program's place.
bool privateFolder(const AnsiString& folder) {
  struct stat info {};
  return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid() &&
         (info.st_mode & 077) == 0;
}

// Qt names files in UTF-8; to it, a folder whose name is not would be
// another folder.
bool nameableByQt(const AnsiString& folder) {
  const QByteArray bytes = QByteArray::fromStdString(folder);
  return QFile::encodeName(QFile::decodeName(bytes)) == bytes;
}

// Where the socket may live, best first: the session's runtime folder, the
// user's runtime folder that a session without XDG_RUNTIME_DIR (cron, ssh)
// does not name, then a folder in the user's cache, made only when make is
// true. Empty when that place is not private to the user.
AnsiString socketFolderAt(int place, bool make) {
  if (place == 0) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime != nullptr && runtime[0] == '/' && privateFolder(runtime) ? AnsiString(runtime) : AnsiString();
  }
  if (place == 1) {
    const AnsiString runtime = "/run/user/" + std::to_string(::getuid());
    const char* named = std::getenv("XDG_RUNTIME_DIR");
    // Where the session names another, the socket is kept there.
    if (make && named != nullptr && named[0] != '\0') return AnsiString();
    return privateFolder(runtime) ? runtime : AnsiString();
  }
  const AnsiString folder = CacheHome() + "/respito";
  if (make) {
    MakeFolders(folder);
    struct stat info {};
    if (::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid())
      ::chmod(folder.c_str(), 0700);
  }
  return privateFolder(folder) ? folder : AnsiString();
}
constexpr int SocketPlaces = 3;

// The socket's path as the lock file holds it; empty where it holds none.
AnsiString namedSocket(int lockFd) {
  if (lockFd < 0) return AnsiString();
  char path[PATH_MAX];
  const ssize_t length = ::pread(lockFd, path, sizeof path, 0);
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof path) return AnsiString();
  const AnsiString text(path, static_cast<std::size_t>(length));
  return text.find('\0') == AnsiString::npos && text[0] == '/' ? text : AnsiString();
}

void nameSocket(int lockFd, const AnsiString& socket) {
  // A lock file opened for reading alone cannot tell; the folders are
  // looked through instead.
  if (::ftruncate(lockFd, 0) != 0) return;
  if (::pwrite(lockFd, socket.data(), socket.size(), 0) != static_cast<ssize_t>(socket.size()))
    static_cast<void>(::ftruncate(lockFd, 0));
}

}  // namespace

AnsiString SingleInstance::RealRecordFile(const AnsiString& recordFile) {
  AnsiString path = recordFile;
  char real[PATH_MAX];
  // A link to a file not made yet still names that file.
  for (int hops = 0; hops < 40; ++hops) {
    if (::realpath(path.c_str(), real) != nullptr) return real;
    char target[PATH_MAX];
    const ssize_t length = ::readlink(path.c_str(), target, sizeof target - 1);
    if (length <= 0) break;
    const AnsiString next(target, static_cast<std::size_t>(length));
    path = next[0] == '/' ? next : ExtractFilePath(path) + next;
  }
  const AnsiString folder = ExtractFilePath(path);
  if (::realpath(folder.c_str(), real) != nullptr) return AnsiString(real) + "/" + path.substr(folder.size());
  return path;
}

AnsiString SingleInstance::LockFileOf(const AnsiString& recordFile) {
  return ExtractFilePath(RealRecordFile(recordFile)) + InstanceLockName;
}

SingleInstance::SingleInstance(const AnsiString& recordFile, Role role, QObject* parent)
    : QObject(parent), recordFile_(RealRecordFile(recordFile)), role_(role) {
  const AnsiString lockFile = ExtractFilePath(recordFile_) + InstanceLockName;
  // A folder that others may write is refused before anything is made in it:
  // a link planted there as the lock file would have it made elsewhere.
  const AnsiString unsafe = UnsafeFileReason(recordFile);
  if (!unsafe.empty()) {
    error_ = FromQString(tr("The record file %1 cannot be used, because %2.").arg(ToQString(recordFile_), ToQString(unsafe)));
    return;
  }
  // Nor is a link followed where the folder is not the user's alone.
  const int noFollow = AccessOf(ExtractFilePath(lockFile)) == FolderAccess::Private ? 0 : O_NOFOLLOW;
  // A lock file left by another user may be readable only: flock needs no
  // write access, but a network file system's exclusive lock does.
  int lockFd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK | noFollow, 0600);
  if (lockFd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS))
    lockFd = ::open(lockFile.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | noFollow, 0600);
  if (lockFd >= 0) lock_ = std::shared_ptr<void>(nullptr, [lockFd](void*) { ::close(lockFd); });
  if (lockFd < 0) {
    error_ = FromQString(tr("Cannot open the lock file %1: %2").arg(ToQString(lockFile), QString::fromLocal8Bit(std::strerror(errno))));
    return;
  }
  bool locked = true;
  switch (LockFile(lockFd, LOCK_EX)) {
    case LockResult::HeldByAnother: first_ = false; break;
    case LockResult::NotSupported:
      // A file system without locks: the guard works through the socket
      // alone, which only sees copies on this machine.
      locked = false;
      break;
    case LockResult::Taken: break;
    case LockResult::Failed: error_ = FromQString(tr("Cannot lock the lock file %1: %2").arg(ToQString(lockFile), QString::fromLocal8Bit(std::strerror(errno))));
      return;
  }

  const QByteArray record = QByteArray::fromStdString(recordFile_);
  const QString socketFile = "/respito-" + QString::number(::getuid()) + "-" +
                             QCryptographicHash::hash(record, QCryptographicHash::Sha1).toHex().left(16) + ".socket";
  const auto socketAt = [&socketFile](int place, bool make) {
    const AnsiString folder = socketFolderAt(place, make);
    return folder.empty() || !nameableByQt(folder) ? QString()
                                                   : QFile::decodeName(QByteArray::fromStdString(folder)) + socketFile;
  };

  const auto findRunningCopy = [&] {
    // The running copy names its socket in the lock file, so that it is
    // found from any environment (cron, ssh, a timer, no XDG_RUNTIME_DIR);
    // a name there counts only where no one but this user could have put it.
    const QString named = QFile::decodeName(QByteArray::fromStdString(namedSocket(lockFd)));
    if (!named.isEmpty() && named.endsWith(socketFile) && QFileInfo::exists(named) &&
        privateFolder(FromQString(QFileInfo(named).path())))
      socketName_ = named;
    // It may have had to fall back on the cache folder.
    for (int place = 0; place < SocketPlaces && socketName_.isEmpty(); ++place) {
      const QString name = socketAt(place, false);
      if (!name.isEmpty() && QFileInfo::exists(name)) socketName_ = name;
    }
  };
  if (!first_) {
    findRunningCopy();
    if (socketName_.isEmpty()) socketName_ = socketAt(0, false);
    return;
  }
  if (role_ == Role::CommandLine) {
    // Where nothing locks, a copy that answers is the one that runs.
    if (!locked) {
      findRunningCopy();
      QLocalSocket probe;
      if (!socketName_.isEmpty()) probe.connectToServer(socketName_);
      first_ = socketName_.isEmpty() || !probe.waitForConnected(1000);
    }
    return;
  }
  QStringList tried;
  for (int place = 0; place < SocketPlaces; ++place) {
    socketName_ = socketAt(place, true);
    if (socketName_.isEmpty()) continue;
    tried << socketName_;
    // Without locks, a copy that answers is the one that runs.
    if (!locked) {
      QLocalSocket probe;
      probe.connectToServer(socketName_);
      if (probe.waitForConnected(1000)) {
        first_ = false;
        return;
      }
    }
    listen();
    if (IsListening()) {
      nameSocket(lockFd, FromQString(socketName_));
      keepListening();
      return;
    }
  }
  // Without a lock and without a socket nothing would stop a second copy;
  // with the lock, a second copy is still refused, it only cannot ask.
  if (tried.isEmpty()) {
    const QString why = tr("Cannot make a folder for the program's socket that only you can enter.");
    if (!locked) {
      error_ = FromQString(why);
      return;
    }
    notice_ = FromQString(why + "\n" + tr("Respito runs, but starting it again will not bring this window to the front."));
    return;
  }
  socketName_ = tried.first();
  if (!locked)
    error_ = FromQString(tr("Cannot open the program's socket %1, and the file system of %2 has no locks.")
                             .arg(socketName_, ToQString(recordFile_)));
  else
    notice_ = FromQString(tr("Cannot open the program's socket %1.").arg(socketName_) + "\n" +
                          tr("Respito runs, but starting it again will not bring this window to the front."));
}

void SingleInstance::listen() {
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  // The lock is ours, or no copy answered: a socket left behind is from a
  // copy that crashed.
  QLocalServer::removeServer(socketName_);
  if (!server_->listen(socketName_)) {
    delete server_;
    server_ = nullptr;
    return;
  }
  connect(server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* client = server_->nextPendingConnection()) {
      connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
      struct ucred peer {};
      socklen_t length = sizeof peer;
      const bool sameUser = ::getsockopt(static_cast<int>(client->socketDescriptor()), SOL_SOCKET, SO_PEERCRED,
                                         &peer, &length) == 0 &&
                            peer.uid == ::getuid();
      if (!sameUser) {
        client->abort();
        continue;
      }
      serve(client);
    }
  });
}

void SingleInstance::yieldTheForeground() {}
