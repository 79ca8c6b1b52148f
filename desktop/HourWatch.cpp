#include "desktop/HourWatch.h"

#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "desktop/RunTime.h"

namespace {

constexpr int64_t Hour = 3600000;

// In whole milliseconds, so that an instant that reads as 10:00:00.000 is
// not a hair before the hour.
int64_t millisecondsOf(TDateTime instant) { return std::llround(instant * 86400000.0); }

}  // namespace

HourWatch::HourWatch(QObject* parent) : QObject(parent), next_(new QTimer(this)), lastLook_(Now()) {
  next_->setObjectName("NextHour");
  next_->setSingleShot(true);
  next_->setTimerType(Qt::PreciseTimer);
  connect(next_, &QTimer::timeout, this, Handled(this, &HourWatch::Look));
  arm(lastLook_);
}

void HourWatch::Look() {
  const TDateTime now = Now();
  const int64_t at = millisecondsOf(now);
  const int64_t hour = at - at % Hour;
  // A network time correction just after the hour steps back across it,
  // and the hour that comes again was told; a clock set back further (a
  // wrong hour put right) tells the hours anew.
  if (lastTold_ && hour < *lastTold_ - Hour) lastTold_.reset();
  // A clock set back repeats time already looked at, and tells nothing.
  const bool begun = hour > millisecondsOf(lastLook_) && (!lastTold_ || hour > *lastTold_);
  lastLook_ = now;
  if (begun) lastTold_ = hour;
  arm(now);
  if (begun) emit HourBegan(static_cast<TDateTime>(hour) / 86400000.0);
}

void HourWatch::arm(TDateTime now) {
  const int64_t at = millisecondsOf(now);
  // A timer that fires a little early finds the same hour and sets itself again.
  const int wanted = static_cast<int>(std::max<int64_t>(1, Hour - at % Hour));
  // The looks of every tick leave a timer alone that is still on time.
  if (next_->isActive() && std::abs(next_->remainingTime() - wanted) <= 1000) return;
  next_->start(wanted);
}
