/*
 * Turns the agreed state into JSON and back, and searches and compares it. The byte fields tag and
 * etag travel as Base64, since JSON holds only text, so Read and Write must change together. Read
 * answers trouble with the file by an empty state, not by an error, while Write lets its failures
 * through to the caller.
 */
#include "desktop/sync/SyncState.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "desktop/sync/EventMapping.h"
#include "platform/Application.h"
#include "platform/FileStream.h"

SyncState SyncState::Read(const AnsiString& fileName) {
  SyncState state;
  QFile file(QString::fromStdString(fileName));
  if (!file.open(QIODevice::ReadOnly)) return state;
  // Broken JSON gives a null document, whose object is empty; it therefore fails the check for the
  // events array below and needs no check of its own.
  const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
  // A state that is no longer whole may not say what was agreed: the sync
  // starts over from both sides rather than trust a part.
  if (!root.value("events").isArray()) return state;
  state.collection = root.value("collection").toString();
  state.tag = QByteArray::fromBase64(root.value("tag").toString().toLatin1());
  for (const QJsonValue& value : root.value("events").toArray()) {
    const QJsonObject entry = value.toObject();
    const QString uid = entry.value("uid").toString();
    // The UID is the key of the map, so an entry without one is passed over and the rest are kept.
    // Of two entries with the same UID the later one overwrites the earlier.
    if (uid.isEmpty()) continue;
    AgreedEvent& event = state.events[uid];
    event.href = entry.value("href").toString();
    event.etag = QByteArray::fromBase64(entry.value("etag").toString().toLatin1());
    event.slot = SlotOfText(entry.value("slot").toString());
    event.hash = entry.value("hash").toString().toLatin1();
  }
  return state;
}

AnsiString SyncState::DefaultFileName() { return ConfigHome() + "/respito/sync-state.json"; }

void SyncState::Write(const AnsiString& fileName) const {
  QJsonArray entries;
  for (const auto& [uid, event] : events)
    entries.append(QJsonObject{{"uid", uid},
                               {"href", event.href},
                               // Entity tags are opaque bytes, quotes and all.
                               {"etag", QString::fromLatin1(event.etag.toBase64())},
                               {"slot", event.slot.isValid() ? SlotTextOf(event.slot) : QString()},
                               {"hash", QString::fromLatin1(event.hash)}});
  const QJsonObject root{{"collection", collection}, {"tag", QString::fromLatin1(tag.toBase64())}, {"events", entries}};
  MakeFolders(ExtractFilePath(fileName));
  WriteWholeFile(fileName, QJsonDocument(root).toJson().toStdString());
}

// The map is ordered by UID, so this walks through the events, and where two hold the same slot
// the first by UID is given. The validity check keeps peers' events out: their slots are invalid,
// and two invalid times can compare equal.
QString SyncState::UidAt(const QDateTime& slot) const {
  for (const auto& [uid, event] : events)
    if (event.slot.isValid() && event.slot == slot) return uid;
  return QString();
}

// With equal sizes and unique UIDs it is enough to look up this side's events in the other; an
// event that only the other has would leave one of these unfound.
bool SyncState::operator==(const SyncState& other) const {
  if (collection != other.collection || tag != other.tag || events.size() != other.events.size()) return false;
  for (const auto& [uid, event] : events) {
    const auto found = other.events.find(uid);
    if (found == other.events.end() || found->second.href != event.href || found->second.etag != event.etag ||
        found->second.slot != event.slot || found->second.hash != event.hash)
      return false;
  }
  return true;
}
