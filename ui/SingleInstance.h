// One running copy per record file: two copies would each rewrite the file
// from their own memory and the later save would drop the other's memos. The
// first copy holds a lock beside the record file and listens on a local
// socket in a folder private to the user; a later one asks it to come to the
// front and ends.
#pragma once

#include <QObject>
#include <QString>

#include "platform/SysUtils.h"

class QLocalServer;

class SingleInstance : public QObject {
  Q_OBJECT
 public:
  // dataFolder: the folder of the record file, with its trailing "/".
  explicit SingleInstance(const AnsiString& dataFolder, QObject* parent = nullptr);
  ~SingleInstance() override;

  bool IsFirst() const { return first_; }
  // Why the guard could not be set up; the start must then stop, since a
  // second copy could not be told from the first. Empty when all is well.
  const AnsiString& Error() const { return error_; }
  // Asks the running copy to bring its window to the front; false when it
  // could not be reached.
  bool ActivateFirst();
  const QString& SocketName() const { return socketName_; }

 signals:
  void Activate();

 private:
  QString socketName_;
  QLocalServer* server_ = nullptr;
  int lockFd_ = -1;
  bool first_ = true;
  AnsiString error_;
};
