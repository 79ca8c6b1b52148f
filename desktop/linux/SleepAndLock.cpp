/*
 * Relays logind's D-Bus signals as this object's own. The constructor subscribes to suspend, then
 * finds the logind session of this process and subscribes to its lock signals and property
 * changes. Lock and unlock have two sources, the session's direct signals and its LockedHint
 * property, and nothing here merges them, so listeners may hear of one lock twice.
 */
#include "desktop/SleepAndLock.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <ctime>
#include <unistd.h>

namespace {
const QString Login = "org.freedesktop.login1";
}

// logind tells of a suspend, and of the lock of this program's session.
SleepAndLock::SleepAndLock(QObject* parent) : QObject(parent) {
  QDBusConnection system = QDBusConnection::systemBus();
  if (!system.isConnected() || !system.interface()->isServiceRegistered(Login)) return;
  // Set before the session is looked up: it vouches for suspend, and stays true when no session is
  // found and lock goes untold.
  listening_ = true;
  system.connect(Login, "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep", this,
                 SIGNAL(PrepareForSleep(bool)));
  QDBusMessage ask = QDBusMessage::createMethodCall(Login, "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                                                    "GetSessionByPID");
  ask << static_cast<uint>(::getpid());
  QDBusReply<QDBusObjectPath> session = system.call(ask, QDBus::Block, 2000);
  if (!session.isValid()) {
    // logind knows no session for a process outside a session's scope, such as one started by the
    // user's service manager; the environment may still name it. The two lookups can block for two
    // seconds each.
    ask = QDBusMessage::createMethodCall(Login, "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                                         "GetSession");
    ask << QString::fromLocal8Bit(qgetenv("XDG_SESSION_ID"));
    session = system.call(ask, QDBus::Block, 2000);
  }
  if (!session.isValid()) return;
  const QString path = session.value().path();
  system.connect(Login, path, "org.freedesktop.login1.Session", "Lock", this, SIGNAL(Locked()));
  system.connect(Login, path, "org.freedesktop.login1.Session", "Unlock", this, SIGNAL(Unlocked()));
  system.connect(Login, path, "org.freedesktop.DBus.Properties", "PropertiesChanged", this,
                 SLOT(SessionPropertiesChanged(QString, QVariantMap, QStringList)));
}

void SleepAndLock::SessionPropertiesChanged(const QString&, const QVariantMap& changed, const QStringList&) {
  // The signal covers the session's other properties too; without this test a missing LockedHint
  // would read as false and emit Unlocked.
  if (!changed.contains("LockedHint")) return;
  if (changed.value("LockedHint").toBool())
    emit Locked();
  else
    emit Unlocked();
}

// The boot-time clock goes on while the machine sleeps, the monotonic clock
// does not.
qint64 SleepAndLock::SleptMilliseconds() {
  timespec monotonic{}, boot{};
  ::clock_gettime(CLOCK_MONOTONIC, &monotonic);
  ::clock_gettime(CLOCK_BOOTTIME, &boot);
  // Total sleep since boot, so one suspend shows as growth between two readings. The nanosecond
  // part may be negative: 100.2 s against 90.7 s gives 10000 - 500 = 9500.
  return (static_cast<qint64>(boot.tv_sec) - monotonic.tv_sec) * 1000 + (boot.tv_nsec - monotonic.tv_nsec) / 1000000;
}
