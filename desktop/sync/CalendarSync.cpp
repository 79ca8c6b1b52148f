/*
 * Runs one sync at a time from the schedule's Due signal to the Finished signal. The private run
 * method gathers settings, password and engine, then starts a worker that fills a SyncPlan from
 * copies. When the thread ends, a handler on this object's own thread applies the plan through the
 * engine, and finish records the outcome, tells the schedule and calls the waiters. The counters
 * started_ and finished_ number the syncs, so each path through run must raise both.
 */
#include "desktop/sync/CalendarSync.h"

#include <QDateTime>
#include <QThread>
#include <QTimeZone>
#include <QTimer>
#include <utility>

#include "desktop/RunTime.h"
#include "desktop/sync/CalDavCollection.h"
#include "desktop/sync/Secrets.h"
#include "desktop/sync/SyncSettings.h"
#include "desktop/sync/SyncState.h"

CalendarSync::CalendarSync(DaySheet& sheet, AnsiString recordFile, SyncSchedule::Intervals intervals, QObject* parent)
    : QObject(parent), sheet_(sheet), recordFile_(std::move(recordFile)), schedule_(intervals) {
  factory_ = &CalendarSync::CalDavCollectionFor;
  // These defaults reach the real server and keyring; the setters can replace both before a sync.
  passwords_ = [](const QString& server, const QString& user, QString* error) {
    return SystemSecrets().Read(server, user, error);
  };
  connect(&schedule_, &SyncSchedule::Due, this, &CalendarSync::run);
}

CalendarSync::~CalendarSync() {
  schedule_.Stop();
  if (worker_ == nullptr) return;
  // Cuts off the handler that would apply the plan, since it uses members that are about to go. An
  // exchange that ends during the wait below is therefore not applied.
  disconnect(worker_, nullptr, this, nullptr);
  // A QThread may be deleted only once its thread has ended, hence the two ways out.
  if (worker_->wait(quitWaitMs_)) {
    delete worker_;
    return;
  }
  // A server that does not answer must not hold up the end of the
  // program. What was written there without the state kept is found again
  // by the next sync, which neither loses nor doubles a memo for it; the
  // thread goes when it ends, or with the process.
  worker_->setParent(nullptr);
  connect(worker_, &QThread::finished, worker_, &QObject::deleteLater);
  worker_ = nullptr;
}

std::unique_ptr<CalendarCollection> CalendarSync::CalDavCollectionFor(const CalDavAccount& account) {
  return std::make_unique<CalDavCollection>(account);
}

CalDavAccount CalendarSync::AccountOf(const SyncSettings& settings) {
  CalDavAccount account;
  account.url = QUrl(settings.calendarUrl);
  account.user = settings.user;
  account.plainHttpConfirmed = settings.plainHttpConfirmed;
  const QUrl url(settings.calendarUrl);
  // A pin counts only for its own host and port, and an address without a port is compared as 443.
  // Pins for other servers never reach the client.
  for (const PinnedCertificate& pin : settings.pinnedCertificates)
    if (pin.host.compare(url.host(), Qt::CaseInsensitive) == 0 && pin.port == url.port(443))
      account.pinnedCertificates << pin.sha256.toLatin1();
  return account;
}

void CalendarSync::Start() {
  if (SyncSettings::Load().Configured())
    schedule_.Start();
  else
    schedule_.Stop();
}

void CalendarSync::Saved() {
  // Applying a plan saves memos too; counting those saves would make each sync that brought
  // something ask for another.
  if (!committing_) schedule_.Saved();
}

void CalendarSync::SyncNow() { schedule_.SyncNow(); }

QString CalendarSync::FailureText(CalendarFailure kind) {
  // There is no default label, so a compiler that warns about unhandled enumerators points out a
  // kind added later. ShortFailureText needs the same addition.
  switch (kind) {
    case CalendarFailure::None: return QString();
    case CalendarFailure::Unreachable: return tr("Calendar sync failed: server not reachable");
    case CalendarFailure::PasswordRefused: return tr("Calendar sync failed: password refused");
    case CalendarFailure::Certificate: return tr("Calendar sync failed: certificate not trusted");
    case CalendarFailure::NotACalendar: return tr("Calendar sync failed: the address is no calendar");
    case CalendarFailure::Changed: return tr("Calendar sync failed: an event changed meanwhile, retried later");
    case CalendarFailure::NotFound: return tr("Calendar sync failed: the calendar is gone");
    case CalendarFailure::TooLarge: return tr("Calendar sync failed: the server's answer is too large");
    case CalendarFailure::Insecure: return tr("Calendar sync failed: plain http not allowed");
    case CalendarFailure::Server: return tr("Calendar sync failed: the server refused it");
  }
  return QString();
}

QString CalendarSync::ShortFailureText(CalendarFailure kind) {
  switch (kind) {
    case CalendarFailure::None: return QString();
    case CalendarFailure::Unreachable: return tr("Sync: server not reachable");
    case CalendarFailure::PasswordRefused: return tr("Sync: password refused");
    case CalendarFailure::Certificate: return tr("Sync: certificate untrusted");
    case CalendarFailure::NotACalendar: return tr("Sync: no calendar there");
    case CalendarFailure::Changed: return tr("Sync: retried later");
    case CalendarFailure::NotFound: return tr("Sync: calendar gone");
    case CalendarFailure::TooLarge: return tr("Sync: answer too large");
    case CalendarFailure::Insecure: return tr("Sync: plain http refused");
    case CalendarFailure::Server: return tr("Sync: server refused");
  }
  return QString();
}

QString CalendarSync::ResultText(const SyncResult& result) {
  // A failure takes the place of the counts, even if some events were copied before it.
  if (result.error.kind != CalendarFailure::None) {
    const QString failure = FailureText(result.error.kind);
    return result.error.detail.isEmpty() ? failure : tr("%1 (%2)").arg(failure, result.error.detail);
  }
  return tr("%1 sent, %2 received, %3 merged, %4 failed")
      .arg(result.sent)
      .arg(result.received)
      .arg(result.merged)
      .arg(result.failed);
}

void CalendarSync::run() {
  // Raised before any early return, because SyncThen computes the number of its sync from this
  // counter.
  ++started_;
  const SyncSettings settings = SyncSettings::Load();
  if (!settings.Configured()) {
    schedule_.Stop();
    schedule_.Finished();
    ++finished_;
    return;
  }
  CalDavAccount account = AccountOf(settings);
  QString error;
  const std::optional<QString> password = passwords_(settings.serverAddress, settings.user, &error);
  if (!password) {
    SyncResult result;
    result.failed = 1;
    result.error = {CalendarFailure::PasswordRefused,
                    error.isEmpty() ? tr("no password in the system keyring") : error};
    // No worker exists on this path, so finish runs inside run, before the call returns.
    finish(result);
    return;
  }
  account.password = *password;
  // The engine is kept from one sync to the next while the calendar's address stays the same.
  // Another address gets a new engine, so that the state of one calendar is not applied to
  // another.
  if (!engine_ || engineCalendar_ != settings.calendarUrl) {
    engine_.reset(new SyncEngine(sheet_, EventMapping(QTimeZone::systemTimeZone(), recordFile_), settings.calendarUrl,
                                 SyncState::DefaultFileName()));
    engineCalendar_ = settings.calendarUrl;
  }
  // What the worker needs, as copies: it touches neither the store nor the
  // engine, and may outlive both at the end of the program.
  auto plan = std::make_shared<SyncPlan>();
  const CollectionFactory factory = factory_;
  const EventMapping mapping = engine_->Mapping();
  const MemoSnapshot memos = engine_->Snapshot();
  const SyncState state = engine_->State();
  const std::map<QString, QByteArray> peers = engine_->Peers();
  const QDateTime now = QDateTime::currentDateTimeUtc();
  // The lambda captures no this. The plan is shared with the finished handler, which reads it only
  // after the thread has ended, so it needs no lock.
  worker_ = QThread::create([plan, factory, account, mapping, memos, state, peers, now] {
    try {
      // Created and destroyed inside the thread, because a CalDAV collection's network manager
      // belongs to the thread that uses it.
      const std::unique_ptr<CalendarCollection> calendar = factory(account);
      *plan = SyncEngine::Exchange(*calendar, mapping, memos, state, peers, now);
    } catch (const std::exception& failure) {
      // Nothing is applied, and the state stays as it was.
      *plan = SyncPlan();
      plan->result.failed = 1;
      plan->result.error = {CalendarFailure::Server, QString::fromUtf8(failure.what())};
      // The handler passes this plan to Apply like any other, so it must carry the state and peers
      // taken at the start.
      plan->state = state;
      plan->peers = peers;
    }
  });
  worker_->setObjectName("CalendarSync");
  // With this as the context object, the handler is queued to this object's thread and does not
  // run on the worker.
  connect(worker_, &QThread::finished, this, [this, plan] {
    worker_->deleteLater();
    worker_ = nullptr;
    // Copied first, since the plan is moved into Apply and the counts are still needed if that
    // throws.
    SyncResult result = plan->result;
    committing_ = true;
    try {
      result = engine_->Apply(std::move(*plan));
    } catch (const std::exception& failure) {
      const QString why = TApplication::MessageOf(failure);
      result.failed += 1;
      result.error = {CalendarFailure::Server, why};
      // Cleared before the signal, so that a slot asking Committing() sees that the commit is
      // over.
      committing_ = false;
      emit SaveFailed(why);
    }
    committing_ = false;
    finish(result);
  });
  worker_->start();
}

void CalendarSync::finish(const SyncResult& result) {
  status_ = FailureText(result.error.kind);
  QString note;
  // Loaded afresh, as the settings may have changed while the exchange ran. If Load leaves a note,
  // the file is not written and this sync's time and result go unrecorded.
  SyncSettings settings = SyncSettings::Load(&note);
  if (note.isEmpty()) {
    settings.lastSync = QDateTime::currentDateTimeUtc();
    settings.lastResult = ResultText(result);
    try {
      settings.Save();
    } catch (const std::exception&) {
      // The line of the last sync is for the user alone; the sync counts.
    }
  }
  last_ = result;
  ++finished_;
  schedule_.Finished();
  emit Finished(result, status_);
  std::vector<std::pair<quint64, Done>> still;
  // The list is emptied before the callbacks run, so that one may call SyncThen again without
  // disturbing the loop. Those waiting for a later sync are put back afterwards.
  for (auto& [awaited, done] : std::exchange(waiting_, {}))
    if (finished_ >= awaited)
      done(result, QString());
    else
      still.emplace_back(awaited, std::move(done));
  for (auto& waiter : still) waiting_.push_back(std::move(waiter));
}

void CalendarSync::SyncThen(Done done) {
  if (!SyncSettings::Load().Configured()) {
    done(std::nullopt, tr("Calendar sync is not set up: give --calendar and --user, or use File, Calendar Sync."));
    return;
  }
  // The sync asked for now, not one that runs already.
  waiting_.emplace_back(started_ + 1, std::move(done));
  SyncNow();
}
