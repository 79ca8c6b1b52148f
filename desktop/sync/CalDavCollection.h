// A calendar collection on a CalDAV server (RFC 4791): its tag by PROPFIND,
// its events listed by a calendar-query, fetched by a calendar-multiget, and
// written and deleted under ETag preconditions.
#pragma once

#include "desktop/sync/CalendarCollection.h"
#include "desktop/sync/DavClient.h"

class CalDavCollection : public CalendarCollection {
 public:
  // account.url is the collection's address.
  explicit CalDavCollection(CalDavAccount account);

  std::optional<QByteArray> Tag(CalendarError* error) override;
  std::optional<std::vector<EventRef>> List(CalendarError* error) override;
  std::optional<std::vector<EventResource>> Fetch(const QStringList& hrefs, CalendarError* error) override;
  std::optional<QByteArray> Put(const QString& href, const QByteArray& ics, const QByteArray& etag,
                                CalendarError* error) override;
  bool Delete(const QString& href, const QByteArray& etag, CalendarError* error) override;
  QString HrefFor(const QString& uid) const override;

  // What changed since a sync token (RFC 6578), for servers that keep
  // tokens: an empty token asks for every event. A token the server no
  // longer knows fails with Changed; List then tells everything.
  struct Changes {
    QByteArray token;
    std::vector<EventRef> changed;
    QStringList removed;
  };
  std::optional<Changes> ChangesSince(const QByteArray& token, CalendarError* error);

  // The fingerprint of the certificate refused last, for the user to
  // accept and pin; empty when none was.
  QByteArray RefusedCertificate() const { return client_.RefusedCertificate(); }

 private:
  QUrl UrlOf(const QString& href) const;

  DavClient client_;
  QUrl collection_;
};
