#include "ui/SingleInstance.h"

#include <QCryptographicHash>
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

#include "platform/Application.h"
#include "platform/FileStream.h"
#include "ui/Forms.h"

namespace {

// A folder that only this user can enter, so that no one else can put a
// socket of their own in the program's place.
bool privateFolder(const AnsiString& folder) {
  struct stat info {};
  return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid() &&
         (info.st_mode & 077) == 0;
}

AnsiString socketFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/' && privateFolder(runtime)) return runtime;
  const char* cache = std::getenv("XDG_CACHE_HOME");
  const char* home = std::getenv("HOME");
  const AnsiString base = cache != nullptr && cache[0] == '/' ? AnsiString(cache)
                                                               : AnsiString(home != nullptr ? home : "") + "/.cache";
  const AnsiString folder = base + "/respito";
  MakeFolders(folder);
  struct stat info {};
  if (::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid())
    ::chmod(folder.c_str(), 0700);
  return privateFolder(folder) ? folder : AnsiString();
}

// The record file as the system knows it, links followed, so that a start
// through a linked folder still finds the copy that runs.
AnsiString realRecordFile(const AnsiString& dataFolder) {
  char real[PATH_MAX];
  if (::realpath((dataFolder + "record.txt").c_str(), real) != nullptr) return real;
  if (::realpath(dataFolder.c_str(), real) != nullptr) return AnsiString(real) + "/record.txt";
  return dataFolder + "record.txt";
}

}  // namespace

SingleInstance::SingleInstance(const AnsiString& dataFolder, QObject* parent) : QObject(parent) {
  const AnsiString lockFile = dataFolder + InstanceLockName;
  // A lock file left by another user may be readable only: flock needs no
  // write access, but a network file system's exclusive lock does.
  lockFd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0600);
  if (lockFd_ < 0 && (errno == EACCES || errno == EPERM || errno == EROFS))
    lockFd_ = ::open(lockFile.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0600);
  if (lockFd_ < 0) {
    error_ = FromQString(tr("Cannot open the lock file %1: %2").arg(ToQString(lockFile), QString::fromLocal8Bit(std::strerror(errno))));
    return;
  }
  switch (LockFile(lockFd_, LOCK_EX)) {
    case LockResult::HeldByAnother: first_ = false; break;
    case LockResult::NotSupported:
      // A file system without locks: the guard works through the socket
      // alone, which only sees copies on this machine.
    case LockResult::Taken: break;
    case LockResult::Failed: error_ = FromQString(tr("Cannot lock the lock file %1: %2").arg(ToQString(lockFile), QString::fromLocal8Bit(std::strerror(errno))));
      return;
  }

  const AnsiString folder = socketFolder();
  if (folder.empty()) {
    error_ = FromQString(tr("Cannot make a folder for the program's socket that only you can enter."));
    return;
  }
  const QByteArray record = QByteArray::fromStdString(realRecordFile(dataFolder));
  socketName_ = QString::fromStdString(folder) + "/respito-" + QString::number(::getuid()) + "-" +
                QCryptographicHash::hash(record, QCryptographicHash::Sha1).toHex().left(16) + ".socket";
  if (!first_) return;

  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  // The lock is ours, so a socket left behind is from a copy that crashed.
  QLocalServer::removeServer(socketName_);
  server_->listen(socketName_);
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
      emit Activate();
    }
  });
}

SingleInstance::~SingleInstance() {
  if (server_ != nullptr) server_->close();
  if (lockFd_ >= 0) ::close(lockFd_);
}

bool SingleInstance::ActivateFirst() {
  QLocalSocket socket;
  socket.connectToServer(socketName_);
  if (!socket.waitForConnected(2000)) return false;
  socket.write("activate\n");
  socket.waitForBytesWritten(1000);
  socket.disconnectFromServer();
  return true;
}
