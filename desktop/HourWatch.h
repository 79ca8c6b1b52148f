// Tells when an hour of the wall clock begins, each hour once, with one
// single-shot timer to the next full hour. The timer runs on a clock that a
// suspend stops and a change of the wall clock does not move, so it only
// wakes a look at the wall clock; an hour that began while the machine
// slept is told at the first look after waking, while it is still that hour.
#pragma once

#include <QObject>
#include <cstdint>
#include <optional>

#include "platform/DateTime.h"

class QTimer;

class HourWatch : public QObject {
  Q_OBJECT
 public:
  // The hour under way now is not told: it began before the watch.
  explicit HourWatch(QObject* parent = nullptr);

  // Tells the hour whose start lies between the last look and now, unless
  // it was told already, and sets the timer to the next full hour. A clock
  // set back tells nothing; set back across the start of the hour told, that
  // hour is not told again, but the hours are told anew once it is set back
  // before the hour before that one.
  void Look();
  QTimer& NextHour() { return *next_; }

 signals:
  // hour: the instant at which it began.
  void HourBegan(TDateTime hour);

 private:
  void arm(TDateTime now);

  QTimer* next_;
  TDateTime lastLook_;
  // The start of the last hour told, in milliseconds.
  std::optional<int64_t> lastTold_;
};
