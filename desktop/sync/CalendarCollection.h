// The server's side of a calendar sync: one collection of events, whatever
// protocol carries it. The sync decides what to copy; this only moves whole
// event resources, each guarded by its ETag so that a change made meanwhile
// on the server is never overwritten unseen.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// Why a request to the server failed, in the kinds a user can act on.
enum class CalendarFailure {
  None,
  // No answer: offline, a wrong host or port, a timeout. Normal; retried later.
  Unreachable,
  // The server refused the user name or the password.
  PasswordRefused,
  // The server's certificate is not trusted (and its fingerprint not pinned).
  Certificate,
  // The address answers, but is not a calendar collection.
  NotACalendar,
  // An If-Match or If-None-Match precondition failed: the event changed on
  // the server meanwhile.
  Changed,
  // The resource is gone.
  NotFound,
  // An answer over the size bounds: refused, not loaded.
  TooLarge,
  // Plain http to a host other than this computer, not confirmed.
  Insecure,
  // Any other answer of the server.
  Server,
};

struct CalendarError {
  CalendarFailure kind = CalendarFailure::None;
  // A short reason for the status bar and the log; never a password.
  QString detail;
};

// An event resource's address in the collection and its entity tag.
struct EventRef {
  QString href;
  QByteArray etag;
};

// An event resource whole: its address, its tag and its iCalendar text.
struct EventResource {
  QString href;
  QByteArray etag;
  QByteArray ics;
};

// Blocking calls: the sync runs them off the window's thread. Each one that
// fails returns nothing (or false) and fills *error when it is given.
class CalendarCollection {
 public:
  virtual ~CalendarCollection() = default;

  // A tag that changes whenever an event of the collection does (CTag or
  // sync token); empty when the server keeps none. An unchanged tag lets an
  // idle sync end after this one small request.
  virtual std::optional<QByteArray> Tag(CalendarError* error) = 0;
  // Every event resource of the collection, with its tag.
  virtual std::optional<std::vector<EventRef>> List(CalendarError* error) = 0;
  // The named resources whole; one that is gone meanwhile is left out.
  virtual std::optional<std::vector<EventResource>> Fetch(const QStringList& hrefs, CalendarError* error) = 0;
  // Writes a resource: a new one when etag is empty (If-None-Match: *),
  // else only while the server still holds that tag (If-Match). The new
  // tag, empty when the server sends none.
  virtual std::optional<QByteArray> Put(const QString& href, const QByteArray& ics, const QByteArray& etag,
                                        CalendarError* error) = 0;
  // Deletes a resource while the server still holds that tag.
  virtual bool Delete(const QString& href, const QByteArray& etag, CalendarError* error) = 0;
  // The address under which a new event with this UID is created.
  virtual QString HrefFor(const QString& uid) const = 0;
};
