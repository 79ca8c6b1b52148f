// The calendars subscribed to: .ics addresses read with a plain GET and shown
// beside the memos, never written to the record file. The last good copy of
// each is kept in a file beside the sync's state, so that a start without a
// network still shows them; a fetch that fails keeps it and says why.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <map>
#include <optional>
#include <vector>

#include "desktop/sync/DavClient.h"
#include "desktop/sync/EventMapping.h"
#include "desktop/sync/SyncSettings.h"

struct SubscribedCalendar {
  QString address;
  // The last good copy; empty until one came.
  QByteArray ics;
  QDateTime fetched;
  // Why the last fetch failed; empty when it did not.
  QString failure;
};

class Subscriptions : public QObject {
  Q_OBJECT
 public:
  // cacheFile: where the last good copies are kept (DefaultCacheFile).
  Subscriptions(EventMapping mapping, AnsiString cacheFile, QObject* parent = nullptr);
  ~Subscriptions() override;

  // $XDG_CONFIG_HOME/respito/subscriptions.json, beside the sync's state.
  static AnsiString DefaultCacheFile();
  // webcal:// is https; without a scheme, too.
  static QUrl AddressOf(const QString& typed);

  // The addresses subscribed to; copies of those no longer among them are
  // dropped, those still among them kept.
  void SetAddresses(const QStringList& addresses);
  QStringList Addresses() const;
  // What the account gives a fetch besides its address: pins, bounds, the
  // timeout, the consent to plain http.
  void SetAccount(const CalDavAccount& account) { account_ = account; }
  // The certificates the user accepted, each for its host and port alone.
  void SetPins(std::vector<PinnedCertificate> pins) { pins_ = std::move(pins); }
  const std::vector<SubscribedCalendar>& Calendars() const { return calendars_; }

  // Fetches every address now and waits; the calling thread runs an event
  // loop meanwhile.
  void Refresh();
  // Refreshes in a thread of its own now and then every interval; after a
  // failed fetch (a network not up yet at login) once more after retryMs.
  void Start(int intervalMs = 60 * 60 * 1000, int retryMs = 5 * 60 * 1000);
  bool Refreshing() const { return worker_ != nullptr; }

  // The events of the day of every calendar, by their time, all-day ones last.
  std::vector<PeerEvent> PeerEventsOn(const QDate& day) const;
  // Why the last fetches failed, one short line; empty when none did.
  QString Status() const;

  // One fetch, on any thread: the calendar's text, or nothing with the
  // reason in *failure.
  static std::optional<QByteArray> Fetch(const CalDavAccount& account, const QString& address, QString* failure);

 signals:
  // New copies came, or a fetch failed: the events or the status changed.
  void Changed();

 private:
  CalDavAccount accountFor(const QString& address) const;
  void refreshInThread();
  void take(const std::vector<SubscribedCalendar>& fetched);
  void readCache();
  void writeCache() const;

  EventMapping mapping_;
  AnsiString cacheFile_;
  CalDavAccount account_;
  std::vector<PinnedCertificate> pins_;
  std::vector<SubscribedCalendar> calendars_;
  QTimer hourly_;
  QTimer retry_;
  QPointer<QThread> worker_;
  // Asked to refresh while a refresh ran: the list may be another.
  bool again_ = false;
  // A day's events are asked for at every refill of the sheet; a large
  // calendar is parsed once a day shown.
  mutable std::map<QDate, std::vector<PeerEvent>> days_;
};
