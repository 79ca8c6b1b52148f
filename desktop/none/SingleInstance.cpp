/*
 * Lets one copy of the program run per record file, by a QLockFile beside the file and a local
 * socket through which later copies reach the first. The constructor resolves the record file,
 * takes the lock and derives the socket name; only a first copy that is not a command-line run
 * goes on to listen. A refused file or an unusable lock leaves its reason in error_ and no socket
 * name.
 */
#include "desktop/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <cerrno>

#include "desktop/RunTime.h"
#include "platform/Application.h"

// Qt's lock file and local socket: a copy that crashed leaves a lock that
// Qt finds stale, and the socket answers its own user alone.

AnsiString SingleInstance::RealRecordFile(const AnsiString& recordFile) {
  const QFileInfo file(QString::fromStdString(recordFile));
  const QString real = file.canonicalFilePath();
  // canonicalFilePath is empty for a file that does not exist yet; its folder is resolved instead,
  // so that the lock lands in the same place before and after the file is made.
  if (!real.isEmpty()) return real.toStdString();
  const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
  if (folder.isEmpty()) return recordFile;
  return (folder + QDir::separator() + file.fileName()).toStdString();
}

AnsiString SingleInstance::LockFileOf(const AnsiString& recordFile) {
  return ExtractFilePath(RealRecordFile(recordFile)) + InstanceLockName;
}

SingleInstance::SingleInstance(const AnsiString& recordFile, Role role, QObject* parent)
    : QObject(parent), recordFile_(RealRecordFile(recordFile)), role_(role) {
  const AnsiString lockFile = ExtractFilePath(recordFile_) + InstanceLockName;
  const AnsiString unsafe = UnsafeFileReason(recordFile);
  if (!unsafe.empty()) {
    error_ = FromQString(tr("The record file %1 cannot be used, because %2.").arg(ToQString(recordFile_), ToQString(unsafe)));
    return;
  }
  auto lock = std::make_shared<QLockFile>(QString::fromStdString(lockFile));
  // No waiting: a lock held elsewhere makes this a later copy, which is no error.
  if (lock->tryLock(0)) {
    lock_ = lock;
  } else if (lock->error() == QLockFile::LockFailedError) {
    first_ = false;
  } else {
    const int why = lock->error() == QLockFile::PermissionError ? EACCES : EIO;
    error_ = FromQString(tr("Cannot open the lock file %1: %2").arg(ToQString(lockFile), qt_error_string(why)));
    return;
  }

  // Both copies must come to the same name on their own, so it is built from the resolved path and
  // the user's name alone.
  const QByteArray key = QByteArray::fromStdString(recordFile_) + '\n' +
                         qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME")).toUtf8();
  socketName_ = "respito-" + QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(24);
  if (!first_ || role_ == Role::CommandLine) return;
  startListening();
}

void SingleInstance::listen() {
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  // The lock is ours: a socket left behind is from a copy that crashed.
  QLocalServer::removeServer(socketName_);
  if (!server_->listen(socketName_)) {
    delete server_;
    server_ = nullptr;
    return;
  }
  connect(server_, &QLocalServer::newConnection, this, [this] {
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QLocalSocket* client = server_->nextPendingConnection()) {
      connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
      serve(client);
    }
  });
}

void SingleInstance::yieldTheForeground() {}
