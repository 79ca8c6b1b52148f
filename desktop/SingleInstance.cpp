#include "desktop/SingleInstance.h"

#include <QDateTime>
#include <QLocalSocket>
#include <algorithm>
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

QByteArray SingleInstance::Ask(const QByteArray& request, qint64 deadline, bool& reached) {
  reached = false;
  if (socketName_.isEmpty()) return {};
  const auto left = [deadline] {
    return static_cast<int>(std::max<qint64>(0, deadline - QDateTime::currentMSecsSinceEpoch()));
  };
  QLocalSocket socket;
  socket.connectToServer(socketName_);
  if (!socket.waitForConnected(std::min(2000, left()))) return {};
  reached = true;
  socket.write(request + "\n");
  if (!socket.waitForBytesWritten(std::min(2000, left()))) return {};
  // A running copy busy with a merge of the record file takes a moment.
  while (!socket.canReadLine())
    if (left() == 0 || !socket.waitForReadyRead(left())) return {};
  QByteArray answer = socket.readLine();
  answer.chop(1);
  socket.disconnectFromServer();
  return answer;
}
