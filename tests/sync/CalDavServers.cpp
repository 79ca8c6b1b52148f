/*
 * Runs a real CalDAV server as a child process and acts on its calendar through a Python script.
 * The constructor picks a port, writes what the server needs into a temporary folder, starts it,
 * waits until the port answers and then settles the calendar's address. It sets started_ last, so
 * an early return leaves it false with the reason in failure_. Events, AddEvent and ChangeEvent
 * each run the script once through Peer, with the address and login the constructor stored. The
 * destructor ends the process before the folder goes.
 */
#include "CalDavServers.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace {

// An absolute path, so that another python3 found earlier in PATH is not taken.
const char* const kPython = "/usr/bin/python3";

bool WriteText(const QString& path, const QByteArray& text) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// Waits up to 200 ms for a connection, which is dropped again when the socket goes out of scope.
bool Listening(quint16 port) {
  QTcpSocket socket;
  socket.connectToHost(QStringLiteral("127.0.0.1"), port);
  return socket.waitForConnected(200);
}

}  // namespace

// Port 0 lets the system choose. The probe gives the port up on return, so it should be used at
// once; 0 comes back if listening fails.
quint16 FreePort() {
  QTcpServer probe;
  if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
  return probe.serverPort();
}

// The folder must exist. Both paths are set before openssl runs, so the result and not the paths
// tells whether the files are there. It waits up to 30 seconds.
bool MakeSelfSignedCertificate(const QString& folder, CalDavServer::Tls* tls) {
  tls->certificate = folder + QStringLiteral("/certificate.pem");
  tls->key = folder + QStringLiteral("/key.pem");
  QProcess openssl;
  // "-nodes" leaves the key without a passphrase, so a server can load it unattended. The address
  // is also given as an alternative name, where TLS clients look for it.
  openssl.start(
      QStringLiteral("openssl"),
      {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2", "-subj",
       "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", tls->key, "-out", tls->certificate});
  return openssl.waitForFinished(30000) && openssl.exitStatus() == QProcess::NormalExit && openssl.exitCode() == 0;
}

// Blocks until the server answers, 20 seconds at most. A certificate is handed to Radicale alone,
// so pass tls with that kind.
CalDavServer::CalDavServer(Kind kind, const Tls& tls) : kind_(kind) {
  const quint16 port = FreePort();
  const QString folder = folder_.path();
  const bool secure = !tls.certificate.isEmpty();
  root_ = QUrl(QStringLiteral("%1://127.0.0.1:%2/").arg(secure ? "https" : "http").arg(port));
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // Neither reads the user's own configuration.
  environment.insert(QStringLiteral("HOME"), folder);
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder + QStringLiteral("/.config"));
  process_.setProcessEnvironment(environment);
  process_.setProcessChannelMode(QProcess::MergedChannels);
  // The log goes to a file, so no pipe has to be drained while the server runs, and a failed start
  // can quote it.
  process_.setStandardOutputFile(folder + QStringLiteral("/server.log"));
  if (kind == Kind::Radicale) {
    user_ = QStringLiteral("alice");
    password_ = QStringLiteral("correct horse");
    // One "alice:correct horse" line, in clear text to match the "plain" encryption set in the
    // configuration below.
    WriteText(folder + QStringLiteral("/users"), user_.toUtf8() + ':' + password_.toUtf8() + '\n');
    QByteArray config = "[server]\nhosts = 127.0.0.1:" + QByteArray::number(port) + "\n";
    if (secure)
      config += "ssl = True\ncertificate = " + tls.certificate.toUtf8() + "\nkey = " + tls.key.toUtf8() + "\n";
    config += "[auth]\ntype = htpasswd\nhtpasswd_filename = " + folder.toUtf8() +
              "/users\nhtpasswd_encryption = plain\ndelay = 0\n"
              "[rights]\ntype = owner_only\n[storage]\nfilesystem_folder = " +
              folder.toUtf8() + "/collections\n[logging]\nlevel = warning\n";
    WriteText(folder + QStringLiteral("/config"), config);
    process_.start(QStringLiteral("radicale"), {"--config", folder + QStringLiteral("/config")});
  } else {
    // "--defaults" has Xandikos create a first calendar itself, so no calendar is made through the
    // peer for this kind.
    process_.start(QStringLiteral("xandikos"), {"-d", folder + QStringLiteral("/data"), "--defaults", "-l", "127.0.0.1",
                                                "-p", QString::number(port)});
  }
  QDeadlineTimer deadline(20000);
  while (!Listening(port)) {
    if (process_.state() == QProcess::NotRunning || deadline.hasExpired()) {
      QFile log(folder + QStringLiteral("/server.log"));
      log.open(QIODevice::ReadOnly);
      failure_ = QStringLiteral("the server did not start: ") + QString::fromUtf8(log.readAll());
      return;
    }
    QThread::msleep(100);
  }
  if (kind == Kind::Radicale) {
    QByteArray url;
    // Radicale begins with an empty store. The script makes the calendar and prints its address,
    // whose line end is trimmed below.
    if (!Peer({"make-calendar", root_.toString(), user_, password_, "work", "Work"}, &url)) {
      failure_ = QStringLiteral("python3-caldav made no calendar");
      return;
    }
    calendar_ = QUrl(QString::fromUtf8(url.trimmed()));
  } else {
    calendar_ = root_.resolved(QUrl(QStringLiteral("/user/calendars/calendar/")));
  }
  started_ = true;
}

CalDavServer::~CalDavServer() {
  if (process_.state() == QProcess::NotRunning) return;
  process_.terminate();
  // Asks first, and kills after five seconds. Waiting matters: the temporary folder is removed
  // after this body and should no longer be in use.
  if (!process_.waitForFinished(5000)) {
    process_.kill();
    process_.waitForFinished(5000);
  }
}

// The arguments must not be empty, as the first names the command in the warning. The output is
// written on success alone, and a run may take up to 60 seconds.
bool CalDavServer::Peer(const QStringList& arguments, QByteArray* output) const {
  QStringList all = arguments;
  all.prepend(QStringLiteral(RESPITO_CALDAV_PEER));
  QProcess peer;
  peer.setProcessEnvironment(process_.processEnvironment());
  peer.start(QString::fromLatin1(kPython), all);
  if (!peer.waitForFinished(60000) || peer.exitStatus() != QProcess::NormalExit || peer.exitCode() != 0) {
    qWarning("caldav_peer.py %s: %s", qPrintable(arguments.first()), peer.readAllStandardError().constData());
    return false;
  }
  if (output) *output = peer.readAllStandardOutput();
  return true;
}

QStringList CalDavServer::Events() const {
  QByteArray output;
  if (!Peer({"events", calendar_.toString(), user_, password_}, &output)) return {QStringLiteral("(peer failed)")};
  return QString::fromUtf8(output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool CalDavServer::AddEvent(const QString& uid, const QString& summary) const {
  return Peer({"add", calendar_.toString(), user_, password_, uid, summary});
}

bool CalDavServer::ChangeEvent(const QString& uid, const QString& summary) const {
  return Peer({"change", calendar_.toString(), user_, password_, uid, summary});
}
