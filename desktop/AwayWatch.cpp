#include "desktop/AwayWatch.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <algorithm>
#include <ctime>
#include <unistd.h>

#include "desktop/IdleSource.h"
#include "platform/ElapsedClock.h"

namespace {

const QString Login = "org.freedesktop.login1";

std::function<qint64()>& suspendedClock() {
  static std::function<qint64()> clock;
  return clock;
}

// The time the machine has slept since it started: the boot-time clock goes
// on while it sleeps, the monotonic clock does not.
qint64 suspendedMilliseconds() {
  if (suspendedClock()) return suspendedClock()();
  timespec monotonic{}, boot{};
  ::clock_gettime(CLOCK_MONOTONIC, &monotonic);
  ::clock_gettime(CLOCK_BOOTTIME, &boot);
  return (static_cast<qint64>(boot.tv_sec) - monotonic.tv_sec) * 1000 + (boot.tv_nsec - monotonic.tv_nsec) / 1000000;
}

// Absences are measured on the boot-time clock, which goes on while the
// machine sleeps and, unlike the local time, never jumps an hour when summer
// time begins or ends.
qint64 bootMilliseconds() { return MonotonicMilliseconds() + suspendedMilliseconds(); }

// A hidden program polls twice a minute at the most.
constexpr int LongestPoll = 30000;

}  // namespace

AwayWatch::AwayWatch(std::function<int()> thresholdMinutes, std::unique_ptr<IdleSource> idle, QObject* parent)
    : QObject(parent), thresholdMinutes_(std::move(thresholdMinutes)), idle_(std::move(idle)) {
  connect(idle_.get(), &IdleSource::Idled, this, [this] {
    idleAway_ = true;
  });
  connect(idle_.get(), &IdleSource::Resumed, this, [this] {
    if (!idleAway_) return;
    idleAway_ = false;
    emit CameBack();
  });
  watchLogind();
  Poll();
}

AwayWatch::~AwayWatch() = default;

void AwayWatch::SetSuspendedClock(std::function<qint64()> clock) { suspendedClock() = std::move(clock); }

QString AwayWatch::IdleSourceName() const { return idle_->Name(); }

qint64 AwayWatch::threshold() const { return static_cast<qint64>(std::max(0, thresholdMinutes_())) * 60000; }

void AwayWatch::watchLogind() {
  QDBusConnection system = QDBusConnection::systemBus();
  if (!system.isConnected() || !system.interface()->isServiceRegistered(Login)) return;
  logind_ = true;
  system.connect(Login, "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep", this,
                 SLOT(PrepareForSleep(bool)));
  QDBusMessage ask = QDBusMessage::createMethodCall(Login, "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                                                    "GetSessionByPID");
  ask << static_cast<uint>(::getpid());
  QDBusReply<QDBusObjectPath> session = system.call(ask, QDBus::Block, 2000);
  if (!session.isValid()) {
    ask = QDBusMessage::createMethodCall(Login, "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                                         "GetSession");
    ask << QString::fromLocal8Bit(qgetenv("XDG_SESSION_ID"));
    session = system.call(ask, QDBus::Block, 2000);
  }
  if (!session.isValid()) return;
  const QString path = session.value().path();
  system.connect(Login, path, "org.freedesktop.login1.Session", "Lock", this, SLOT(Lock()));
  system.connect(Login, path, "org.freedesktop.login1.Session", "Unlock", this, SLOT(Unlock()));
  system.connect(Login, path, "org.freedesktop.DBus.Properties", "PropertiesChanged", this,
                 SLOT(SessionPropertiesChanged(QString, QVariantMap, QStringList)));
}

void AwayWatch::awayBegins(qint64& since) {
  if (since < 0) since = bootMilliseconds();
}

void AwayWatch::awayEnds(qint64& since) {
  if (since < 0) return;
  const qint64 away = bootMilliseconds() - since;
  since = -1;
  // The sleep measured here is no second absence for the poll.
  haveSuspended_ = false;
  if (threshold() > 0 && away >= threshold()) emit CameBack();
}

void AwayWatch::PrepareForSleep(bool starting) {
  if (starting)
    awayBegins(sleptSince_);
  else
    awayEnds(sleptSince_);
}

void AwayWatch::Lock() { awayBegins(lockedSince_); }

void AwayWatch::Unlock() { awayEnds(lockedSince_); }

void AwayWatch::SessionPropertiesChanged(const QString&, const QVariantMap& changed, const QStringList&) {
  if (!changed.contains("LockedHint")) return;
  if (changed.value("LockedHint").toBool())
    Lock();
  else
    Unlock();
}

int AwayWatch::Poll() {
  const qint64 limit = threshold();
  if (limit != lastThreshold_) {
    idle_->SetThreshold(limit);
    lastThreshold_ = limit;
  }
  // Without logind a suspend shows as the time slept growing.
  if (!logind_) {
    const qint64 suspended = suspendedMilliseconds();
    const bool slept = haveSuspended_ && limit > 0 && suspended - suspended_ >= limit;
    suspended_ = suspended;
    haveSuspended_ = true;
    if (slept) emit CameBack();
  }
  if (limit <= 0) {
    idleAway_ = false;
    return LongestPoll;
  }
  const qint64 idle = idle_->IdleMilliseconds();
  if (idle < 0) return LongestPoll;
  if (!idleAway_ && idle >= limit) {
    idleAway_ = true;
  } else if (idleAway_ && idle < limit) {
    idleAway_ = false;
    emit CameBack();
  }
  // Polling again when the threshold would be reached catches every absence.
  return idle < limit ? static_cast<int>(std::clamp<qint64>(limit - idle, 1000, LongestPoll)) : LongestPoll;
}
