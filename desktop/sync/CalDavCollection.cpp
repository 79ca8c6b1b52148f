/*
 * Reads and writes the events of one CalDAV calendar through client_, with every address resolved
 * against collection_, which the constructor prepares. Tag gives a marker to compare between runs;
 * List or ChangesSince then gives hrefs with their ETags, Fetch turns hrefs into event data, and
 * Put and Delete send changes back, guarded by an ETag where one is given. Multistatus answers are
 * parsed under the account's bounds, and hrefs are brought to one form by CanonicalPath so that
 * they can be compared. A request that fails returns no value, or false from Delete.
 */
#include "desktop/sync/CalDavCollection.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QRegularExpression>
#include <QXmlStreamWriter>

namespace {

// The most hrefs one calendar-multiget asks for, so that one answer stays
// well inside the listing's bound for ordinary events.
constexpr int kHrefsPerFetch = 100;

const QByteArray kXml = "application/xml; charset=utf-8";

// Asks for both kinds of change marker in one request, along with the resource type by which Tag
// tells a calendar from a plain folder.
const char* const kTagQuery =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
    "<d:propfind xmlns:d=\"DAV:\" xmlns:cs=\"http://calendarserver.org/ns/\">"
    "<d:prop><d:resourcetype/><cs:getctag/><d:sync-token/></d:prop></d:propfind>";

// Asks for the ETags of resources that hold a VEVENT, and for no event data, which keeps the
// listing small; the data comes through Fetch.
const char* const kEventQuery =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
    "<c:calendar-query xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\">"
    "<d:prop><d:getetag/></d:prop>"
    "<c:filter><c:comp-filter name=\"VCALENDAR\"><c:comp-filter name=\"VEVENT\"/></c:comp-filter></c:filter>"
    "</c:calendar-query>";

// The hrefs go through the XML writer, which escapes them, so an ampersand in one cannot break the
// request.
QByteArray MultigetOf(const QStringList& hrefs) {
  QByteArray body;
  QXmlStreamWriter xml(&body);
  xml.writeStartDocument();
  xml.writeNamespace(QString::fromLatin1(kDav), QStringLiteral("d"));
  xml.writeNamespace(QString::fromLatin1(kCalDav), QStringLiteral("c"));
  xml.writeStartElement(QString::fromLatin1(kCalDav), QStringLiteral("calendar-multiget"));
  xml.writeStartElement(QString::fromLatin1(kDav), QStringLiteral("prop"));
  xml.writeEmptyElement(QString::fromLatin1(kDav), QStringLiteral("getetag"));
  xml.writeEmptyElement(QString::fromLatin1(kCalDav), QStringLiteral("calendar-data"));
  xml.writeEndElement();
  for (const QString& href : hrefs) xml.writeTextElement(QString::fromLatin1(kDav), QStringLiteral("href"), href);
  xml.writeEndElement();
  xml.writeEndDocument();
  return body;
}

bool IsCalendar(const DavResponse& response) {
  const DavProperty* type = response.Find(QString::fromLatin1(kDav), QStringLiteral("resourcetype"));
  return type && type->children.contains(qMakePair(QString::fromLatin1(kCalDav), QStringLiteral("calendar")));
}

}  // namespace

CalDavCollection::CalDavCollection(CalDavAccount account) : client_(std::move(account)) {
  collection_ = client_.Account().url;
  // Hrefs resolve against the collection as against a folder.
  QString path = collection_.path(QUrl::FullyEncoded);
  // Without the last slash, "a.ics" resolved against "/cal/work" would become "/cal/a.ics" and not
  // "/cal/work/a.ics".
  if (!path.endsWith(QLatin1Char('/'))) collection_.setPath(path + QLatin1Char('/'), QUrl::TolerantMode);
}

QUrl CalDavCollection::UrlOf(const QString& href) const { return collection_.resolved(QUrl(href, QUrl::TolerantMode)); }

// No value means failure; an empty value means a calendar that offers no marker, so a caller must
// not take two empty tags for "unchanged".
std::optional<QByteArray> CalDavCollection::Tag(CalendarError* error) {
  const std::optional<DavAnswer> answer =
      client_.Send("PROPFIND", collection_, kTagQuery, {{"Depth", "0"}, {"Content-Type", kXml}},
                   client_.Account().bounds.eventBytes, error);
  if (!answer) return std::nullopt;
  if (answer->status == 404) {
    Fail(error, CalendarFailure::NotACalendar, QCoreApplication::translate("CalDav", "no calendar at this address"));
    return std::nullopt;
  }
  if (answer->status != 207) {
    FailByStatus(error, *answer);
    return std::nullopt;
  }
  const auto responses =
      ParseMultistatus(*answer, client_.Account().bounds.listingEvents, client_.Account().bounds.eventBytes, error);
  if (!responses) return std::nullopt;
  // Some servers answer a depth of 0 with more than the collection.
  const DavResponse* collection = responses->empty() ? nullptr : &responses->front();
  // The first response stands in when none has the collection's own path, as when the server names
  // it by another one.
  for (const DavResponse& response : *responses)
    if (CanonicalPath(response.href) == CanonicalPath(collection_)) collection = &response;
  if (!collection || !IsCalendar(*collection)) {
    Fail(error, CalendarFailure::NotACalendar, QCoreApplication::translate("CalDav", "not a calendar"));
    return std::nullopt;
  }
  // A sync token changes with every change of RFC 6578's servers; the CTag
  // is the older servers' equivalent.
  for (const auto& [ns, name] : {qMakePair(QString::fromLatin1(kDav), QStringLiteral("sync-token")),
                                 qMakePair(QString::fromLatin1(kCalendarServer), QStringLiteral("getctag"))}) {
    const DavProperty* tag = collection->Find(ns, name);
    if (tag && !tag->text.isEmpty()) return tag->text.toUtf8();
  }
  return QByteArray();
}

// Gives hrefs and ETags only. An event whose ETag the server left out is still listed, with an
// empty one.
std::optional<std::vector<EventRef>> CalDavCollection::List(CalendarError* error) {
  const CalDavAccount::Bounds& bounds = client_.Account().bounds;
  const std::optional<DavAnswer> answer = client_.Send(
      "REPORT", collection_, kEventQuery, {{"Depth", "1"}, {"Content-Type", kXml}}, bounds.listingBytes, error);
  if (!answer) return std::nullopt;
  if (answer->status != 207) {
    FailByStatus(error, *answer);
    return std::nullopt;
  }
  // The collection itself may answer too, one more response.
  const auto responses = ParseMultistatus(*answer, bounds.listingEvents + 1, bounds.eventBytes, error);
  if (!responses) return std::nullopt;
  const QString self = CanonicalPath(collection_);
  std::vector<EventRef> events;
  for (const DavResponse& response : *responses) {
    const QString href = CanonicalPath(response.href);
    // A status of 0 is let through like the 2xx ones; a 404, for one, gives 4 and is skipped.
    if (href == self || (response.status != 0 && response.status / 100 != 2)) continue;
    const DavProperty* etag = response.Find(QString::fromLatin1(kDav), QStringLiteral("getetag"));
    events.push_back(EventRef{href, etag ? etag->text.toUtf8() : QByteArray()});
  }
  // The parser was allowed one response more for the collection itself. With a bound of 1000 and a
  // server that leaves the collection out, 1001 events would get through it, so the events alone
  // are counted again.
  if (static_cast<int>(events.size()) > bounds.listingEvents) {
    Fail(error, CalendarFailure::TooLarge,
         QCoreApplication::translate("CalDav", "the calendar holds too many events (over %1)")
             .arg(bounds.listingEvents));
    return std::nullopt;
  }
  return events;
}

// An empty token asks for a first synchronization, which RFC 6578 answers with the collection's
// present members. The token returned in Changes is the one to pass next time.
std::optional<CalDavCollection::Changes> CalDavCollection::ChangesSince(const QByteArray& token, CalendarError* error) {
  const CalDavAccount::Bounds& bounds = client_.Account().bounds;
  QByteArray body;
  QXmlStreamWriter xml(&body);
  xml.writeStartDocument();
  xml.writeNamespace(QString::fromLatin1(kDav), QStringLiteral("d"));
  xml.writeStartElement(QString::fromLatin1(kDav), QStringLiteral("sync-collection"));
  xml.writeTextElement(QString::fromLatin1(kDav), QStringLiteral("sync-token"), QString::fromUtf8(token));
  xml.writeTextElement(QString::fromLatin1(kDav), QStringLiteral("sync-level"), QStringLiteral("1"));
  xml.writeStartElement(QString::fromLatin1(kDav), QStringLiteral("prop"));
  xml.writeEmptyElement(QString::fromLatin1(kDav), QStringLiteral("getetag"));
  xml.writeEndElement();
  xml.writeEndElement();
  xml.writeEndDocument();
  // The sync-level element already sets how deep the report goes, so no Depth header is sent; a
  // REPORT without one counts as depth 0.
  const std::optional<DavAnswer> answer =
      client_.Send("REPORT", collection_, body, {{"Content-Type", kXml}}, bounds.listingBytes, error);
  if (!answer) return std::nullopt;
  // A refused token is reported as Changed, apart from other failures, since a fresh start without
  // the token can get past it. An empty token cannot be out of date, so its refusal is an ordinary
  // failure.
  if (answer->status != 207) {
    // RFC 6578's answer to a token it no longer knows.
    if (!token.isEmpty() && (answer->status == 403 || answer->status == 409) &&
        answer->body.contains("valid-sync-token"))
      Fail(error, CalendarFailure::Changed, QCoreApplication::translate("CalDav", "the sync token is no longer valid"));
    else
      FailByStatus(error, *answer);
    return std::nullopt;
  }
  QString newToken;
  const auto responses = ParseMultistatus(*answer, bounds.listingEvents + 1, bounds.eventBytes, error, &newToken);
  if (!responses) return std::nullopt;
  const QString self = CanonicalPath(collection_);
  Changes changes;
  changes.token = newToken.toUtf8();
  for (const DavResponse& response : *responses) {
    const QString href = CanonicalPath(response.href);
    if (href == self) continue;
    // Within a sync report, a 404 for a member means that it was removed, not that the request
    // failed.
    if (response.status == 404) {
      changes.removed << href;
      continue;
    }
    const DavProperty* etag = response.Find(QString::fromLatin1(kDav), QStringLiteral("getetag"));
    if (etag) changes.changed.push_back(EventRef{href, etag->text.toUtf8()});
  }
  return changes;
}

// Asks in batches: 250 hrefs make requests of 100, 100 and 50. If one batch fails, the events
// already read are dropped too. Events come in the order of the server's answers and may be fewer
// than the hrefs, so match them by href, not by position.
std::optional<std::vector<EventResource>> CalDavCollection::Fetch(const QStringList& hrefs, CalendarError* error) {
  const CalDavAccount::Bounds& bounds = client_.Account().bounds;
  std::vector<EventResource> events;
  for (qsizetype first = 0; first < hrefs.size(); first += kHrefsPerFetch) {
    QStringList batch;
    // Hrefs are sent in the same canonical form in which the answers are returned below.
    for (const QString& href : hrefs.mid(first, kHrefsPerFetch)) batch << CanonicalPath(UrlOf(href));
    const std::optional<DavAnswer> answer = client_.Send(
        "REPORT", collection_, MultigetOf(batch), {{"Depth", "1"}, {"Content-Type", kXml}}, bounds.listingBytes, error);
    if (!answer) return std::nullopt;
    if (answer->status != 207) {
      FailByStatus(error, *answer);
      return std::nullopt;
    }
    const auto responses = ParseMultistatus(*answer, static_cast<int>(batch.size()) + 1, bounds.eventBytes, error);
    if (!responses) return std::nullopt;
    for (const DavResponse& response : *responses) {
      // An event deleted since it was listed has no data to give; it is left out without failing
      // the rest.
      if (response.status != 0 && response.status / 100 != 2) continue;
      const DavProperty* data = response.Find(QString::fromLatin1(kCalDav), QStringLiteral("calendar-data"));
      if (!data) continue;
      const DavProperty* etag = response.Find(QString::fromLatin1(kDav), QStringLiteral("getetag"));
      const QByteArray ics = data->text.toUtf8();
      // The bound applies to the UTF-8 bytes, and one event over it fails the whole fetch. The
      // shift turns bytes into whole megabytes for the message: 5242880 becomes 5.
      if (ics.size() > bounds.eventBytes) {
        Fail(error, CalendarFailure::TooLarge,
             QCoreApplication::translate("CalDav", "an event is too large (over %1 MB)").arg(bounds.eventBytes >> 20));
        return std::nullopt;
      }
      events.push_back(EventResource{CanonicalPath(response.href), etag ? etag->text.toUtf8() : QByteArray(), ics});
    }
  }
  return events;
}

// With an empty ETag this only creates: If-None-Match with a star makes the server refuse if the
// href is taken. Otherwise it replaces just the version that the ETag names, so a change made
// elsewhere in the meantime is not overwritten.
std::optional<QByteArray> CalDavCollection::Put(const QString& href, const QByteArray& ics, const QByteArray& etag,
                                                CalendarError* error) {
  DavHeaders headers{{"Content-Type", "text/calendar; charset=utf-8"}};
  if (etag.isEmpty())
    headers.append(qMakePair(QByteArray("If-None-Match"), QByteArray("*")));
  else
    headers.append(qMakePair(QByteArray("If-Match"), etag));
  const std::optional<DavAnswer> answer =
      client_.Send("PUT", UrlOf(href), ics, headers, client_.Account().bounds.eventBytes, error);
  if (!answer) return std::nullopt;
  if (answer->status / 100 != 2) {
    FailByStatus(error, *answer);
    return std::nullopt;
  }
  return answer->etag;
}

// With an ETag, only that version is deleted; with an empty one, whatever version is there. An
// event already gone (404) counts as a failure here, like any other status outside 2xx.
bool CalDavCollection::Delete(const QString& href, const QByteArray& etag, CalendarError* error) {
  DavHeaders headers;
  if (!etag.isEmpty()) headers.append(qMakePair(QByteArray("If-Match"), etag));
  const std::optional<DavAnswer> answer =
      client_.Send("DELETE", UrlOf(href), QByteArray(), headers, client_.Account().bounds.eventBytes, error);
  if (!answer) return false;
  if (answer->status / 100 != 2) {
    FailByStatus(error, *answer);
    return false;
  }
  return true;
}

QString CalDavCollection::HrefFor(const QString& uid) const {
  // A UID may hold anything, a slash too; such a one is named by its hash.
  static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9@._-]{1,200}$"));
  // The pattern accepts a leading dot, so that case is tested apart and hashed as well.
  const QString name =
      plain.match(uid).hasMatch() && !uid.startsWith(QLatin1Char('.'))
          ? uid
          : QString::fromLatin1(QCryptographicHash::hash(uid.toUtf8(), QCryptographicHash::Sha1).toHex());
  return CanonicalPath(collection_) + name + QStringLiteral(".ics");
}
