/*
 * Finds a user's calendars by a chain of PROPFIND requests that leads from the given address
 * towards the collections themselves. Calendars tries one or two starting addresses, asks each at
 * depth 0 what it is, follows it to a calendar home when it is no calendar itself, and lets
 * CalendarsIn list that home. Propfind carries each of these requests and turns a failed or empty
 * answer into an error, so its callers may take the first response unchecked. The free helpers
 * read parsed responses and shape them into CalendarFound.
 */
#include "desktop/sync/CalDavDiscovery.h"

#include <QCoreApplication>

namespace {

// Asked together so that one request settles which way Calendars goes on: a calendar, a home, a
// principal or a plain collection.
const char* const kWhereQuery =
    "<d:resourcetype/><d:displayname/><c:supported-calendar-component-set/><d:current-user-principal/>"
    "<c:calendar-home-set/>";
const char* const kHomeQuery = "<c:calendar-home-set/>";
const char* const kCalendarQuery = "<d:resourcetype/><d:displayname/><c:supported-calendar-component-set/>";

QByteArray PropfindOf(const char* properties) {
  // The query fragments use the prefixes d: and c:, which are bound only by this wrapper.
  return QByteArray(
             "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
             "<d:propfind xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\"><d:prop>") +
         properties + "</d:prop></d:propfind>";
}

bool Has(const DavProperty* property, const char* ns, const char* name) {
  return property && property->children.contains(qMakePair(QString::fromLatin1(ns), QString::fromLatin1(name)));
}

bool IsCalendar(const DavResponse& response) {
  return Has(response.Find(QString::fromLatin1(kDav), QStringLiteral("resourcetype")), kCalDav, "calendar");
}

bool IsCollection(const DavResponse& response) {
  return Has(response.Find(QString::fromLatin1(kDav), QStringLiteral("resourcetype")), kDav, "collection");
}

// The hrefs were resolved against the answer's address while parsing, so the result can be
// requested as it is. Where a property holds several, the first one counts.
std::optional<QUrl> HrefIn(const DavResponse& response, const char* ns, const char* name) {
  const DavProperty* property = response.Find(QString::fromLatin1(ns), QString::fromLatin1(name));
  if (!property || property->hrefs.empty()) return std::nullopt;
  return property->hrefs.front();
}

CalendarFound FoundOf(const DavResponse& response) {
  CalendarFound found;
  found.url = response.href;
  const DavProperty* name = response.Find(QString::fromLatin1(kDav), QStringLiteral("displayname"));
  found.displayName = name ? name->text : QString();
  if (found.displayName.isEmpty()) {
    // Without a display name the last path segment serves: /cal/work/ gives "work", and a bare /
    // gives the host. SkipEmptyParts keeps the trailing slash from yielding an empty name.
    const QStringList segments = response.href.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    found.displayName = segments.isEmpty() ? response.href.host() : segments.last();
  }
  // No component set means every kind of component.
  const DavProperty* kinds =
      response.Find(QString::fromLatin1(kCalDav), QStringLiteral("supported-calendar-component-set"));
  // The names come from the name attributes of the set's child elements. A set with VTODO alone
  // gives false.
  found.holdsEvents = !kinds || kinds->childNames.isEmpty() ||
                      kinds->childNames.contains(QStringLiteral("VEVENT"), Qt::CaseInsensitive);
  return found;
}

}  // namespace

CalDavDiscovery::CalDavDiscovery(CalDavAccount account) : client_(std::move(account)) {}

std::optional<std::vector<DavResponse>> CalDavDiscovery::Propfind(const QUrl& url, const QByteArray& depth,
                                                                  const char* properties, CalendarError* error) {
  const CalDavAccount::Bounds& bounds = client_.Account().bounds;
  const std::optional<DavAnswer> answer =
      client_.Send("PROPFIND", url, PropfindOf(properties),
                   {{"Depth", depth}, {"Content-Type", "application/xml; charset=utf-8"}}, bounds.listingBytes, error);
  if (!answer) return std::nullopt;
  // Only 207 Multi-Status carries a body to parse. 404, 405 and 501 become NotACalendar, the one
  // kind after which Calendars tries its next start; another status, such as 500, ends the search
  // there.
  if (answer->status != 207) {
    if (answer->status == 404 || answer->status == 405 || answer->status == 501)
      Fail(error, CalendarFailure::NotACalendar,
           QCoreApplication::translate("CalDav", "no calendar found at this address"));
    else
      FailByStatus(error, *answer);
    return std::nullopt;
  }
  auto responses = ParseMultistatus(*answer, bounds.listingEvents, bounds.eventBytes, error);
  if (responses && responses->empty()) {
    Fail(error, CalendarFailure::NotACalendar,
         QCoreApplication::translate("CalDav", "no calendar found at this address"));
    return std::nullopt;
  }
  return responses;
}

// Depth 1 covers the home and its direct members, and the home itself counts if it is a calendar.
// A home without calendars gives an empty vector, not an error.
std::optional<std::vector<CalendarFound>> CalDavDiscovery::CalendarsIn(const QUrl& home, CalendarError* error) {
  const auto responses = Propfind(home, "1", kCalendarQuery, error);
  if (!responses) return std::nullopt;
  std::vector<CalendarFound> calendars;
  for (const DavResponse& response : *responses)
    if (IsCalendar(response)) calendars.push_back(FoundOf(response));
  return calendars;
}

std::optional<std::vector<CalendarFound>> CalDavDiscovery::Calendars(CalendarError* error) {
  const QUrl address = client_.Account().url;
  std::vector<QUrl> starts;
  // An address with a path of its own is taken at its word and is the only start.
  if (address.path().isEmpty() || address.path() == QLatin1String("/")) {
    QUrl wellKnown = address;
    wellKnown.setPath(QStringLiteral("/.well-known/caldav"));
    starts.push_back(wellKnown);
  }
  starts.push_back(address);
  for (const QUrl& start : starts) {
    // Kept apart from the caller's error, so that a start which is passed over leaves no failure
    // behind.
    CalendarError failure;
    const auto responses = Propfind(start, "0", kWhereQuery, &failure);
    if (!responses) {
      // A server without the well-known address is asked at its own.
      if (failure.kind == CalendarFailure::NotACalendar && start != starts.back()) continue;
      if (error) *error = failure;
      return std::nullopt;
    }
    const DavResponse& here = responses->front();
    if (IsCalendar(here)) return std::vector<CalendarFound>{FoundOf(here)};
    std::optional<QUrl> home = HrefIn(here, kCalDav, "calendar-home-set");
    // Not every server names the home at the starting address, so the principal is asked for it in
    // a second request.
    if (!home) {
      if (const std::optional<QUrl> principal = HrefIn(here, kDav, "current-user-principal")) {
        const auto found = Propfind(*principal, "0", kHomeQuery, error);
        if (!found) return std::nullopt;
        home = HrefIn(found->front(), kCalDav, "calendar-home-set");
      }
    }
    // With no home named, a plain collection is searched as if it were one, which finds calendars
    // lying directly under the address.
    if (!home && IsCollection(here)) home = here.href;
    if (!home) continue;
    auto calendars = CalendarsIn(*home, error);
    if (!calendars) return std::nullopt;
    if (!calendars->empty()) return calendars;
  }
  Fail(error, CalendarFailure::NotACalendar,
       QCoreApplication::translate("CalDav", "no calendar found at this address"));
  return std::nullopt;
}
