// A calendar collection in memory, as a CalDAV server keeps one: entity
// tags that change with every write, preconditions that fail with 412, a
// failure on demand, and a crash after a write, before the sync could keep
// its state.
#pragma once

#include <map>
#include <stdexcept>

#include "desktop/sync/CalendarCollection.h"

class FakeCollection : public CalendarCollection {
 public:
  struct Crash : std::runtime_error {
    Crash() : std::runtime_error("the program ended after a write to the server") {}
  };
  struct Stored {
    QByteArray etag;
    QByteArray ics;
  };
  std::map<QString, Stored> events;
  // The next call of any kind fails so.
  CalendarFailure failNext = CalendarFailure::None;
  // The next write is stored, and then the program ends.
  bool crashAfterPut = false;
  // Written meanwhile by another client: not yet in the next listing.
  QStringList unlisted;
  int calls = 0;
  int writes = 0;

  // Sets an event as another client writes it, with a new tag.
  void Write(const QString& href, const QByteArray& ics) {
    events[href] = {nextTag(), ics};
    ++version_;
  }
  void Remove(const QString& href) {
    events.erase(href);
    ++version_;
  }

  std::optional<QByteArray> Tag(CalendarError* error) override {
    if (failed(error)) return std::nullopt;
    return "ctag-" + QByteArray::number(version_);
  }
  std::optional<std::vector<EventRef>> List(CalendarError* error) override {
    if (failed(error)) return std::nullopt;
    std::vector<EventRef> refs;
    for (const auto& [href, stored] : events)
      if (!unlisted.contains(href)) refs.push_back({href, stored.etag});
    unlisted.clear();
    return refs;
  }
  std::optional<std::vector<EventResource>> Fetch(const QStringList& hrefs, CalendarError* error) override {
    if (failed(error)) return std::nullopt;
    std::vector<EventResource> found;
    for (const QString& href : hrefs) {
      const auto stored = events.find(href);
      if (stored != events.end()) found.push_back({href, stored->second.etag, stored->second.ics});
    }
    return found;
  }
  std::optional<QByteArray> Put(const QString& href, const QByteArray& ics, const QByteArray& etag,
                                CalendarError* error) override {
    if (failed(error)) return std::nullopt;
    const auto stored = events.find(href);
    if (etag.isEmpty() ? stored != events.end() : stored == events.end() || stored->second.etag != etag) {
      if (error != nullptr) *error = {CalendarFailure::Changed, "412 Precondition Failed"};
      return std::nullopt;
    }
    ++writes;
    Write(href, ics);
    if (crashAfterPut) {
      crashAfterPut = false;
      throw Crash();
    }
    return events[href].etag;
  }
  bool Delete(const QString& href, const QByteArray& etag, CalendarError* error) override {
    if (failed(error)) return false;
    const auto stored = events.find(href);
    if (stored == events.end()) {
      if (error != nullptr) *error = {CalendarFailure::NotFound, "404 Not Found"};
      return false;
    }
    if (stored->second.etag != etag) {
      if (error != nullptr) *error = {CalendarFailure::Changed, "412 Precondition Failed"};
      return false;
    }
    ++writes;
    Remove(href);
    return true;
  }
  QString HrefFor(const QString& uid) const override { return "/calendars/anna/work/" + uid + ".ics"; }

 private:
  bool failed(CalendarError* error) {
    ++calls;
    if (failNext == CalendarFailure::None) return false;
    if (error != nullptr) *error = {failNext, "fails on demand"};
    failNext = CalendarFailure::None;
    return true;
  }
  QByteArray nextTag() { return "\"" + QByteArray::number(++tags_) + "\""; }
  int version_ = 0;
  int tags_ = 0;
};
