// The calendars of a CalDAV account, from the server's address or a
// collection's: /.well-known/caldav (RFC 6764), the current user's
// principal, its calendar home (RFC 4791), and the calendars in it.
#pragma once

#include <QString>
#include <QUrl>
#include <optional>
#include <vector>

#include "desktop/sync/CalendarCollection.h"
#include "desktop/sync/DavClient.h"

struct CalendarFound {
  QUrl url;
  QString displayName;
  // Whether it takes events; a calendar of tasks alone does not.
  bool holdsEvents = true;
};

class CalDavDiscovery {
 public:
  // account.url is what the user typed, made an address by CalDavAddress.
  explicit CalDavDiscovery(CalDavAccount account);

  // Blocking. Fails with NotACalendar when the address leads to none.
  std::optional<std::vector<CalendarFound>> Calendars(CalendarError* error);
  // The fingerprint of the certificate refused last; empty when none was.
  QByteArray RefusedCertificate() const { return client_.RefusedCertificate(); }

 private:
  std::optional<std::vector<DavResponse>> Propfind(const QUrl& url, const QByteArray& depth, const char* properties,
                                                   CalendarError* error);
  std::optional<std::vector<CalendarFound>> CalendarsIn(const QUrl& home, CalendarError* error);

  DavClient client_;
};
