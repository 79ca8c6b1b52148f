/*
 * Two single-shot timers and three flags decide when Due goes out. The timers, Start and SyncNow
 * all lead to want(), which emits Due or, while a sync runs, only notes the wish. Whoever handles
 * Due must call Finished(), as nothing else clears running_ or restarts the period.
 */
#include "desktop/sync/SyncSchedule.h"

SyncSchedule::SyncSchedule(Intervals intervals, QObject* parent) : QObject(parent), intervals_(intervals) {
  period_.setSingleShot(true);
  afterSave_.setSingleShot(true);
  connect(&period_, &QTimer::timeout, this, &SyncSchedule::want);
  connect(&afterSave_, &QTimer::timeout, this, &SyncSchedule::want);
}

void SyncSchedule::Start() {
  started_ = true;
  QTimer::singleShot(0, this, &SyncSchedule::want);
}

void SyncSchedule::Stop() {
  started_ = false;
  pending_ = false;
  period_.stop();
  afterSave_.stop();
}

void SyncSchedule::Saved() {
  // Starting a running timer sets it back: saves at 0 s and 4 s give one sync, at 14 s.
  if (started_) afterSave_.start(intervals_.afterSaveMs);
}

void SyncSchedule::SyncNow() {
  // Asked for by the user: the schedule runs from now on, if it did not.
  started_ = true;
  afterSave_.stop();
  want();
}

void SyncSchedule::Finished() {
  running_ = false;
  if (!started_) return;
  if (pending_) {
    pending_ = false;
    QTimer::singleShot(0, this, &SyncSchedule::want);
    return;
  }
  period_.start(intervals_.periodMs);
}

void SyncSchedule::want() {
  if (!started_) return;
  if (running_) {
    pending_ = true;
    return;
  }
  running_ = true;
  period_.stop();
  emit Due();
}
