// Tells when the user comes back from time away from the desk that counts as
// a break: a suspend or a locked screen that lasted at least the idle
// threshold, or that long without keyboard or mouse input.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class IdleSource;
class SleepAndLock;

class AwayWatch : public QObject {
  Q_OBJECT
 public:
  // thresholdMinutes is asked at every poll, so a new setting takes effect
  // at once; 0 switches the watch off. idle: where the time without input
  // comes from.
  AwayWatch(std::function<int()> thresholdMinutes, std::unique_ptr<IdleSource> idle, QObject* parent = nullptr);
  // system: what tells of sleep and lock; monotonic and suspended: the
  // clocks whose sum is the boot time, in milliseconds, empty for those of
  // the run time's hooks. The time slept is CLOCK_BOOTTIME less
  // CLOCK_MONOTONIC where the system has them.
  AwayWatch(std::function<int()> thresholdMinutes, std::unique_ptr<IdleSource> idle,
            std::unique_ptr<SleepAndLock> system, std::function<int64_t()> monotonic,
            std::function<qint64()> suspended, QObject* parent = nullptr);
  ~AwayWatch() override;

  // Asks what has to be asked rather than told: the idle time and, where
  // logind cannot tell of a suspend, the time the machine has slept. Returns
  // the milliseconds after which the next poll is due.
  int Poll();
  QString IdleSourceName() const;
  bool HasLogind() const { return logind_; }
  // How long the absence that CameBack last told of lasted, on the
  // boot-time clock: until the first input after it.
  qint64 LastAbsenceMilliseconds() const { return lastAbsence_; }

 signals:
  void CameBack();

 private:
  void prepareForSleep(bool starting);
  qint64 threshold() const;
  void awayBegins(qint64& since);
  void awayEnds(qint64& since);
  void cameBack(qint64 away);
  qint64 bootMilliseconds() const;
  qint64 suspendedMilliseconds() const;

  std::function<int()> thresholdMinutes_;
  std::unique_ptr<IdleSource> idle_;
  std::function<int64_t()> monotonicClock_;
  std::function<qint64()> suspendedClock_;
  bool logind_ = false;
  qint64 sleptSince_ = -1;
  qint64 lockedSince_ = -1;
  bool idleAway_ = false;
  // When the time without input began, while there is none.
  std::optional<qint64> idleSince_;
  qint64 lastAbsence_ = 0;
  qint64 lastThreshold_ = -1;
  qint64 suspended_ = 0;
  bool haveSuspended_ = false;
};
