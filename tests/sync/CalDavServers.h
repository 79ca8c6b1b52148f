// Real CalDAV servers for the tests: Debian's Radicale and Xandikos, each on
// 127.0.0.1 on a free port with a storage folder of its own, stopped at the
// end; and python3-caldav, a client written elsewhere, to see and change
// what a server holds.
#pragma once

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <memory>

class CalDavServer {
 public:
  enum class Kind { Radicale, Xandikos };
  struct Tls {
    QString certificate;
    QString key;
  };
  // Starts it and makes one calendar; check Started().
  CalDavServer(Kind kind, const Tls& tls = {});
  ~CalDavServer();

  bool Started() const { return started_; }
  QString Failure() const { return failure_; }
  // The server's own address, with nothing after the host.
  QUrl Root() const { return root_; }
  QUrl Calendar() const { return calendar_; }
  // Xandikos asks no password: the user is empty.
  QString User() const { return user_; }
  QString Password() const { return password_; }

  // python3-caldav's view: one "UID<TAB>SUMMARY" line an event, sorted.
  QStringList Events() const;
  bool AddEvent(const QString& uid, const QString& summary) const;
  bool ChangeEvent(const QString& uid, const QString& summary) const;

 private:
  bool Peer(const QStringList& arguments, QByteArray* output = nullptr) const;

  Kind kind_;
  QTemporaryDir folder_;
  QProcess process_;
  QUrl root_;
  QUrl calendar_;
  QString user_;
  QString password_;
  bool started_ = false;
  QString failure_;
};

// A port on 127.0.0.1 that nothing listened on a moment ago.
quint16 FreePort();
// Makes a self-signed certificate for 127.0.0.1 with openssl.
bool MakeSelfSignedCertificate(const QString& folder, CalDavServer::Tls* tls);
