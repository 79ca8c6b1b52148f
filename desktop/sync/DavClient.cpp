/*
 * Sends WebDAV requests as blocking calls and parses the multistatus bodies that come back. Send
 * checks the address of each hop and follows redirects within one origin; SendOnce carries out a
 * single exchange in a local event loop, under limits of time and size and with pinned
 * certificates honoured. Transport failures become a CalendarError here, while other statuses, 404
 * or 412 for instance, are returned for the caller to judge, with FailByStatus as the common
 * translation. ParseMultistatus turns a body into DavResponse records whose hrefs are already
 * absolute. The network manager, the reply being asked and the password count are shared between
 * calls, so one client serves one request at a time.
 */
#include "desktop/sync/DavClient.h"

#include <QAuthenticator>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <QThread>
#include <QTimer>
#include <QXmlStreamReader>

namespace {

constexpr int kMostRedirects = 5;

// Judges the text alone and looks up no names: localhost and loopback literals count, but another
// name that resolves to this computer does not.
bool IsThisComputer(const QString& host) {
  if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
  QHostAddress address;
  return address.setAddress(host) && address.isLoopback();
}

// An omitted port equals the scheme's default, so https with no port matches https with 443. A
// change from http to https on one host is a different origin.
bool SameOrigin(const QUrl& a, const QUrl& b) {
  const int defaultPort = a.scheme() == QLatin1String("https") ? 443 : 80;
  return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
         a.port(defaultPort) == b.port(defaultPort);
}

// Brings a typed or copied fingerprint into the form CertificateFingerprint returns, as the two
// are compared byte for byte: "AB:12 CD" becomes "ab12cd".
QByteArray NormalFingerprint(QByteArray text) {
  text = text.toLower();
  text.replace(':', QByteArray());
  text.replace(' ', QByteArray());
  return text;
}

QString Readable(const QByteArray& fingerprint) {
  return QString::fromLatin1(QByteArray::fromHex(fingerprint).toHex(':').toUpper());
}

// Rounds up, so that one byte over 1 MB reads as 2 and a small bound never reads as 0.
QString Megabytes(qint64 bytes) { return QString::number((bytes + 1024 * 1024 - 1) / (1024 * 1024)); }

// Takes the second word: "HTTP/1.1 404 Not Found" gives 404. A line with fewer words or no number
// there gives 0, which counts as no success.
int StatusOfLine(const QString& line) {
  const QStringList words = line.simplified().split(QLatin1Char(' '));
  return words.size() >= 2 ? words.at(1).toInt() : 0;
}

}  // namespace

QUrl CalDavAddress(const QString& typed) {
  const QString text = typed.trimmed();
  if (text.isEmpty()) return QUrl();
  // The scheme is added before parsing, because in host:8443/cal the parser would take "host" for
  // the scheme.
  if (!text.contains(QLatin1String("://"))) return QUrl(QLatin1String("https://") + text, QUrl::TolerantMode);
  return QUrl(text, QUrl::TolerantMode);
}

QByteArray CertificateFingerprint(const QSslCertificate& certificate) {
  return certificate.digest(QCryptographicHash::Sha256).toHex();
}

// Gives one spelling to paths that servers and clients escape differently, so they can be compared
// as strings. Each segment is decoded and encoded again: %40 becomes @, and %c3 becomes %C3.
// Splitting the encoded path first keeps an escaped slash inside its segment, where it stays %2F.
// An empty path gives "/".
QString CanonicalPath(const QUrl& url) {
  const QByteArray encoded = url.path(QUrl::FullyEncoded).toLatin1();
  QList<QByteArray> segments = encoded.split('/');
  for (QByteArray& segment : segments)
    segment = QByteArray::fromPercentEncoding(segment).toPercentEncoding("!$&'()*+,;=:@");
  QString path = QString::fromLatin1(segments.join('/'));
  return path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path;
}

void Fail(CalendarError* error, CalendarFailure kind, const QString& detail) {
  if (error) *error = CalendarError{kind, detail};
}

// 401 and 407 do not arrive here from Send, which has already failed with PasswordRefused.
void FailByStatus(CalendarError* error, const DavAnswer& answer) {
  switch (answer.status) {
    case 412:
      Fail(error, CalendarFailure::Changed, QCoreApplication::translate("CalDav", "changed on the server meanwhile"));
      return;
    case 404:
    case 410:
      Fail(error, CalendarFailure::NotFound, QCoreApplication::translate("CalDav", "not found on the server"));
      return;
    case 413:
      Fail(error, CalendarFailure::TooLarge,
           QCoreApplication::translate("CalDav", "the server refused it as too large"));
      return;
    default:
      Fail(error, CalendarFailure::Server,
           QCoreApplication::translate("CalDav", "the server answered %1").arg(answer.status));
  }
}

DavClient::DavClient(CalDavAccount account) : account_(std::move(account)) {
  // A password in the address would travel into texts and logs.
  if (account_.user.isEmpty()) account_.user = account_.url.userName();
  if (account_.password.isEmpty()) account_.password = account_.url.password();
  account_.url.setUserInfo(QString());
  for (QByteArray& pinned : account_.pinnedCertificates) pinned = NormalFingerprint(pinned);
}

namespace {

// A manager goes with its thread; one whose thread has ended (or is gone)
// is touched by no one any more and goes at once.
void Discard(QNetworkAccessManager* manager) {
  const QThread* owner = manager->thread();
  if (!owner || owner == QThread::currentThread() || owner->isFinished())
    delete manager;
  else
    manager->deleteLater();
}

}  // namespace

DavClient::~DavClient() {
  if (manager_) Discard(manager_);
}

QNetworkAccessManager* DavClient::Manager() {
  // The manager answers on the thread that made it; the sync may call from
  // another one than the last time.
  if (manager_ && manager_->thread() != QThread::currentThread()) {
    Discard(manager_);
    manager_ = nullptr;
  }
  if (!manager_) {
    manager_ = new QNetworkAccessManager;
    QObject::connect(manager_, &QNetworkAccessManager::authenticationRequired,
                     [this](QNetworkReply* reply, QAuthenticator* authenticator) {
                       // The password is given once for each request. A second challenge means the
                       // server refused it; leaving the authenticator untouched then lets the
                       // request end with 401 instead of asking again and again.
                       if (reply != asking_ || passwordsGiven_ > 0 || account_.user.isEmpty()) return;
                       ++passwordsGiven_;
                       authenticator->setUser(account_.user);
                       authenticator->setPassword(account_.password);
                     });
  }
  return manager_;
}

std::optional<DavAnswer> DavClient::Send(const QByteArray& verb, const QUrl& url, const QByteArray& body,
                                         const DavHeaders& headers, qint64 bound, CalendarError* error) {
  QUrl current = url;
  current.setUserInfo(QString());
  // Allows the first request and five redirects, six requests in all. The scheme is checked on
  // each pass, before anything goes out.
  for (int hop = 0; hop <= kMostRedirects; ++hop) {
    const QString scheme = current.scheme().toLower();
    if (scheme == QLatin1String("http")) {
      if (!IsThisComputer(current.host()) && !account_.plainHttpConfirmed) {
        Fail(error, CalendarFailure::Insecure,
             QCoreApplication::translate("CalDav", "plain http to %1 is not secure").arg(current.host()));
        return std::nullopt;
      }
    } else if (scheme != QLatin1String("https") || current.host().isEmpty()) {
      Fail(error, CalendarFailure::Server, QCoreApplication::translate("CalDav", "not an http or https address"));
      return std::nullopt;
    }
    std::optional<DavAnswer> answer = SendOnce(verb, current, body, headers, bound, error);
    if (!answer) return std::nullopt;
    const bool redirect = answer->status == 301 || answer->status == 302 || answer->status == 303 ||
                          answer->status == 307 || answer->status == 308;
    // A redirect without a Location has an empty url and is handed back as it is, so the caller
    // sees its 3xx status.
    if (!redirect || answer->url.isEmpty()) return answer;
    QUrl next = answer->url;
    next.setUserInfo(QString());
    // Staying within one origin keeps the account's password and the event data from going to a
    // host the user did not name, or from https down to http.
    if (!SameOrigin(current, next)) {
      Fail(error, CalendarFailure::Server,
           QCoreApplication::translate("CalDav", "redirected to another server: %1").arg(next.host()));
      return std::nullopt;
    }
    // A WebDAV request keeps its method and body where it is redirected.
    current = next;
  }
  Fail(error, CalendarFailure::Server, QCoreApplication::translate("CalDav", "too many redirects"));
  return std::nullopt;
}

std::optional<DavAnswer> DavClient::SendOnce(const QByteArray& verb, const QUrl& url, const QByteArray& body,
                                             const DavHeaders& headers, qint64 bound, CalendarError* error) {
  QNetworkRequest request(url);
  // Qt must not follow redirects itself, or Send could not check where they lead.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  request.setRawHeader("User-Agent", "Respito");
  for (const auto& header : headers) request.setRawHeader(header.first, header.second);

  QNetworkAccessManager* manager = Manager();
  QNetworkReply* reply = manager->sendCustomRequest(request, verb, body);
  asking_ = reply;
  // Reset for each exchange, so that every hop of a redirect can answer its own challenge.
  passwordsGiven_ = 0;

  bool tooLarge = false;
  bool timedOut = false;
  QStringList certificateErrors;
  QByteArray certificate;
  QEventLoop loop;
  QTimer silence;
  silence.setSingleShot(true);
  // The timer measures silence, not total time: each progress signal restarts it with the interval
  // set by the first start, so a slow but steady transfer goes on.
  QObject::connect(&silence, &QTimer::timeout, reply, [&] {
    timedOut = true;
    reply->abort();
  });
  // Aborting ends the reply and thereby the loop. The flag is set first, because abort emits
  // signals that may lead back here.
  const auto refuseOver = [&](qint64 size) {
    if (size <= bound || tooLarge) return;
    tooLarge = true;
    reply->abort();
  };
  // A declared Content-Length over the bound ends the request before the body is loaded.
  QObject::connect(reply, &QNetworkReply::metaDataChanged, reply,
                   [&] { refuseOver(reply->header(QNetworkRequest::ContentLengthHeader).toLongLong()); });
  QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [&](qint64 received, qint64 total) {
    silence.start();
    // The total is -1 while the length is unknown, so the larger value is then what has arrived.
    refuseOver(std::max(received, total));
  });
  QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [&] { silence.start(); });
  QObject::connect(reply, &QNetworkReply::sslErrors, reply, [&](const QList<QSslError>& errors) {
    QSslCertificate peer = reply->sslConfiguration().peerCertificate();
    if (peer.isNull() && !errors.isEmpty()) peer = errors.first().certificate();
    const QByteArray fingerprint = CertificateFingerprint(peer);
    // A pinned certificate is accepted despite its errors, and ignoreSslErrors has to be called
    // while this signal is being handled. For any other certificate the errors are kept, and Qt
    // fails the connection.
    if (!peer.isNull() && account_.pinnedCertificates.contains(fingerprint)) {
      reply->ignoreSslErrors(errors);
      return;
    }
    certificate = fingerprint;
    for (const QSslError& sslError : errors) certificateErrors << sslError.errorString();
  });
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  silence.start(account_.timeoutMs);
  // A reply that has already finished sends no further signal, and the loop would wait for it
  // without end.
  if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
  silence.stop();
  asking_ = nullptr;
  // Finished and out of its signals: deleted at once, as the calling thread
  // may run no event loop that would take a deleteLater.
  std::unique_ptr<QNetworkReply> owned(reply);

  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  // The order of these checks matters. An aborted reply looks like a network error, and a failed
  // handshake has status 0, so size, silence and certificate must be ruled out before status 0 is
  // read as unreachable.
  if (tooLarge) {
    Fail(error, CalendarFailure::TooLarge,
         QCoreApplication::translate("CalDav", "the server's answer is too large (over %1 MB)").arg(Megabytes(bound)));
    return std::nullopt;
  }
  if (timedOut) {
    Fail(error, CalendarFailure::Unreachable,
         QCoreApplication::translate("CalDav", "server not reachable: no answer within %1 s")
             .arg((account_.timeoutMs + 999) / 1000));
    return std::nullopt;
  }
  if (!certificateErrors.isEmpty() && reply->error() != QNetworkReply::NoError) {
    refusedCertificate_ = certificate;
    certificateErrors.removeDuplicates();
    Fail(error, CalendarFailure::Certificate,
         QCoreApplication::translate("CalDav", "certificate not trusted: %1 (SHA-256 fingerprint %2)")
             .arg(certificateErrors.join(QLatin1String("; ")), Readable(certificate)));
    return std::nullopt;
  }
  if (status == 0) {
    Fail(error, CalendarFailure::Unreachable,
         QCoreApplication::translate("CalDav", "server not reachable: %1").arg(reply->errorString()));
    return std::nullopt;
  }
  if (status == 401 || status == 407) {
    Fail(error, CalendarFailure::PasswordRefused, QCoreApplication::translate("CalDav", "password refused"));
    return std::nullopt;
  }
  DavAnswer answer;
  answer.status = status;
  answer.body = reply->readAll();
  // Checks the body as read, in case no earlier signal showed its full size.
  refuseOver(answer.body.size());
  if (tooLarge) {
    Fail(error, CalendarFailure::TooLarge,
         QCoreApplication::translate("CalDav", "the server's answer is too large (over %1 MB)").arg(Megabytes(bound)));
    return std::nullopt;
  }
  answer.etag = reply->rawHeader("ETag");
  if (status >= 300 && status < 400) {
    const QByteArray location = reply->rawHeader("Location");
    // Location may be relative: /dav/ is resolved against the address just asked. For answers
    // outside 3xx the url is that address, the base for the hrefs in the body.
    answer.url = location.isEmpty() ? QUrl() : url.resolved(QUrl(QString::fromUtf8(location), QUrl::TolerantMode));
  } else {
    answer.url = url;
  }
  return answer;
}

const DavProperty* DavResponse::Find(const QString& ns, const QString& name) const {
  // Compares the namespace itself, so the prefix a server chose does not matter. The pointer lasts
  // only as long as the response's properties stay unchanged.
  for (const DavProperty& property : properties)
    if (property.ns == ns && property.name == name) return &property;
  return nullptr;
}

namespace {

// Reads one property element whole; the reader stands on its start.
DavProperty ReadProperty(QXmlStreamReader& xml, const QUrl& base) {
  DavProperty property;
  property.ns = xml.namespaceUri().toString();
  property.name = xml.name().toString();
  int depth = 0;
  while (!xml.atEnd()) {
    const QXmlStreamReader::TokenType token = xml.readNext();
    if (token == QXmlStreamReader::StartElement) {
      if (depth == 0) {
        // Direct children are recorded by name, which is how a resourcetype tells its kinds.
        // Deeper elements only move the depth, so that the property's own end tag can be
        // recognised.
        property.children << qMakePair(xml.namespaceUri().toString(), xml.name().toString());
        const QString name = xml.attributes().value(QLatin1String("name")).toString();
        if (!name.isEmpty()) property.childNames << name;
        if (xml.namespaceUri() == QLatin1String(kDav) && xml.name() == QLatin1String("href")) {
          property.hrefs.push_back(base.resolved(QUrl(xml.readElementText().trimmed(), QUrl::TolerantMode)));
          // readElementText has already consumed the end tag of the href, so the depth must not be
          // raised for it.
          continue;
        }
      }
      ++depth;
    } else if (token == QXmlStreamReader::EndElement) {
      if (depth == 0) break;
      --depth;
    } else if (token == QXmlStreamReader::Characters && depth == 0) {
      property.text += xml.text();
    }
  }
  property.text = property.text.trimmed();
  return property;
}

}  // namespace

std::optional<std::vector<DavResponse>> ParseMultistatus(const DavAnswer& answer, int maxResponses, qint64 maxText,
                                                         CalendarError* error, QString* syncToken) {
  std::vector<DavResponse> responses;
  QXmlStreamReader xml(answer.body);
  const auto isDav = [&](const char* name) {
    return xml.namespaceUri() == QLatin1String(kDav) && xml.name() == QLatin1String(name);
  };
  DavResponse* response = nullptr;
  std::vector<DavProperty> found;
  int propstatStatus = 0;
  bool inPropstat = false;
  while (!xml.atEnd()) {
    if (xml.readNext() == QXmlStreamReader::StartElement) {
      if (isDav("response")) {
        if (static_cast<int>(responses.size()) >= maxResponses) {
          Fail(error, CalendarFailure::TooLarge,
               QCoreApplication::translate("CalDav", "the calendar holds too many events (over %1)").arg(maxResponses));
          return std::nullopt;
        }
        responses.emplace_back();
        // Growing the vector may move its elements, so the pointer is taken anew for each response
        // and used only until that response ends.
        response = &responses.back();
      } else if (!response) {
        // Only a sync-token outside any response belongs to the whole answer; inside a prop it
        // would be read as a property.
        if (isDav("sync-token") && syncToken) *syncToken = xml.readElementText().trimmed();
        continue;
      } else if (isDav("propstat")) {
        inPropstat = true;
        propstatStatus = 0;
        found.clear();
      } else if (isDav("href") && !inPropstat) {
        response->href = answer.url.resolved(QUrl(xml.readElementText().trimmed(), QUrl::TolerantMode));
      } else if (isDav("status")) {
        const int status = StatusOfLine(xml.readElementText());
        // A status inside a propstat covers its properties; one directly under the response covers
        // the resource.
        if (inPropstat)
          propstatStatus = status;
        else
          response->status = status;
      } else if (isDav("prop") && inPropstat) {
        // ReadProperty stops on the property's end tag, so the next call finds its sibling, and
        // the loop ends with the prop element.
        while (xml.readNextStartElement()) {
          DavProperty property = ReadProperty(xml, answer.url);
          if (property.text.size() > maxText) {
            Fail(error, CalendarFailure::TooLarge,
                 QCoreApplication::translate("CalDav", "an event is too large (over %1 MB)").arg(Megabytes(maxText)));
            return std::nullopt;
          }
          found.push_back(std::move(property));
        }
      }
    } else if (xml.isEndElement() && response) {
      if (isDav("propstat")) {
        inPropstat = false;
        // The status may follow the properties, so they are held back until the propstat closes.
        // Those under 404, or with no readable status, are dropped, and Find then reports them as
        // absent.
        if (propstatStatus / 100 == 2)
          for (DavProperty& property : found) response->properties.push_back(std::move(property));
        found.clear();
      } else if (isDav("response")) {
        response = nullptr;
      }
    }
  }
  // A body cut short also ends the loop above, so responses read up to then are discarded and not
  // taken for a complete list.
  if (xml.hasError()) {
    Fail(error, CalendarFailure::Server,
         QCoreApplication::translate("CalDav", "the server's answer is unreadable: %1").arg(xml.errorString()));
    return std::nullopt;
  }
  return responses;
}
