/*
 * Keeps a list of remote iCalendar addresses with the last text read from each, and answers which
 * events fall on a day. A refresh copies calendars_, fetches into the copy and hands it to take,
 * which merges the results into the live list, saves changed texts and emits Changed. Start and
 * the timers fetch in a worker thread, which is handed copies and touches no member. days_ is
 * derived from calendars_ and must be emptied whenever that list or a text in it changes.
 */
#include "desktop/sync/Subscriptions.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <algorithm>
#include <memory>
#include <utility>

#include "platform/Application.h"
#include "platform/FileStream.h"

namespace {

// Compares the normalised forms, so that the webcal and the https spelling of an address count as
// one calendar.
bool sameAddress(const QString& a, const QString& b) {
  return Subscriptions::AddressOf(a) == Subscriptions::AddressOf(b);
}

}  // namespace

Subscriptions::Subscriptions(EventMapping mapping, AnsiString cacheFile, QObject* parent)
    : QObject(parent), mapping_(std::move(mapping)), cacheFile_(std::move(cacheFile)) {
  hourly_.setTimerType(Qt::VeryCoarseTimer);
  connect(&hourly_, &QTimer::timeout, this, &Subscriptions::refreshInThread);
  retry_.setSingleShot(true);
  connect(&retry_, &QTimer::timeout, this, &Subscriptions::refreshInThread);
  readCache();
}

// A fetch still under way ends by its own timeout; its answer then finds no
// one and goes.
Subscriptions::~Subscriptions() {
  if (!worker_) return;
  worker_->disconnect(this);
  // Ended, it waits only for a loop that would take its deleteLater.
  if (worker_->isFinished()) delete worker_;
}

AnsiString Subscriptions::DefaultCacheFile() { return ConfigHome() + "/respito/subscriptions.json"; }

QUrl Subscriptions::AddressOf(const QString& typed) {
  QString text = typed.trimmed();
  if (text.startsWith(QLatin1String("webcal://"), Qt::CaseInsensitive)) text = "https://" + text.mid(9);
  return CalDavAddress(text);
}

void Subscriptions::SetAddresses(const QStringList& addresses) {
  std::vector<SubscribedCalendar> kept;
  for (const QString& address : addresses) {
    if (address.trimmed().isEmpty()) continue;
    const auto old = std::find_if(calendars_.begin(), calendars_.end(), [&](const SubscribedCalendar& calendar) {
      return sameAddress(calendar.address, address);
    });
    // A known address keeps its text, time and failure, even when typed another way; a new one
    // stays empty until a refresh fills it.
    SubscribedCalendar calendar = old != calendars_.end() ? *old : SubscribedCalendar{};
    calendar.address = address.trimmed();
    kept.push_back(calendar);
  }
  calendars_ = kept;
  days_.clear();
}

QStringList Subscriptions::Addresses() const {
  QStringList addresses;
  for (const SubscribedCalendar& calendar : calendars_) addresses << calendar.address;
  return addresses;
}

std::optional<QByteArray> Subscriptions::Fetch(const CalDavAccount& account, const QString& address, QString* failure) {
  CalDavAccount own = account;
  own.url = AddressOf(address);
  DavClient client(own);
  CalendarError error;
  const std::optional<DavAnswer> answer =
      client.Send("GET", own.url, QByteArray(), {{"Accept", "text/calendar"}}, own.bounds.listingBytes, &error);
  const auto fail = [&](const QString& why) {
    if (failure != nullptr) *failure = why;
    return std::nullopt;
  };
  if (!answer) {
    // A server that asks for a password asked for one this calendar lacks.
    if (error.kind == CalendarFailure::PasswordRefused)
      return fail(QCoreApplication::translate("Subscriptions", "password refused"));
    return fail(error.detail);
  }
  if (answer->status != 200) {
    FailByStatus(&error, *answer);
    return fail(error.detail);
  }
  // A status of 200 may still carry a web page, such as a login form; this catches it before it
  // replaces a good copy.
  if (!answer->body.trimmed().startsWith("BEGIN:VCALENDAR"))
    return fail(QCoreApplication::translate("Subscriptions", "not an iCalendar file"));
  // Counts the marker in the raw text, before anything is parsed; a calendar with exactly the
  // permitted number still passes.
  if (answer->body.count("BEGIN:VEVENT") > own.bounds.listingEvents)
    return fail(QCoreApplication::translate("Subscriptions", "more than %1 events").arg(own.bounds.listingEvents));
  return answer->body;
}

// Returns a copy of account_ with the pins for this host and port added. An address that names no
// port is matched against pins for port 443.
CalDavAccount Subscriptions::accountFor(const QString& address) const {
  CalDavAccount account = account_;
  const QUrl url = AddressOf(address);
  for (const PinnedCertificate& pin : pins_)
    if (pin.host.compare(url.host(), Qt::CaseInsensitive) == 0 && pin.port == url.port(443))
      account.pinnedCertificates << pin.sha256.toLatin1();
  return account;
}

void Subscriptions::Refresh() {
  // Works on a copy because an event loop runs during Fetch, and SetAddresses may then replace
  // calendars_ under the loop.
  std::vector<SubscribedCalendar> fetched = calendars_;
  for (SubscribedCalendar& calendar : fetched) {
    QString failure;
    const std::optional<QByteArray> ics = Fetch(accountFor(calendar.address), calendar.address, &failure);
    calendar.failure = failure;
    if (!ics) continue;
    calendar.ics = *ics;
    calendar.fetched = QDateTime::currentDateTimeUtc();
  }
  take(fetched);
}

void Subscriptions::Start(int intervalMs, int retryMs) {
  hourly_.start(intervalMs);
  retry_.setInterval(retryMs);
  refreshInThread();
}

// A fetch waits on the network, up to the timeout: off the window's thread.
void Subscriptions::refreshInThread() {
  if (worker_) {
    // However many requests come during a fetch, they end in one further refresh.
    again_ = true;
    return;
  }
  if (calendars_.empty()) return;
  // Shared by the worker's function and the finished handler. The worker writes, and the handler
  // reads only after that function has ended, so no lock is needed.
  auto fetched = std::make_shared<std::vector<SubscribedCalendar>>(calendars_);
  std::vector<CalDavAccount> accounts;
  // Built here since accountFor reads account_ and pins_, which may be set anew while the worker
  // runs; accounts[n] belongs to the calendar at the same index.
  for (const SubscribedCalendar& calendar : calendars_) accounts.push_back(accountFor(calendar.address));
  QThread* worker = QThread::create([fetched, accounts] {
    for (size_t n = 0; n < fetched->size(); ++n) {
      SubscribedCalendar& calendar = (*fetched)[n];
      QString failure;
      const std::optional<QByteArray> ics = Fetch(accounts[n], calendar.address, &failure);
      calendar.failure = failure;
      if (!ics) continue;
      calendar.ics = *ics;
      calendar.fetched = QDateTime::currentDateTimeUtc();
    }
  });
  worker_ = worker;
  connect(worker, &QThread::finished, worker, &QObject::deleteLater);
  connect(worker, &QThread::finished, this, [this, fetched] {
    // Cleared first: take emits Changed, and a listener that asks Refreshing must hear that it is
    // over. With worker_ still set, the call to refreshInThread below would only set again_.
    worker_ = nullptr;
    take(*fetched);
    const bool failed = std::any_of(fetched->begin(), fetched->end(),
                                    [](const SubscribedCalendar& calendar) { return !calendar.failure.isEmpty(); });
    // A refresh already asked for takes the place of the retry. Otherwise the retry is armed only
    // if its delay is the shorter one, as with the defaults of 5 and 60 minutes.
    if (std::exchange(again_, false))
      refreshInThread();
    else if (failed && retry_.interval() < hourly_.interval())
      retry_.start();
  });
  worker->start();
}

void Subscriptions::take(const std::vector<SubscribedCalendar>& fetched) {
  bool newCopies = false;
  for (const SubscribedCalendar& result : fetched) {
    // The list may have changed while the fetch ran: only those still on it.
    for (SubscribedCalendar& calendar : calendars_) {
      if (!sameAddress(calendar.address, result.address)) continue;
      calendar.failure = result.failure;
      if (result.failure.isEmpty() && result.fetched != calendar.fetched) {
        // Only a changed text leads to a write to disk; a new time alone stays in memory.
        newCopies = newCopies || result.ics != calendar.ics;
        calendar.ics = result.ics;
        calendar.fetched = result.fetched;
      }
    }
  }
  days_.clear();
  if (newCopies) {
    try {
      writeCache();
    } catch (const std::exception& error) {
      // Shown with the calendars' status: the copies in memory stay good.
      if (!calendars_.empty())
        calendars_.front().failure =
            QCoreApplication::translate("Subscriptions", "copy not kept: %1").arg(QString::fromStdString(error.what()));
    }
  }
  emit Changed();
}

std::vector<PeerEvent> Subscriptions::PeerEventsOn(const QDate& day) const {
  const auto known = days_.find(day);
  if (known != days_.end()) return known->second;
  std::vector<PeerEvent> events;
  for (const SubscribedCalendar& calendar : calendars_) {
    const std::vector<PeerEvent> found = mapping_.EventsOn(calendar.ics, day);
    events.insert(events.end(), found.begin(), found.end());
  }
  std::stable_sort(events.begin(), events.end(), [](const PeerEvent& a, const PeerEvent& b) {
    return a.time.isValid() != b.time.isValid() ? a.time.isValid() : a.time < b.time;
  });
  // Bounds the cache: once 65 days are held, the next new one empties it and begins again.
  if (days_.size() > 64) days_.clear();
  days_[day] = events;
  return events;
}

QString Subscriptions::Status() const {
  QStringList failures;
  for (const SubscribedCalendar& calendar : calendars_)
    if (!calendar.failure.isEmpty())
      failures << QStringLiteral("%1: %2").arg(AddressOf(calendar.address).host(), calendar.failure);
  return failures.join(QLatin1String("; "));
}

void Subscriptions::readCache() {
  QFile file(QString::fromStdString(cacheFile_));
  if (!file.open(QIODevice::ReadOnly)) return;
  // Text that is not valid JSON ends up as an empty array, so a damaged file means no copies
  // rather than an error.
  const QJsonArray entries = QJsonDocument::fromJson(file.readAll()).object().value("calendars").toArray();
  for (const QJsonValue& value : entries) {
    const QJsonObject entry = value.toObject();
    SubscribedCalendar calendar;
    calendar.address = entry.value("address").toString();
    calendar.ics = entry.value("ics").toString().toUtf8();
    calendar.fetched = QDateTime::fromString(entry.value("fetched").toString(), Qt::ISODate);
    if (!calendar.address.isEmpty()) calendars_.push_back(calendar);
  }
}

// Calendars without a text are left out, so the file need not list each address subscribed to. An
// exception from here is caught in take.
void Subscriptions::writeCache() const {
  QJsonArray entries;
  for (const SubscribedCalendar& calendar : calendars_)
    if (!calendar.ics.isEmpty())
      entries.append(QJsonObject{{"address", calendar.address},
                                 {"fetched", calendar.fetched.toString(Qt::ISODate)},
                                 {"ics", QString::fromUtf8(calendar.ics)}});
  MakeFolders(ExtractFilePath(cacheFile_));
  WriteWholeFile(cacheFile_, QJsonDocument(QJsonObject{{"calendars", entries}}).toJson().toStdString());
}
