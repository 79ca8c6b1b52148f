// The calendar sync as the program runs it: when the schedule says, the
// memos are taken, the server is talked to on a thread of its own, and what
// it brought is committed through the day sheet on the window's thread. It
// waits, doing nothing, while sync is not set up.
#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "desktop/sync/CalendarCollection.h"
#include "desktop/sync/DavClient.h"
#include "desktop/sync/SyncEngine.h"
#include "desktop/sync/SyncSchedule.h"
#include "platform/AnsiText.h"

class DaySheet;
class QThread;
class SyncSettings;

class CalendarSync : public QObject {
  Q_OBJECT
 public:
  // Makes the collection on the thread that talks to the server (a CalDAV
  // one owns its network manager there).
  using CollectionFactory = std::function<std::unique_ptr<CalendarCollection>(const CalDavAccount& account)>;
  // The password kept for the server and user; nothing, with the reason,
  // when the keyring has none or cannot be read.
  using PasswordReader = std::function<std::optional<QString>(const QString& server, const QString& user,
                                                              QString* error)>;

  // recordFile: the record file's real path, which the memos' UIDs carry.
  CalendarSync(DaySheet& sheet, AnsiString recordFile, SyncSchedule::Intervals intervals = SyncSchedule::Intervals(),
               QObject* parent = nullptr);
  // Waits a little for a sync that talks to the server; one that takes
  // longer is abandoned, and the next sync takes up from the state kept.
  ~CalendarSync() override;

  void SetCollectionFactory(CollectionFactory factory) { factory_ = std::move(factory); }
  void SetPasswordReader(PasswordReader reader) { passwords_ = std::move(reader); }
  // How long the end of the program waits for a sync that runs.
  void SetQuitWait(int milliseconds) { quitWaitMs_ = milliseconds; }
  // The thread of the exchange that runs; none between syncs.
  QThread* Worker() const { return worker_; }

  // Starts the schedule where sync is set up, and stops it where not: at
  // program start, and again when the settings changed.
  void Start();
  // A memo was saved; none of the sync's own commits counts.
  void Saved();
  // A sync now, even where the schedule has not started.
  void SyncNow();
  // Runs one sync now and hands its result to done when it has ended; at
  // once, with nothing and the reason, where sync is not set up.
  using Done = std::function<void(const std::optional<SyncResult>& result, const QString& why)>;
  void SyncThen(Done done);

  bool Running() const { return schedule_.Running(); }
  // True while the server's memos are committed.
  bool Committing() const { return committing_; }
  // The failure of the last sync for the status bar and the tray;
  // empty after one that succeeded.
  const QString& Status() const { return status_; }
  SyncSchedule& Schedule() { return schedule_; }
  // The engine of the calendar set up; null before the first sync.
  const SyncEngine* Engine() const { return engine_.get(); }

  // "Calendar sync failed: server not reachable" and the like, one for
  // each kind; empty for none.
  static QString FailureText(CalendarFailure kind);
  // The same, short enough for the status bar beside the countdown.
  static QString ShortFailureText(CalendarFailure kind);
  // "3 sent, 1 received, 0 merged, 0 failed", or the failure's reason.
  static QString ResultText(const SyncResult& result);
  // The one a settings file and a keyring give: a CalDAV collection.
  static std::unique_ptr<CalendarCollection> CalDavCollectionFor(const CalDavAccount& account);
  // The account of the calendar set up, its password left empty.
  static CalDavAccount AccountOf(const SyncSettings& settings);

 signals:
  // A sync has ended; status is what Status() says now.
  void Finished(const SyncResult& result, const QString& status);
  // The server's memos could not be saved: the store's own words.
  void SaveFailed(const QString& why);

 private:
  void run();
  void finish(const SyncResult& result);

  DaySheet& sheet_;
  AnsiString recordFile_;
  SyncSchedule schedule_;
  CollectionFactory factory_;
  PasswordReader passwords_;
  std::unique_ptr<SyncEngine> engine_;
  QString engineCalendar_;
  QThread* worker_ = nullptr;
  // Syncs begun and ended, so that a wait knows its own.
  quint64 started_ = 0;
  quint64 finished_ = 0;
  SyncResult last_;
  // Who waits for which sync to end.
  std::vector<std::pair<quint64, Done>> waiting_;
  int quitWaitMs_ = 3000;
  bool committing_ = false;
  QString status_;
};

Q_DECLARE_METATYPE(SyncResult)
