// One running copy per record file: two copies would each rewrite the file
// from their own memory and the later save would drop the other's memos. The
// first copy holds a lock beside the record file and listens on a local
// socket in a folder private to the user; a later one asks it to come to the
// front and ends.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <utility>

#include "platform/SysUtils.h"

class QLocalServer;
class QLocalSocket;

class SingleInstance : public QObject {
  Q_OBJECT
 public:
  // The window listens for later copies; a command line only saves and
  // ends, so it takes the lock but answers no one.
  enum class Role { Window, CommandLine };
  // recordFile: the record file the copy keeps its memos in.
  explicit SingleInstance(const AnsiString& recordFile, Role role = Role::Window, QObject* parent = nullptr);
  ~SingleInstance() override;

  // The record file with every link resolved, also when it does not exist
  // yet: two folders whose record.txt lead to one file share one copy.
  static AnsiString RealRecordFile(const AnsiString& recordFile);
  // The lock file that guards the record file, beside the file itself.
  static AnsiString LockFileOf(const AnsiString& recordFile);

  bool IsFirst() const { return first_; }
  // Why the guard could not be set up; the start must then stop, since a
  // second copy could not be told from the first. Empty when all is well.
  const AnsiString& Error() const { return error_; }
  // What the user should know once about a guard that works by its lock
  // alone: a later start cannot bring this copy to the front. Empty when
  // the socket listens.
  const AnsiString& Notice() const { return notice_; }
  // Asks the running copy to bring its window to the front; false when it
  // could not be reached.
  bool ActivateFirst();
  // What a copy that is not the first does: it brings the running copy to
  // the front, or says that it cannot. Returns the program's exit code.
  int HandOver();
  const QString& SocketName() const { return socketName_; }
  // False when this copy could not listen: later copies find the lock held
  // and no one to ask.
  bool IsListening() const;
  // Sends one request line to the running copy and returns its answer line;
  // empty when it could not be reached or did not answer by the deadline
  // (milliseconds since 1970). reached tells whether the request was sent:
  // a copy that got it may still apply it, so it must not be sent again.
  QByteArray Ask(const QByteArray& request, qint64 deadline, bool& reached);
  // How the running copy answers a request that is more than a call to the
  // front: the answer goes back to the asker.
  using Answerer = std::function<QByteArray(const QByteArray& request)>;
  void AnswerRequestsWith(Answerer answerer) { answerer_ = std::move(answerer); }
  // How it answers a request whose answer comes later ("sync …"): the
  // answer is handed to reply once it is there; a client gone by then
  // gets none.
  using Reply = std::function<void(const QByteArray& answer)>;
  using LaterAnswerer = std::function<void(const QByteArray& request, Reply reply)>;
  void AnswerLaterWith(LaterAnswerer answerer) { laterAnswerer_ = std::move(answerer); }

 signals:
  void Activate();

 private:
  void listen();
  // Reads the client's lines: "activate", or a request for the answerer
  // ("add …", "quit …"). A client beyond the few served at once, one that
  // stays silent and one whose line outgrows any request are let go, so
  // that no program of the user's can use up the copy's descriptors or
  // memory.
  void serve(QLocalSocket* client);
  // A server that closed (its accept failed) listens again.
  void keepListening();
  // Listens and keeps listening; where it cannot, the copy runs with a
  // notice that a second start will not find it.
  void startListening();

  AnsiString recordFile_;
  Role role_;
  QString socketName_;
  QLocalServer* server_ = nullptr;
  int clients_ = 0;
  Answerer answerer_;
  LaterAnswerer laterAnswerer_;
  // Lets the running copy bring its window to the front where the system
  // allows that only to the program in front.
  static void yieldTheForeground();

  // What keeps the lock file open and locked, let go with it: a descriptor,
  // a handle, a lock file of Qt's.
  std::shared_ptr<void> lock_;
  bool first_ = true;
  AnsiString error_;
  AnsiString notice_;
};
