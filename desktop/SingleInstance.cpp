#include "desktop/SingleInstance.h"

#include <QLocalSocket>
#include <memory>

// What the later copies ask of the running one, the same on every platform.

void SingleInstance::serve(QLocalSocket* client) {
  auto answered = std::make_shared<bool>(false);
  const auto take = [this, client, answered] {
    while (client->canReadLine()) {
      QByteArray line = client->readLine();
      line.chop(1);
      *answered = true;
      if (line.startsWith("add ") && answerer_) {
        client->write(answerer_(line) + "\n");
        client->flush();
      } else {
        emit Activate();
      }
    }
  };
  connect(client, &QLocalSocket::readyRead, this, take);
  // An older copy asked without a word; and a line cut short still asks for
  // the window.
  connect(client, &QLocalSocket::disconnected, this, [this, client, answered, take] {
    take();
    if (!*answered) emit Activate();
    *answered = true;
  });
  take();
}

QByteArray SingleInstance::Ask(const QByteArray& request) {
  if (socketName_.isEmpty()) return {};
  QLocalSocket socket;
  socket.connectToServer(socketName_);
  if (!socket.waitForConnected(2000)) return {};
  socket.write(request + "\n");
  if (!socket.waitForBytesWritten(2000)) return {};
  // A running copy busy with a merge of the record file takes a moment.
  while (!socket.canReadLine())
    if (!socket.waitForReadyRead(10000)) return {};
  QByteArray answer = socket.readLine();
  answer.chop(1);
  socket.disconnectFromServer();
  return answer;
}
