#include "ui/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

SingleInstance::SingleInstance(const AnsiString& dataFolder, QObject* parent) : QObject(parent) {
  const QByteArray folder = QByteArray::fromStdString(dataFolder);
  QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (runtime.isEmpty()) runtime = QDir::tempPath();
  socketName_ = runtime + "/respito-" + QString::number(::getuid()) + "-" +
                QCryptographicHash::hash(folder, QCryptographicHash::Sha1).toHex().left(16) + ".socket";

  lockFd_ = ::open((dataFolder + ".respito.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  // Where no lock can be made the start goes on; the record file itself
  // reports what is wrong with the folder.
  if (lockFd_ >= 0 && ::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
    first_ = false;
    return;
  }
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  // The lock is ours, so a socket left behind is from a copy that crashed.
  QLocalServer::removeServer(socketName_);
  server_->listen(socketName_);
  connect(server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* client = server_->nextPendingConnection()) {
      connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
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
