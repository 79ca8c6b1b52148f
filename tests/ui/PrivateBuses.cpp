/*
 * Starts two dbus-daemons for a test program and points the environment at them. PrivateBuses sets
 * the two global pointers, and FakeServices::Start reads them, so the fakes need a living
 * PrivateBuses. Their objects answer on a thread of their own.
 */
#include "PrivateBuses.h"

#include <QFile>

// Null outside the life of a PrivateBuses.
PrivateBus* systemBus = nullptr;
PrivateBus* sessionBus = nullptr;

PrivateBus::PrivateBus() {
  const QString config = folder_.filePath("bus.conf");
  QFile file(config);
  file.open(QIODevice::WriteOnly);
  file.write(QString("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                     "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                     "<busconfig><type>session</type><listen>unix:dir=%1</listen><auth>EXTERNAL</auth>"
                     "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                     "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n")
                 .arg(folder_.path())
                 .toUtf8());
  file.close();
  daemon_.start("dbus-daemon", {"--config-file=" + config, "--nofork", "--print-address=1"});
  daemon_.waitForReadyRead(5000);
  // The daemon prints its address as the first line. If none comes within 5 seconds, the address
  // stays empty and connecting to it fails.
  address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
}

PrivateBus::~PrivateBus() {
  daemon_.kill();
  daemon_.waitForFinished();
}

PrivateBuses::PrivateBuses() {
  // No X display and no Wayland: what the buses' fakes say is all there is.
  qunsetenv("DISPLAY");
  qunsetenv("WAYLAND_DISPLAY");
  qunsetenv("XDG_SESSION_TYPE");
  systemBus = &system;
  sessionBus = &session;
  qputenv("DBUS_SYSTEM_BUS_ADDRESS", system.Address().toUtf8());
  qputenv("DBUS_SESSION_BUS_ADDRESS", session.Address().toUtf8());
}

PrivateBuses::~PrivateBuses() {
  systemBus = nullptr;
  sessionBus = nullptr;
}

void FakeServices::Stop() {
  // Ends the event loop, then waits, so no fake is still answering on return.
  thread_.quit();
  thread_.wait();
}

bool FakeServices::Start(const QList<QObject*>& fakes) {
  thread_.start();
  // An object can be moved just from the thread it lives in, so Start belongs on the fakes' own
  // thread.
  for (QObject* fake : fakes) fake->moveToThread(&thread_);
  system.reset(new QDBusConnection(QDBusConnection::connectToBus(systemBus->Address(), "fake-system")));
  session.reset(new QDBusConnection(QDBusConnection::connectToBus(sessionBus->Address(), "fake-session")));
  return system->isConnected() && session->isConnected();
}
