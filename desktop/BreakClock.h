// The countdown to the next break: the period on the monotonic clock, the
// period timer, the pauses, and the fresh periods that time away from the
// desk starts. The forms show it; they do not keep it.
#pragma once

#include <QObject>
#include <QSet>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "desktop/PresentationWatch.h"
#include "platform/DateTime.h"
#include "settings/WorkingHours.h"

class AwayWatch;
class IdleSource;
class QTimer;
class SleepAndLock;
class TTimer;

class BreakClock : public QObject {
  Q_OBJECT
 public:
  // delayMinutes and idleResetMinutes are asked at each use, so that a saved
  // setting counts at once. monotonic: milliseconds that only move forward.
  // The period starts now.
  BreakClock(std::function<int()> delayMinutes, std::function<int()> idleResetMinutes,
             std::unique_ptr<IdleSource> idle, std::function<int64_t()> monotonic, QObject* parent = nullptr);
  // system and suspended: what the away watch hears of sleep and lock, and
  // its clock of the time slept since boot (empty: the system's).
  BreakClock(std::function<int()> delayMinutes, std::function<int()> idleResetMinutes,
             std::unique_ptr<IdleSource> idle, std::function<int64_t()> monotonic,
             std::unique_ptr<SleepAndLock> system, std::function<qint64()> suspended, QObject* parent = nullptr);
  ~BreakClock() override;

  // The countdown starts again from now; the period timer runs on.
  void ResetTimeLeft();
  // The countdown and the period timer start together from now.
  void StartFreshPeriod();
  // What is left of the period: negative once it has run over.
  int64_t TimeLeftMilliseconds() const;
  // The wall-clock instant at which the countdown last started.
  const TDateTime& StartTime() const { return startTime_; }

  bool Paused() const { return paused_; }
  // Pause Break: on or off, and it takes over from a pause for an hour.
  void SetPaused(bool paused);
  void PauseForAnHour();
  // Paused for the given time, ending by itself as the pause for an hour does.
  void PauseFor(int64_t milliseconds);
  // Paused until the wall clock shows the instant, however long the machine
  // sleeps or the clock is set meanwhile.
  void PauseUntil(TDateTime end);
  // What is left of a pause for an hour; -1 when none runs.
  int64_t PauseLeftMilliseconds() const;
  // The wall-clock instant at which the timed pause that runs ends, as far
  // as is known now; none for Pause Break and when not paused.
  std::optional<TDateTime> TimedPauseEnd() const;

  // The notice put off: it comes again after the given time, while the
  // period runs on. A later postponement takes over from an earlier one.
  void Postpone(int64_t milliseconds);
  // Put off until the wall clock shows the instant.
  void PostponeUntil(TDateTime end);
  bool Postponed() const { return postponeUntil_ >= 0; }
  // What is left of the postponement; -1 when none runs.
  int64_t PostponeLeftMilliseconds() const;
  // From the wall-clock instant to the next full hour.
  static int64_t UntilTheEndOfTheHour(TDateTime now);
  // The wall-clock instant of the next full hour.
  static TDateTime TheEndOfTheHour(TDateTime now);

  // The hours in which breaks are reminded, asked at each use; without
  // them every instant counts.
  void SetWorkingHours(std::function<WorkingHours()> hours);
  bool OutsideWorkingHours() const;
  // Looks whether working hours have begun, which starts a fresh period,
  // and waits for their next start while outside them.
  void FollowWorkingHours();

  // While the watch tells of a presentation and holding() says yes, a due
  // notice waits until it ends. The watch is the clock's from then on.
  void SetPresentationWatch(std::unique_ptr<PresentationWatch> watch, std::function<bool()> holding);
  // Asked when the notice is due: true while it must wait, which begins a
  // hold, or goes on with the one that runs.
  bool HoldsTheNotice();
  bool Held() const { return held_ != Presenting::No; }
  // Why the notice waits; No when it does not.
  Presenting HeldFor() const { return held_; }

  // The one-second tick runs only while a window that shows the countdown
  // can be seen; the rest of the time the away watch is asked now and then.
  void SetSeenBy(const QObject* window, bool seen);
  // One tick: the time left is shown and the away watch asked.
  void Tick();
  // Asks the away watch; while unseen, shows the time left and asks again
  // when the watch wants to be asked.
  void PollAway();

  // Fires at the end of every period, paused or not.
  TTimer& PeriodTimer() { return *period_; }
  TTimer& TickTimer() { return *tick_; }
  AwayWatch& Away() { return *away_; }

 signals:
  void TimeLeftChanged();
  void PeriodEnded();
  void PauseChanged();
  // A postponement has run out: the notice is due again.
  void PostponeEnded();
  // A due notice begins to wait, for the given reason.
  void HoldBegan(Presenting reason);
  // The presentation is over: the waiting notice is due now.
  void HoldEnded();

 private:
  std::function<int()> delayMinutes_;
  std::function<int64_t()> monotonic_;
  TTimer* period_;
  TTimer* tick_;
  QTimer* pauseEnds_;
  QTimer* postponeEnds_;
  QTimer* workStarts_;
  std::function<WorkingHours()> hours_;
  bool outside_ = false;
  QTimer* nextPoll_;
  // Asks the watch again while a notice waits, for the watches that tell
  // of no change.
  QTimer* holdLook_;
  PresentationWatch* presentation_ = nullptr;
  std::function<bool()> holding_;
  Presenting held_ = Presenting::No;
  AwayWatch* away_;
  TDateTime startTime_ = 0;
  int64_t periodStart_ = 0;
  int64_t pauseUntil_ = -1;
  int64_t postponeUntil_ = -1;
  // The ends told by the wall clock, for the pause until tomorrow and the
  // postponement to the end of the hour: the monotonic clock stands still
  // while the machine sleeps.
  std::optional<TDateTime> pauseWallEnd_;
  std::optional<TDateTime> postponeWallEnd_;
  bool paused_ = false;
  QSet<const QObject*> seenBy_;
  // Ticking from the start, as a timer of a form description does.
  bool seen_ = true;

  void pause(int64_t milliseconds, std::optional<TDateTime> wallEnd);
  void postpone(int64_t milliseconds, std::optional<TDateTime> wallEnd);
  void endPause();
  void endPostponement();
  // Ends what the wall clock says is over, and sets the timers of the rest
  // to their wall-clock ends.
  void lookAtTheWallClock();
  // Looks whether the presentation that holds the notice is over.
  void lookAtTheHold();
  void endHold();
};
