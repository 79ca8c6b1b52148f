// When the calendar sync runs: once at start, then every few minutes, a
// little after each save (one sync for a burst of saves), and at once when
// the user asks. Never two at a time: what is asked meanwhile runs once
// after the running one has ended.
#pragma once

#include <QObject>
#include <QTimer>

class SyncSchedule : public QObject {
  Q_OBJECT
 public:
  struct Intervals {
    int periodMs = 5 * 60 * 1000;
    // The saves of one edit come in a burst; the sync waits for its end.
    int afterSaveMs = 10 * 1000;
  };
  explicit SyncSchedule(Intervals intervals, QObject* parent = nullptr);
  explicit SyncSchedule(QObject* parent = nullptr) : SyncSchedule(Intervals{}, parent) {}

  // The first sync as soon as the event loop runs, then the period.
  void Start();
  // No sync starts any more; one that runs ends as it will.
  void Stop();
  void Saved();
  // Starts the schedule too, where it was stopped.
  void SyncNow();
  // The sync that Due started has ended; the period counts from here.
  void Finished();
  bool Running() const { return running_; }

 signals:
  // A sync is to run now; Finished() says when it has ended.
  void Due();

 private:
  void want();
  Intervals intervals_;
  QTimer period_;
  QTimer afterSave_;
  bool started_ = false;
  bool running_ = false;
  bool pending_ = false;
};
