// The HTTP beneath the CalDAV collection and its discovery: one request at a
// time, blocking on an event loop of the calling thread (on the window's
// thread, that loop would run its timers and painting meanwhile, user input
// held back: the sync calls from a thread of its own), with the account's
// password given once, redirects kept on the same server, certificates
// checked (or pinned by the user), plain http only where nothing leaves this
// computer, and answers bounded in size.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <memory>
#include <optional>
#include <vector>

#include "desktop/sync/CalendarCollection.h"

class QNetworkAccessManager;
class QNetworkReply;
class QSslCertificate;

struct CalDavAccount {
  QUrl url;
  QString user;
  QString password;
  // The user confirmed plain http to a host other than this computer.
  bool plainHttpConfirmed = false;
  // SHA-256 fingerprints of certificates the user accepted, in hex (colons
  // and case do not matter).
  QList<QByteArray> pinnedCertificates;
  // How long a request may go without any answer before the server counts
  // as unreachable.
  int timeoutMs = 30 * 1000;
  struct Bounds {
    qint64 eventBytes = 10 * 1024 * 1024;
    qint64 listingBytes = 50 * 1024 * 1024;
    int listingEvents = 100 * 1000;
  } bounds;
};

// The address as the user typed it: without a scheme it is https.
QUrl CalDavAddress(const QString& typed);
// A certificate's SHA-256 fingerprint in lower-case hex, as pinned.
QByteArray CertificateFingerprint(const QSslCertificate& certificate);
// One spelling for a resource's path, whatever the server percent-encodes:
// the sync keeps hrefs and compares them.
QString CanonicalPath(const QUrl& url);

struct DavAnswer {
  int status = 0;
  QByteArray body;
  // Where the answer came from, after redirects: hrefs resolve against it.
  QUrl url;
  QByteArray etag;
};

using DavHeaders = QList<QPair<QByteArray, QByteArray>>;

class DavClient {
 public:
  explicit DavClient(CalDavAccount account);
  ~DavClient();
  DavClient(const DavClient&) = delete;
  DavClient& operator=(const DavClient&) = delete;

  const CalDavAccount& Account() const { return account_; }
  // The fingerprint of the certificate refused last, for the user to
  // accept; empty when none was.
  QByteArray RefusedCertificate() const { return refusedCertificate_; }

  // Any answer of the server but a refused password; nothing when none came
  // or it was refused here (too large, insecure, an untrusted certificate).
  std::optional<DavAnswer> Send(const QByteArray& verb, const QUrl& url, const QByteArray& body,
                                const DavHeaders& headers, qint64 bound, CalendarError* error);

 private:
  std::optional<DavAnswer> SendOnce(const QByteArray& verb, const QUrl& url, const QByteArray& body,
                                    const DavHeaders& headers, qint64 bound, CalendarError* error);
  QNetworkAccessManager* Manager();

  CalDavAccount account_;
  QByteArray refusedCertificate_;
  QPointer<QNetworkAccessManager> manager_;
  // The password goes once to the request that asks; asked again, the
  // server refused it.
  QNetworkReply* asking_ = nullptr;
  int passwordsGiven_ = 0;
};

// Fills *error when given; for the callers' one-line failures.
void Fail(CalendarError* error, CalendarFailure kind, const QString& detail);
// The failure of an answer with an unexpected status.
void FailByStatus(CalendarError* error, const DavAnswer& answer);

// One <response> of a WebDAV multistatus, its properties found with 200.
struct DavProperty {
  QString ns;
  QString name;
  QString text;
  // The hrefs inside it, resolved against the answer's address.
  std::vector<QUrl> hrefs;
  // Its child elements as namespace and name, and their "name" attributes
  // (a component set's <comp name="VEVENT"/>).
  QList<QPair<QString, QString>> children;
  QStringList childNames;
};

struct DavResponse {
  QUrl href;
  // The response's own status (a multiget's gone resource), 0 when it has
  // none but its properties'.
  int status = 0;
  std::vector<DavProperty> properties;

  const DavProperty* Find(const QString& ns, const QString& name) const;
};

// The responses of a multistatus body, at most maxResponses of them, no
// property text over maxText; TooLarge past either. A sync-collection's
// answer also carries its new token, into *syncToken when given.
std::optional<std::vector<DavResponse>> ParseMultistatus(const DavAnswer& answer, int maxResponses, qint64 maxText,
                                                         CalendarError* error, QString* syncToken = nullptr);

inline const char* const kDav = "DAV:";
inline const char* const kCalDav = "urn:ietf:params:xml:ns:caldav";
inline const char* const kCalendarServer = "http://calendarserver.org/ns/";
