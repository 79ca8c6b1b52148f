/*
 * Times the work period, pauses, postponements and held notices behind a break reminder, and tells
 * the rest of the program of changes through signals. Durations run on the monotonic clock, while
 * ends given as a time of day are compared with Now() again at each look, so a changed local time
 * is followed. While a window shows the countdown, Tick drives the looks each second; otherwise
 * PollAway re-arms itself at the interval AwayWatch asks for. A return from an absence or the
 * start of working hours leads to StartFreshPeriod.
 */
#include "desktop/BreakClock.h"

#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "desktop/AwayWatch.h"
#include "desktop/IdleSource.h"
#include "desktop/RunTime.h"
#include "desktop/SleepAndLock.h"

namespace {
constexpr int Hour = 3600000;
// A held notice comes at most this long after the presentation ends.
constexpr int HoldLook = 5000;

// TDateTime counts days, so half an hour is 1/48 and gives 1800000. Rounding keeps a fraction just
// below the whole millisecond from losing one.
int64_t millisecondsBetween(TDateTime from, TDateTime to) { return std::llround((to - from) * 86400000.0); }

// A timer counts in int milliseconds: a wall-clock end wakes a look at least
// hourly, a duration is timed whole up to a day.
int timerInterval(int64_t milliseconds, bool wallEnd) {
  // The upper bound also keeps the cast within int. A wall-clock end 150 minutes off gives 60
  // minutes here, and the look at that wake sets the next stretch.
  return static_cast<int>(std::clamp<int64_t>(milliseconds, 0, wallEnd ? Hour : 24 * int64_t{Hour}));
}

// Sets the timer to the end unless it is already on time within a second,
// so that the looks of every tick leave it alone.
void armTowards(QTimer& timer, int64_t milliseconds, bool wallEnd) {
  const int wanted = timerInterval(milliseconds, wallEnd);
  if (timer.isActive() && std::abs(timer.remainingTime() - wanted) <= 1000) return;
  timer.start(wanted);
}
}

BreakClock::BreakClock(std::function<int()> delayMinutes, std::function<int()> idleResetMinutes,
                       std::unique_ptr<IdleSource> idle, std::function<int64_t()> monotonic, QObject* parent)
    : BreakClock(std::move(delayMinutes), std::move(idleResetMinutes), std::move(idle), std::move(monotonic),
                 std::make_unique<SleepAndLock>(), nullptr, parent) {}

// monotonic must hold a callable, since ResetTimeLeft calls it before the constructor ends. The
// timers and the AwayWatch are children of this object, which deletes them.
BreakClock::BreakClock(std::function<int()> delayMinutes, std::function<int()> idleResetMinutes,
                       std::unique_ptr<IdleSource> idle, std::function<int64_t()> monotonic,
                       std::unique_ptr<SleepAndLock> system, std::function<qint64()> suspended, QObject* parent)
    : QObject(parent), delayMinutes_(std::move(delayMinutes)), monotonic_(std::move(monotonic)) {
  period_ = new TTimer(delayMinutes_() * 60000, true, this);
  period_->setObjectName("Timer1");
  // A coarse timer may be off by a twentieth of its period: minutes, for a
  // break, against the countdown.
  period_->setTimerType(Qt::PreciseTimer);
  connect(period_, &QTimer::timeout, this, &BreakClock::PeriodEnded);

  tick_ = new TTimer(1000, true, this);
  tick_->setObjectName("TimerTimeLeft");
  connect(tick_, &QTimer::timeout, this, Handled(this, &BreakClock::Tick));

  pauseEnds_ = new QTimer(this);
  pauseEnds_->setObjectName("PauseEnds");
  pauseEnds_->setSingleShot(true);
  pauseEnds_->setTimerType(Qt::PreciseTimer);
  // A wall-clock end may be reached only after several wakes, so its timeout just looks again. A
  // duration is over when its timer fires.
  connect(pauseEnds_, &QTimer::timeout, this, Handled([this] {
            if (pauseWallEnd_)
              lookAtTheWallClock();
            else
              endPause();
          }));

  postponeEnds_ = new QTimer(this);
  postponeEnds_->setObjectName("PostponeEnds");
  postponeEnds_->setSingleShot(true);
  postponeEnds_->setTimerType(Qt::PreciseTimer);
  connect(postponeEnds_, &QTimer::timeout, this, Handled([this] {
            if (postponeWallEnd_)
              lookAtTheWallClock();
            else
              endPostponement();
          }));

  workStarts_ = new QTimer(this);
  workStarts_->setObjectName("WorkStarts");
  workStarts_->setSingleShot(true);
  workStarts_->setTimerType(Qt::PreciseTimer);
  connect(workStarts_, &QTimer::timeout, this, Handled(this, &BreakClock::FollowWorkingHours));

  nextPoll_ = new QTimer(this);
  nextPoll_->setObjectName("NextAwayPoll");
  nextPoll_->setSingleShot(true);
  connect(nextPoll_, &QTimer::timeout, this, Handled(this, &BreakClock::PollAway));

  holdLook_ = new QTimer(this);
  holdLook_->setObjectName("HoldLook");
  holdLook_->setSingleShot(true);
  connect(holdLook_, &QTimer::timeout, this, Handled(this, &BreakClock::lookAtTheHold));

  // The parameter monotonic was moved from in the initialiser list, so the member is handed on
  // instead.
  away_ = new AwayWatch(std::move(idleResetMinutes), std::move(idle), std::move(system), monotonic_,
                        std::move(suspended), this);
  connect(away_, &AwayWatch::CameBack, this, Handled(this, &BreakClock::StartFreshPeriod));
  ResetTimeLeft();
}

BreakClock::~BreakClock() = default;

void BreakClock::ResetTimeLeft() {
  startTime_ = Now();
  periodStart_ = monotonic_();
}

// Drops a held notice without HoldEnded, and reads the delay again so that a new setting counts
// from here. A pause or a postponement goes on unchanged.
void BreakClock::StartFreshPeriod() {
  endHold();
  period_->Restart(delayMinutes_() * 60000);
  ResetTimeLeft();
  emit TimeLeftChanged();
}

// Falls below zero when the period is over and no fresh one has begun.
int64_t BreakClock::TimeLeftMilliseconds() const {
  return periodStart_ + static_cast<int64_t>(delayMinutes_()) * 60000 - monotonic_();
}

// This pause has no end of its own: clearing pauseUntil_ makes PauseLeftMilliseconds return -1 and
// cancels a timed pause that was running.
void BreakClock::SetPaused(bool paused) {
  // A notice due while paused is gone, as at a period end while paused.
  if (paused) endHold();
  paused_ = paused;
  pauseUntil_ = -1;
  pauseWallEnd_.reset();
  pauseEnds_->stop();
  emit PauseChanged();
}

void BreakClock::PauseForAnHour() { PauseFor(Hour); }

void BreakClock::PauseFor(int64_t milliseconds) { pause(std::clamp<int64_t>(milliseconds, 0, 24 * int64_t{Hour}), {}); }

void BreakClock::PauseUntil(TDateTime end) { pause(std::max<int64_t>(0, millisecondsBetween(Now(), end)), end); }

// With a wall-clock end, pauseUntil_ serves only to mark the pause as timed; the time left is then
// reckoned from the wall clock.
void BreakClock::pause(int64_t milliseconds, std::optional<TDateTime> wallEnd) {
  endHold();
  paused_ = true;
  pauseUntil_ = monotonic_() + milliseconds;
  pauseWallEnd_ = wallEnd;
  pauseEnds_->start(timerInterval(milliseconds, wallEnd.has_value()));
  emit PauseChanged();
}

void BreakClock::endPause() {
  pauseUntil_ = -1;
  pauseWallEnd_.reset();
  pauseEnds_->stop();
  paused_ = false;
  emit PauseChanged();
}

int64_t BreakClock::PauseLeftMilliseconds() const {
  if (pauseUntil_ < 0) return -1;
  if (pauseWallEnd_) return std::max<int64_t>(0, millisecondsBetween(Now(), *pauseWallEnd_));
  return pauseUntil_ - monotonic_();
}

// A pause by duration is turned into a time of day from what is left: 30 minutes add 1800000 /
// 86400000, about 0.0208 of a day. The answer moves along if the local time is changed.
std::optional<TDateTime> BreakClock::TimedPauseEnd() const {
  if (pauseUntil_ < 0) return std::nullopt;
  if (pauseWallEnd_) return pauseWallEnd_;
  return Now() + static_cast<double>(std::max<int64_t>(0, pauseUntil_ - monotonic_())) / 86400000.0;
}

void BreakClock::Postpone(int64_t milliseconds) { postpone(std::max<int64_t>(0, milliseconds), {}); }

void BreakClock::PostponeUntil(TDateTime end) { postpone(std::max<int64_t>(0, millisecondsBetween(Now(), end)), end); }

void BreakClock::postpone(int64_t milliseconds, std::optional<TDateTime> wallEnd) {
  // The postponement's end asks again.
  endHold();
  postponeUntil_ = monotonic_() + milliseconds;
  postponeWallEnd_ = wallEnd;
  postponeEnds_->start(timerInterval(milliseconds, wallEnd.has_value()));
  emit TimeLeftChanged();
}

// The state is cleared before the signals go out, so a slot that postpones again at once keeps its
// new postponement.
void BreakClock::endPostponement() {
  postponeUntil_ = -1;
  postponeWallEnd_.reset();
  postponeEnds_->stop();
  emit PostponeEnded();
  emit TimeLeftChanged();
}

int64_t BreakClock::PostponeLeftMilliseconds() const {
  if (postponeUntil_ < 0) return -1;
  if (postponeWallEnd_) return std::max<int64_t>(0, millisecondsBetween(Now(), *postponeWallEnd_));
  return std::max<int64_t>(0, postponeUntil_ - monotonic_());
}

void BreakClock::lookAtTheWallClock() {
  const TDateTime now = Now();
  if (pauseWallEnd_) {
    const int64_t left = millisecondsBetween(now, *pauseWallEnd_);
    if (left <= 0)
      endPause();
    else
      armTowards(*pauseEnds_, left, true);
  }
  if (postponeWallEnd_) {
    const int64_t left = millisecondsBetween(now, *postponeWallEnd_);
    if (left <= 0)
      endPostponement();
    else
      armTowards(*postponeEnds_, left, true);
  }
}

// At 14:59:30 it gives 3600000 - 3570000 = 30000. On the full hour it gives a whole hour, never 0.
int64_t BreakClock::UntilTheEndOfTheHour(TDateTime now) {
  int hour, minute, second, millisecond;
  DecodeTime(now, hour, minute, second, millisecond);
  return Hour - ((static_cast<int64_t>(minute) * 60 + second) * 1000 + millisecond);
}

TDateTime BreakClock::TheEndOfTheHour(TDateTime now) { return now + UntilTheEndOfTheHour(now) / 86400000.0; }

void BreakClock::SetWorkingHours(std::function<WorkingHours()> hours) {
  hours_ = std::move(hours);
  // Set beforehand so that the look below sees no change: installing hours in the middle of a
  // working day does not restart the period.
  outside_ = OutsideWorkingHours();
  FollowWorkingHours();
}

bool BreakClock::OutsideWorkingHours() const { return hours_ && !hours_().Contains(Now()); }

void BreakClock::FollowWorkingHours() {
  const bool outside = OutsideWorkingHours();
  const bool begun = outside_ && !outside;
  outside_ = outside;
  if (outside) {
    // The wall clock may jump meanwhile: the timer only wakes the look.
    const TDateTime now = Now();
    // hours_ can be called here because OutsideWorkingHours is true only when it is set.
    const int64_t until = std::llround((hours_().NextStart(now) - now) * 86400000.0);
    workStarts_->start(static_cast<int>(std::clamp<int64_t>(until, 1000, Hour)));
  } else {
    workStarts_->stop();
  }
  if (begun) StartFreshPeriod();
}

// Takes ownership of the watch and deletes the one before. A null watch ends holding altogether,
// and a hold under way is dropped without HoldEnded.
void BreakClock::SetPresentationWatch(std::unique_ptr<PresentationWatch> watch, std::function<bool()> holding) {
  endHold();
  delete presentation_;
  presentation_ = watch.release();
  holding_ = std::move(holding);
  if (presentation_ == nullptr) return;
  presentation_->setParent(this);
  connect(presentation_, &PresentationWatch::Changed, this, Handled(this, &BreakClock::lookAtTheHold));
}

// More than a question: it starts, renews or drops the hold. HoldBegan goes out only on the change
// from no hold, while each further yes re-arms the timer for another look.
bool BreakClock::HoldsTheNotice() {
  const Presenting now =
      presentation_ != nullptr && holding_ && holding_() ? presentation_->State() : Presenting::No;
  if (now == Presenting::No) {
    endHold();
    return false;
  }
  const bool began = held_ == Presenting::No;
  held_ = now;
  holdLook_->start(HoldLook);
  if (began) emit HoldBegan(now);
  emit TimeLeftChanged();
  return true;
}

// HoldEnded comes from here alone, when a look finds the presentation over. Holds dropped by a
// pause, a postponement or a fresh period end silently.
void BreakClock::lookAtTheHold() {
  if (held_ == Presenting::No) return;
  if (HoldsTheNotice()) return;
  emit HoldEnded();
  emit TimeLeftChanged();
}

void BreakClock::endHold() {
  held_ = Presenting::No;
  holdLook_->stop();
}

void BreakClock::SetSeenBy(const QObject* window, bool seen) {
  if (seen)
    seenBy_.insert(window);
  else
    seenBy_.remove(window);
  // From here on, seen means seen by at least one window: with two showing the countdown, closing
  // one changes nothing.
  seen = !seenBy_.isEmpty();
  if (seen == seen_) return;
  seen_ = seen;
  tick_->SetEnabled(seen);
  if (seen) {
    nextPoll_->stop();
    Tick();
  } else {
    // Starts the chain of single-shot polls that replaces the tick.
    PollAway();
  }
}

void BreakClock::Tick() {
  lookAtTheWallClock();
  FollowWorkingHours();
  emit TimeLeftChanged();
  PollAway();
}

void BreakClock::PollAway() {
  lookAtTheWallClock();
  FollowWorkingHours();
  // The poll may emit CameBack and so start a fresh period before it returns; the signal below
  // then reports the new time left.
  const int next = away_->Poll();
  if (!seen_) {
    emit TimeLeftChanged();
    nextPoll_->start(next);
  }
}
