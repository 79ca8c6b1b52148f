#include "desktop/SingleInstance.h"

#include <QPointer>

#include <QDateTime>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <algorithm>
#include <memory>

#include "desktop/RunTime.h"

// What the later copies ask of the running one, the same on every platform.

namespace {
constexpr int MostClients = 16;
constexpr int SilenceMilliseconds = 5000;
// A memo as long as a command line can carry (an argument holds 128 KiB on
// Linux, a whole command line 32K characters on Windows), in Base64, with
// room to spare.
constexpr qint64 LongestRequest = qint64(1) << 20;
constexpr int ListenCheckMilliseconds = 2000;
}  // namespace

void SingleInstance::keepListening() {
  auto* check = new QTimer(this);
  connect(check, &QTimer::timeout, this, [this] {
    if (server_ == nullptr || server_->isListening()) return;
    server_->deleteLater();
    server_ = nullptr;
    listen();
  });
  check->start(ListenCheckMilliseconds);
}

void SingleInstance::startListening() {
  listen();
  if (IsListening())
    keepListening();
  else
    notice_ = FromQString(tr("Cannot open the program's socket %1.").arg(socketName_) + "\n" +
                          tr("Respito runs, but starting it again will not bring this window to the front."));
}

void SingleInstance::serve(QLocalSocket* client) {
  if (clients_ >= MostClients) {
    client->abort();
    client->deleteLater();
    return;
  }
  ++clients_;
  connect(client, &QObject::destroyed, this, [this] { --clients_; });
  client->setReadBufferSize(LongestRequest);
  auto* silence = new QTimer(client);
  silence->setSingleShot(true);
  connect(silence, &QTimer::timeout, client, [client] { client->abort(); });
  silence->start(SilenceMilliseconds);
  auto answered = std::make_shared<bool>(false);
  const auto take = [this, client, answered, silence] {
    silence->start(SilenceMilliseconds);
    if (!client->canReadLine() && client->bytesAvailable() >= LongestRequest) {
      client->abort();
      return;
    }
    while (client->canReadLine()) {
      QByteArray line = client->readLine();
      line.chop(1);
      *answered = true;
      if (line.startsWith("sync") && laterAnswerer_) {
        // The client waits for the sync as long as it likes.
        silence->stop();
        const QPointer<QLocalSocket> asker(client);
        laterAnswerer_(line, [asker](const QByteArray& answer) {
          if (asker.isNull() || asker->state() != QLocalSocket::ConnectedState) return;
          asker->write(answer + "\n");
          asker->flush();
        });
      } else if ((line.startsWith("add ") || line.startsWith("quit")) && answerer_) {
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

SingleInstance::~SingleInstance() {
  if (server_ != nullptr) server_->close();
}

bool SingleInstance::IsListening() const { return server_ != nullptr && server_->isListening(); }

bool SingleInstance::ActivateFirst() {
  if (socketName_.isEmpty()) return false;
  yieldTheForeground();
  QLocalSocket socket;
  socket.connectToServer(socketName_);
  if (!socket.waitForConnected(2000)) return false;
  socket.write("activate\n");
  socket.waitForBytesWritten(1000);
  socket.disconnectFromServer();
  return true;
}

int SingleInstance::HandOver() {
  if (ActivateFirst()) return 0;
  // Starting anyway would let two copies overwrite each other's memos.
  ShowErrorBox(tr("Respito is already running with %1, but that copy does not answer. Switch to its window, "
                  "or end it before you start Respito again.")
                   .arg(ToQString(recordFile_)));
  return 1;
}
