#include "desktop/AwayWatch.h"

#include <algorithm>

#include "desktop/IdleSource.h"
#include "desktop/SleepAndLock.h"
#include "platform/MonotonicClock.h"
#include "platform/RunTimeHooks.h"

namespace {

// A hidden program polls twice a minute at the most.
constexpr int LongestPoll = 30000;

}  // namespace

AwayWatch::AwayWatch(std::function<int()> thresholdMinutes, std::unique_ptr<IdleSource> idle, QObject* parent)
    : AwayWatch(std::move(thresholdMinutes), std::move(idle), std::make_unique<SleepAndLock>(), nullptr, nullptr,
                parent) {}

AwayWatch::AwayWatch(std::function<int()> thresholdMinutes, std::unique_ptr<IdleSource> idle,
                     std::unique_ptr<SleepAndLock> system, std::function<int64_t()> monotonic,
                     std::function<qint64()> suspended, QObject* parent)
    : QObject(parent),
      thresholdMinutes_(std::move(thresholdMinutes)),
      idle_(std::move(idle)),
      monotonicClock_(std::move(monotonic)),
      suspendedClock_(std::move(suspended)) {
  connect(idle_.get(), &IdleSource::Idled, this, [this] {
    idleAway_ = true;
    // Told when the threshold is reached.
    idleSince_ = bootMilliseconds() - threshold();
  });
  connect(idle_.get(), &IdleSource::Resumed, this, [this] {
    if (!idleAway_) return;
    idleAway_ = false;
    cameBack(idleSince_ ? bootMilliseconds() - *idleSince_ : threshold());
    idleSince_.reset();
  });
  system->setParent(this);
  logind_ = system->Listening();
  connect(system.get(), &SleepAndLock::PrepareForSleep, this, &AwayWatch::prepareForSleep);
  connect(system.get(), &SleepAndLock::Locked, this, [this] { awayBegins(lockedSince_); });
  connect(system.get(), &SleepAndLock::Unlocked, this, [this] { awayEnds(lockedSince_); });
  system.release();
  Poll();
}

AwayWatch::~AwayWatch() = default;

// Absences are measured on the boot-time clock, which goes on while the
// machine sleeps and, unlike the local time, never jumps an hour when summer
// time begins or ends.
qint64 AwayWatch::bootMilliseconds() const {
  return (monotonicClock_ ? monotonicClock_() : MonotonicMilliseconds()) + suspendedMilliseconds();
}

qint64 AwayWatch::suspendedMilliseconds() const {
  if (suspendedClock_) return suspendedClock_();
  const std::function<int64_t()>& clock = InstalledHooks().SuspendedClock;
  return clock ? clock() : SleepAndLock::SleptMilliseconds();
}

QString AwayWatch::IdleSourceName() const { return idle_->Name(); }

qint64 AwayWatch::threshold() const { return static_cast<qint64>(std::max(0, thresholdMinutes_())) * 60000; }

void AwayWatch::awayBegins(qint64& since) {
  if (since < 0) since = bootMilliseconds();
}

void AwayWatch::awayEnds(qint64& since) {
  if (since < 0) return;
  const qint64 away = bootMilliseconds() - since;
  since = -1;
  // The sleep measured here is no second absence for the poll.
  haveSuspended_ = false;
  if (threshold() > 0 && away >= threshold()) cameBack(away);
}

void AwayWatch::cameBack(qint64 away) {
  lastAbsence_ = away;
  emit CameBack();
}

void AwayWatch::prepareForSleep(bool starting) {
  if (starting)
    awayBegins(sleptSince_);
  else
    awayEnds(sleptSince_);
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
    const qint64 slept = haveSuspended_ ? suspended - suspended_ : 0;
    suspended_ = suspended;
    haveSuspended_ = true;
    if (limit > 0 && slept >= limit) cameBack(slept);
  }
  if (limit <= 0) {
    idleAway_ = false;
    return LongestPoll;
  }
  const qint64 idle = idle_->IdleMilliseconds();
  if (idle < 0) return LongestPoll;
  if (!idleAway_ && idle >= limit) {
    idleAway_ = true;
    idleSince_ = bootMilliseconds() - idle;
  } else if (idleAway_ && idle < limit) {
    idleAway_ = false;
    // Until the input that ended it.
    const qint64 back = bootMilliseconds() - idle;
    cameBack(idleSince_ ? back - *idleSince_ : limit);
    idleSince_.reset();
  }
  // Polling again when the threshold would be reached catches every absence.
  return idle < limit ? static_cast<int>(std::clamp<qint64>(limit - idle, 1000, LongestPoll)) : LongestPoll;
}
