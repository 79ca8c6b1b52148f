/*
 * Runs a gnome-keyring-daemon of the test's own on a private D-Bus bus, with its data under the
 * folder given to the constructor. Start points this process and the daemon at that bus, hands
 * over the password and waits for the secrets service to appear. Stop kills the daemon and waits
 * for the service's name to go, so that a following Start cannot take the old registration for the
 * new one. Bus and folder outlast a Stop.
 */
#include "TestKeyring.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include "PrivateBuses.h"

namespace {
const QString secretsName = QStringLiteral("org.freedesktop.secrets");
const QByteArray keyringUnlock = "unlock-the-test-keyring";
}  // namespace

// Members are destroyed in reverse order, so the daemon goes before the bus it talks to.
struct TestKeyring::Parts {
  QString home;
  PrivateBus bus;
  QProcess daemon;
};

TestKeyring::TestKeyring(const QString& home) : parts_(new Parts) { parts_->home = home; }

TestKeyring::~TestKeyring() { Stop(); }

bool TestKeyring::Start() {
  if (parts_->bus.Address().isEmpty()) return false;
  // Set for this process as well, and before anything here opens the session bus, since Qt keeps
  // that connection once made.
  qputenv("DBUS_SESSION_BUS_ADDRESS", parts_->bus.Address().toUtf8());
  const QDir home(parts_->home);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("DBUS_SESSION_BUS_ADDRESS", parts_->bus.Address());
  environment.insert("HOME", parts_->home);
  environment.insert("XDG_DATA_HOME", home.filePath("data"));
  environment.insert("XDG_RUNTIME_DIR", home.filePath("run"));
  QDir().mkpath(home.filePath("run"));
  QFile::setPermissions(home.filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QProcess& daemon = parts_->daemon;
  daemon.setProcessEnvironment(environment);
  daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  daemon.start("gnome-keyring-daemon", {"--foreground", "--unlock", "--components=secrets"});
  if (!daemon.waitForStarted(5000)) return false;
  daemon.write(keyringUnlock);
  // The daemon reads the password up to the end of its input, so it would wait on without this.
  daemon.closeWriteChannel();
  QDBusConnection probe = QDBusConnection::connectToBus(parts_->bus.Address(), "probe");
  // A started process has not yet claimed its name; 100 tries of 50 ms give it about five seconds.
  for (int tries = 0; tries < 100; ++tries) {
    if (probe.interface()->isServiceRegistered(secretsName)) return true;
    QTest::qWait(50);
  }
  return false;
}

void TestKeyring::Stop() {
  QProcess& daemon = parts_->daemon;
  // Makes a second Stop harmless, such as the destructor's after a test's own.
  if (daemon.state() == QProcess::NotRunning) return;
  // The daemon has written its file at each change; an end that does not
  // wait for its goodbyes is a crash it must survive anyway.
  daemon.kill();
  daemon.waitForFinished();
  QDBusConnection probe = QDBusConnection::connectToBus(parts_->bus.Address(), "probe");
  for (int tries = 0; tries < 100 && probe.interface()->isServiceRegistered(secretsName); ++tries) QTest::qWait(50);
}

bool TestKeyring::CanStop() { return true; }
// The test's keyring goes with its folder.
bool TestKeyring::OutlivesTheTest() { return false; }
