/*
 * Brings the hourly memos of a day sheet and the events of one calendar collection into agreement.
 * Run takes a Snapshot of the sheet, Exchange compares it with the server and with the state last
 * agreed, and Apply commits the outcome. Exchange writes to the server but not to the sheet; what
 * the sheet must take is gathered in the plan. The state holds an address, tag, slot and text hash
 * for each event; one without a valid slot is a peer's, shown but not a memo. Apply depends on the
 * snapshot, whose texts tell it whether a memo was edited meanwhile.
 */
#include "desktop/sync/SyncEngine.h"

#include <QCoreApplication>
#include <algorithm>
#include <optional>
#include <set>
#include <utility>

#include "desktop/DaySheet.h"
#include "desktop/RunTime.h"
#include "store/Cdaybook.h"

namespace {

// The server's side of one event.
struct Remote {
  QString href;
  QByteArray etag;
  // Its text was not fetched: the tag is the one agreed, so is the text.
  bool asAgreed = false;
  EventReading reading;
  QByteArray ics;
};

bool fatal(const CalendarError& error) {
  return error.kind != CalendarFailure::Changed && error.kind != CalendarFailure::NotFound;
}

// Good for one exchange: it holds references to the caller's calendar, mapping, memos and plan,
// which must outlive it. Run pairs events with memos, agreedItem handles those known from the last
// sync, newItem the rest, and both joins two texts for one slot.
class Exchanger {
 public:
  Exchanger(CalendarCollection& calendar, const EventMapping& mapping, const MemoSnapshot& memos, SyncPlan& plan,
            const QDateTime& now)
      : calendar_(calendar), mapping_(mapping), memos_(memos), plan_(plan), now_(now) {}

  void Run();

 private:
  std::optional<QString> localAt(const QDateTime& slot) const {
    const auto found = memos_.memos.find(slot);
    if (found == memos_.memos.end()) return std::nullopt;
    return found->second;
  }
  // Counts each failure but keeps the first error, which is the one reported. A fatal one sets
  // stopped_, which Run's loops read before the next item.
  void fail(const CalendarError& error) {
    ++plan_.result.failed;
    if (plan_.result.error.kind == CalendarFailure::None) plan_.result.error = error;
    if (fatal(error)) stopped_ = true;
  }
  // The event's text now, after a precondition failed.
  std::optional<Remote> refetch(const QString& href) {
    CalendarError error;
    const std::optional<std::vector<EventResource>> found = calendar_.Fetch({href}, &error);
    if (!found) {
      fail(error);
      return std::nullopt;
    }
    Remote remote;
    remote.href = href;
    // An event gone from the server is no error here: the caller gets a Remote with only its href
    // set, and tells it by the empty tag and text.
    if (found->empty()) return remote;
    remote.etag = found->front().etag;
    remote.ics = found->front().ics;
    remote.reading = mapping_.Read(remote.ics);
    return remote;
  }
  // Writes the memo as the event; the new tag, or none after a failure
  // (Changed left in *changed instead of failing).
  std::optional<QByteArray> put(const QString& uid, const QString& href, const QDateTime& slot, const QString& text,
                                const QByteArray& etag, bool* changed, bool merge = false) {
    CalendarError error;
    std::optional<QByteArray> tag = calendar_.Put(href, mapping_.EventOf(uid, slot, text, now_), etag, &error);
    // Set even when the Put fails, since the server may have stored the event before the answer
    // was lost. It makes Run drop the collection's tag.
    wrote_ = true;
    if (!tag) {
      if (error.kind == CalendarFailure::Changed && changed != nullptr)
        *changed = true;
      else
        fail(error);
      return std::nullopt;
    }
    if (!merge) ++plan_.result.sent;
    return tag;
  }
  void agree(const QString& uid, const QString& href, const QByteArray& etag, const QDateTime& slot,
             const QString& text) {
    // Keeps a hash, not the text: enough to tell later whether a side changed, not what it said
    // before.
    plan_.state.events[uid] = AgreedEvent{href, etag, slot, AgreedHashOf(text)};
  }
  void change(const QDateTime& slot, const QString& before, const QString& after, const QString& uid = QString(),
              const AgreedEvent* agreed = nullptr) {
    // An agreement passed along is recorded by Apply only once the sheet has taken the text. The
    // callers that pass none leave uid empty too and just clear the slot.
    SlotChange next{slot, before, after, uid, agreed != nullptr, agreed != nullptr ? *agreed : AgreedEvent{}};
    plan_.changes.push_back(next);
  }
  void keepAsPeer(const QString& uid, const Remote& remote) {
    plan_.state.events[uid] = AgreedEvent{remote.href, remote.etag, QDateTime(), QByteArray()};
    if (!remote.ics.isEmpty()) plan_.peers[uid] = remote.ics;
  }
  QString merged(const QString& local, const QString& server) const {
    // With "milk" here and "bread" on the server, the result is "milk", a line break, the marker
    // and "bread".
    return local + "\n" + SyncEngine::ServerMarker() + server;
  }
  void both(const QString& uid, const QDateTime& slot, const QString& local, Remote remote, bool retried);
  void agreedItem(const QString& uid, const AgreedEvent& agreed, const std::optional<Remote>& remote,
                  bool retried = false);
  void newItem(const QString& uid, const std::optional<QString>& local, const QDateTime& localSlot,
               const std::optional<Remote>& remote);

  CalendarCollection& calendar_;
  const EventMapping& mapping_;
  const MemoSnapshot& memos_;
  SyncPlan& plan_;
  QDateTime now_;
  bool stopped_ = false;
  bool wrote_ = false;
  // Slots whose memo another event holds.
  std::set<QDateTime> held_;
};

// Both sides hold a memo for the slot and at least one changed it: equal
// texts are agreed; else the memo keeps its text and gets the server's below.
void Exchanger::both(const QString& uid, const QDateTime& slot, const QString& local, Remote remote, bool retried) {
  const QString server = remote.reading.text;
  if (ComparableMemo(local) == ComparableMemo(server) && remote.reading.slot == slot) {
    agree(uid, remote.href, remote.etag, slot, local);
    return;
  }
  // A merge the server holds already, from a sync broken off before its
  // state was kept: the memo takes it.
  if (remote.reading.slot == slot && SyncEngine::IsMergeOf(ComparableMemo(server), ComparableMemo(local))) {
    const AgreedEvent agreed{remote.href, remote.etag, slot, AgreedHashOf(server)};
    change(slot, local, server, uid, &agreed);
    ++plan_.result.received;
    return;
  }
  const QString text = merged(local, server);
  bool changed = false;
  const std::optional<QByteArray> tag = put(uid, remote.href, slot, text, remote.etag, &changed, true);
  // One retry, with the fresh text and tag. If the event changes yet again the slot is left, and
  // the next run looks again because wrote_ empties the collection's tag.
  if (changed && !retried) {
    if (std::optional<Remote> now = refetch(remote.href); now && now->reading.memo) both(uid, slot, local, *now, true);
    return;
  }
  if (!tag) return;
  const AgreedEvent agreed{remote.href, *tag, slot, AgreedHashOf(text)};
  change(slot, local, text, uid, &agreed);
  ++plan_.result.merged;
}

// Each side is compared with the hash from the last sync, which tells whether neither, one or both
// changed. If "milk" was agreed, the sheet still has "milk" and the server has "bread", only the
// server changed, and the sheet takes "bread" without a merge.
void Exchanger::agreedItem(const QString& uid, const AgreedEvent& agreed, const std::optional<Remote>& remote,
                           bool retried) {
  if (!agreed.slot.isValid()) {
    if (!remote) {
      plan_.state.events.erase(uid);
      plan_.peers.erase(uid);
    } else if (!remote->asAgreed && remote->reading.memo) {
      plan_.state.events.erase(uid);
      newItem(uid, std::nullopt, QDateTime(), remote);
    } else {
      keepAsPeer(uid, *remote);
      if (remote->asAgreed) plan_.state.events[uid].etag = remote->etag;
    }
    return;
  }
  const QDateTime slot = agreed.slot;
  const std::optional<QString> local = localAt(slot);
  const bool localChanged = !local || AgreedHashOf(*local) != agreed.hash;
  const bool remoteChanged = !remote || (!remote->asAgreed && (!remote->reading.memo || remote->reading.slot != slot ||
                                                               AgreedHashOf(remote->reading.text) != agreed.hash));
  // The event has a new tag or href but the same slot and text: keeping the new ones spares the
  // next run a fetch.
  if (!remoteChanged && remote && (remote->href != agreed.href || remote->etag != agreed.etag)) {
    plan_.state.events[uid].href = remote->href;
    plan_.state.events[uid].etag = remote->etag;
  }
  if (!localChanged && !remoteChanged) return;
  if (localChanged && !remoteChanged) {
    bool changed = false;
    if (local) {
      const std::optional<QByteArray> tag = put(uid, remote->href, slot, *local, remote->etag, &changed);
      if (tag) agree(uid, remote->href, *tag, slot, *local);
    } else {
      CalendarError error;
      wrote_ = true;
      if (calendar_.Delete(remote->href, remote->etag, &error) || error.kind == CalendarFailure::NotFound) {
        ++plan_.result.sent;
        plan_.state.events.erase(uid);
      } else if (error.kind == CalendarFailure::Changed) {
        changed = true;
      } else {
        fail(error);
      }
    }
    // A second conflict ends the attempt; otherwise an event that keeps changing could hold the
    // run in this recursion.
    if (changed && retried) return fail({CalendarFailure::Changed, QString()});
    if (changed) {
      // Changed on the server meanwhile: both sides changed after all.
      const std::optional<Remote> now = refetch(remote->href);
      if (!now) return;
      if (now->etag.isEmpty() && now->ics.isEmpty())
        agreedItem(uid, agreed, std::nullopt, true);
      else
        agreedItem(uid, agreed, *now, true);
    }
    return;
  }
  if (!localChanged) {
    // Only the server changed the event.
    if (!remote || !remote->reading.memo) {
      change(slot, *local, QString());
      ++plan_.result.received;
      if (remote)
        keepAsPeer(uid, *remote);
      else
        plan_.state.events.erase(uid);
      return;
    }
    const QDateTime moved = remote->reading.slot;
    if (moved != slot) {
      // For an event moved from 9 to 11 o'clock, this removes the memo at 9 and the code below
      // brings the text to 11.
      change(slot, *local, QString());
      const std::optional<QString> there = localAt(moved);
      // A different memo at the new slot that belongs to no event must not be overwritten, so the
      // two are merged there.
      if (there && !held_.count(moved) && ComparableMemo(*there) != ComparableMemo(remote->reading.text)) {
        plan_.state.events.erase(uid);
        both(uid, moved, *there, *remote, false);
        held_.insert(moved);
        return;
      }
    }
    const AgreedEvent next{remote->href, remote->etag, moved, AgreedHashOf(remote->reading.text)};
    change(moved, localAt(moved).value_or(QString()), remote->reading.text, uid, &next);
    held_.insert(moved);
    ++plan_.result.received;
    return;
  }
  // Both changed since they last agreed. A deletion gives way to a change.
  if (!remote) {
    if (!local) {
      plan_.state.events.erase(uid);
      return;
    }
    // The changed memo is written back under its old address. The entry is erased first, so that
    // after a failed write the next run finds the memo without an event and treats it as new.
    plan_.state.events.erase(uid);
    if (const std::optional<QByteArray> tag = put(uid, agreed.href, slot, *local, QByteArray(), nullptr))
      agree(uid, agreed.href, *tag, slot, *local);
    return;
  }
  if (!remote->reading.memo) {
    // A peer's event now; the memo stays the slot's own.
    keepAsPeer(uid, *remote);
    return;
  }
  if (!local) {
    const AgreedEvent next{remote->href, remote->etag, remote->reading.slot, AgreedHashOf(remote->reading.text)};
    change(remote->reading.slot, localAt(remote->reading.slot).value_or(QString()), remote->reading.text, uid, &next);
    ++plan_.result.received;
    return;
  }
  both(uid, slot, *local, *remote, false);
}

// Handles an item with no earlier agreement: a memo without an event, an event without a memo, or
// a pair that Run matched by uid. A memo is first written without a tag, and Changed then tells
// that an event is there already.
void Exchanger::newItem(const QString& uid, const std::optional<QString>& local, const QDateTime& localSlot,
                        const std::optional<Remote>& remote) {
  if (local && !remote) {
    bool changed = false;
    const QString href = calendar_.HrefFor(uid);
    if (const std::optional<QByteArray> tag = put(uid, href, localSlot, *local, QByteArray(), &changed)) {
      agree(uid, href, *tag, localSlot, *local);
      return;
    }
    if (!changed) return;
    // The event is there already: a sync broken off after the write, or the
    // same memo from another copy. Equal texts are agreed, others merged.
    const std::optional<Remote> there = refetch(href);
    if (!there) return;
    if (there->etag.isEmpty() && there->ics.isEmpty()) return fail({CalendarFailure::Changed, QString()});
    newItem(uid, local, localSlot, there);
    return;
  }
  if (!remote) return;
  if (!remote->reading.memo) {
    // The uid belongs to a peer's event, so the memo has no place under it; this counts as a
    // failure and changes neither side.
    if (local) return fail({CalendarFailure::Changed, QString()});
    keepAsPeer(uid, *remote);
    return;
  }
  const QDateTime slot = remote->reading.slot;
  if (local && localSlot == slot) {
    both(uid, slot, *local, *remote, false);
    held_.insert(slot);
    return;
  }
  // A slot whose memo is another event's: this one is shown beside it.
  if (held_.count(slot) || !plan_.state.UidAt(slot).isEmpty()) {
    keepAsPeer(uid, *remote);
    return;
  }
  const AgreedEvent next{remote->href, remote->etag, slot, AgreedHashOf(remote->reading.text)};
  const std::optional<QString> there = localAt(slot);
  if (there && ComparableMemo(*there) != ComparableMemo(remote->reading.text)) {
    both(uid, slot, *there, *remote, false);
  } else if (there) {
    agree(uid, remote->href, remote->etag, slot, *there);
  } else {
    change(slot, QString(), remote->reading.text, uid, &next);
    ++plan_.result.received;
  }
  held_.insert(slot);
}

// Gathers the server's side first, then handles the known events, the new memos and the new
// events, in that order. An error from the tag, the listing or the fetch returns before any item
// is handled, so that events missing from an incomplete answer are not taken for deleted.
void Exchanger::Run() {
  SyncState& state = plan_.state;
  CalendarError error;
  // Read before the listing: a change made by others between the two leaves an older tag in the
  // state, and the next run looks again.
  const std::optional<QByteArray> tag = calendar_.Tag(&error);
  if (!tag) return fail(error);
  bool localAsAgreed = true;
  for (const auto& [slot, text] : memos_.memos) {
    const QString uid = state.UidAt(slot);
    if (uid.isEmpty() || state.events[uid].hash != AgreedHashOf(text)) localAsAgreed = false;
  }
  for (const auto& [uid, agreed] : state.events) {
    if (agreed.slot.isValid() && !memos_.memos.count(agreed.slot)) localAsAgreed = false;
    // peers_ starts empty with the engine while the state comes from a file, so after a start the
    // peers' texts must be fetched again.
    if (!agreed.slot.isValid() && !plan_.peers.count(uid)) localAsAgreed = false;
  }
  // An empty tag rules out the idle path, which is how a run after a write or a failure is made to
  // list again.
  if (!tag->isEmpty() && *tag == state.tag && localAsAgreed) {
    plan_.result.idle = true;
    return;
  }
  const std::optional<std::vector<EventRef>> listed = calendar_.List(&error);
  if (!listed) return fail(error);
  std::map<QString, QString> uidOfHref;
  for (const auto& [uid, agreed] : state.events) uidOfHref[agreed.href] = uid;
  std::map<QString, Remote> remotes;
  QStringList wanted;
  for (const EventRef& ref : *listed) {
    const auto known = uidOfHref.find(ref.href);
    if (known != uidOfHref.end()) {
      const AgreedEvent& agreed = state.events[known->second];
      const bool peerKnown = agreed.slot.isValid() || plan_.peers.count(known->second);
      // The tag is unchanged, so the text need not be fetched: of 100 known events with 2 new
      // tags, only those 2 are asked for.
      if (!ref.etag.isEmpty() && ref.etag == agreed.etag && peerKnown) {
        Remote remote;
        remote.href = ref.href;
        remote.etag = ref.etag;
        remote.asAgreed = true;
        remote.reading.valid = true;
        remote.reading.uid = known->second;
        remote.reading.memo = agreed.slot.isValid();
        remote.reading.slot = agreed.slot;
        if (!agreed.slot.isValid()) remote.ics = plan_.peers[known->second];
        remotes.emplace(known->second, remote);
        continue;
      }
    }
    wanted << ref.href;
  }
  if (!wanted.isEmpty()) {
    const std::optional<std::vector<EventResource>> fetched = calendar_.Fetch(wanted, &error);
    if (!fetched) return fail(error);
    for (const EventResource& resource : *fetched) {
      Remote remote;
      remote.href = resource.href;
      remote.etag = resource.etag;
      remote.ics = resource.ics;
      remote.reading = mapping_.Read(resource.ics);
      // An event without a UID cannot be told from another: left alone.
      if (!remote.reading.valid) continue;
      // emplace keeps an entry already there, so when a uid turns up twice, a known event with an
      // unchanged tag wins over a fetched one.
      remotes.emplace(remote.reading.uid, remote);
    }
  }
  const auto remoteOf = [&remotes](const QString& uid) -> std::optional<Remote> {
    const auto found = remotes.find(uid);
    if (found == remotes.end()) return std::nullopt;
    return found->second;
  };
  // agreedItem changes state.events, so the loop runs over a copy, which also tells later what was
  // known at the start.
  const SyncState agreedBefore = state;
  for (const auto& [uid, agreed] : agreedBefore.events)
    if (agreed.slot.isValid()) held_.insert(agreed.slot);
  for (const auto& [uid, agreed] : agreedBefore.events) {
    if (stopped_) break;
    agreedItem(uid, agreed, remoteOf(uid));
  }
  // The memos new since the last sync: each as the event that is new at
  // its slot on the server too, or as an event of its own.
  std::map<QString, QDateTime> newRemoteSlots;
  for (const auto& [uid, remote] : remotes)
    if (!agreedBefore.events.count(uid) && remote.reading.memo) newRemoteSlots.emplace(uid, remote.reading.slot);
  std::set<QString> done;
  for (const auto& [slot, text] : memos_.memos) {
    if (stopped_) break;
    // Read from the copy: agreedItem has dealt with this memo, even if its entry is gone from the
    // state by now.
    if (!agreedBefore.UidAt(slot).isEmpty()) continue;
    QString uid = mapping_.UidOf(slot);
    // If the server has a new memo event at 9 o'clock, the sheet's new memo for 9 takes that uid
    // and the two meet in both. Under a uid of its own it would become a second event for the same
    // slot.
    for (const auto& [remoteUid, remoteSlot] : newRemoteSlots)
      if (remoteSlot == slot && !done.count(remoteUid)) {
        uid = remoteUid;
        break;
      }
    if (done.count(uid)) continue;
    done.insert(uid);
    newItem(uid, text, slot, remoteOf(uid));
    held_.insert(slot);
  }
  for (const auto& [uid, remote] : remotes) {
    if (stopped_) break;
    if (agreedBefore.events.count(uid) || done.count(uid)) continue;
    newItem(uid, std::nullopt, QDateTime(), remote);
  }
  for (auto peer = plan_.peers.begin(); peer != plan_.peers.end();)
    peer = plan_.state.events.count(peer->first) ? std::next(peer) : plan_.peers.erase(peer);
  // The tag is worth keeping only when it tells of every change seen here:
  // after a write of ours it tells of that one too.
  plan_.state.tag = wrote_ || plan_.result.failed > 0 ? QByteArray() : *tag;
}

}  // namespace

SyncEngine::SyncEngine(DaySheet& sheet, EventMapping mapping, QString collection, AnsiString stateFile)
    : sheet_(sheet),
      mapping_(std::move(mapping)),
      collection_(std::move(collection)),
      stateFile_(std::move(stateFile)) {
  state_ = SyncState::Read(stateFile_);
  // The state of another calendar says nothing of this one.
  if (state_.collection != collection_) state_ = SyncState();
  state_.collection = collection_;
}

namespace {
const char* const serverMarkerText = QT_TRANSLATE_NOOP("SyncEngine", "\u2014 changed on the server: ");
}  // namespace

QString SyncEngine::ServerMarker() { return QCoreApplication::translate("SyncEngine", serverMarkerText); }

// Tells a merge by its beginning: the memo's text, a line break and the marker, translated or not.
// What follows the marker is not looked at.
bool SyncEngine::IsMergeOf(const QString& merged, const QString& local) {
  // The merge may have been written in the language of an earlier start.
  for (const QString& marker : {ServerMarker(), QString::fromUtf8(serverMarkerText)})
    if (merged.startsWith(local + "\n" + marker)) return true;
  return false;
}

MemoSnapshot SyncEngine::Snapshot() const {
  MemoSnapshot snapshot;
  const CDaybook& memos = sheet_.Memos();
  for (const CTimeText* entry = memos.Head->Next; entry != nullptr; entry = entry->Next) {
    TDateTime instant = 0;
    if (!memos.TryInstantOf(*entry, instant)) continue;
    int hour, minute, second, millisecond;
    DecodeTime(instant, hour, minute, second, millisecond);
    // Only the memos of slots are events; one of another time stays here.
    if (minute != 0 || second != 0) continue;
    // As the sheet shows it, so that a commit over it finds it unchanged.
    const QString text = ToQString(entry->Text);
    // A blank memo is left out, so emptying a slot counts as deleting its memo.
    if (ComparableMemo(text).isEmpty()) continue;
    // The hour is stored as it stands, labelled UTC so that no clock change can shift it, and
    // Apply reads the same hour back. Of two entries for one hour, the later in the list wins.
    snapshot.memos[QDateTime(QDateOf(instant), QTime(hour, 0), Qt::UTC)] = text;
  }
  return snapshot;
}

SyncPlan SyncEngine::Exchange(CalendarCollection& calendar, const EventMapping& mapping, const MemoSnapshot& memos,
                              SyncState state, std::map<QString, QByteArray> peers, const QDateTime& now) {
  SyncPlan plan;
  plan.state = std::move(state);
  plan.peers = std::move(peers);
  Exchanger(calendar, mapping, memos, plan, now).Run();
  return plan;
}

SyncResult SyncEngine::Apply(SyncPlan plan) {
  const auto refuse = [](const QDate&, TDateTime) { return false; };
  bool refused = false, written = false;
  for (const SlotChange& change : plan.changes) {
    const TDateTime timeOfDay = EncodeTime(change.slot.time().hour(), 0, 0, 0);
    // Commit gets the text the snapshot saw, so that a memo edited since can be refused instead of
    // overwritten.
    const DaySheet::Outcome outcome = sheet_.Commit(change.slot.date(), timeOfDay, change.before, change.after, refuse);
    if (outcome == DaySheet::Outcome::Refused) {
      // Typed meanwhile: the slot stays as the user left it, and the next
      // sync finds both sides changed.
      refused = true;
      // The event's former agreement goes back in, or none if it had none, so that the state does
      // not claim a text the sheet never took.
      const auto before = state_.events.find(change.uid);
      if (before != state_.events.end())
        plan.state.events[change.uid] = before->second;
      else
        plan.state.events.erase(change.uid);
      continue;
    }
    written = written || outcome == DaySheet::Outcome::Saved;
    if (change.agrees) plan.state.events[change.uid] = change.agreed;
  }
  // The sheet hears of the server's memos as of those handed over.
  if (written) emit sheet_.ChangedElsewhere();
  // With the tag kept, the next run could go idle and pass over the refused slot.
  if (refused) plan.state.tag.clear();
  plan.state.collection = collection_;
  if (!(plan.state == state_)) plan.state.Write(stateFile_);
  state_ = std::move(plan.state);
  peers_ = std::move(plan.peers);
  return plan.result;
}

SyncResult SyncEngine::Run(CalendarCollection& calendar) {
  return Apply(Exchange(calendar, mapping_, Snapshot(), state_, peers_, QDateTime::currentDateTimeUtc()));
}

std::vector<PeerEvent> SyncEngine::PeerEventsOn(const QDate& day) const {
  std::vector<PeerEvent> events;
  for (const auto& [uid, ics] : peers_) {
    const std::vector<PeerEvent> found = mapping_.PeerEventsOn(ics, day);
    events.insert(events.end(), found.begin(), found.end());
  }
  // Events without a valid time, the all-day ones, come first here; those of equal time stay in
  // the order of their uids.
  std::stable_sort(events.begin(), events.end(), [](const PeerEvent& a, const PeerEvent& b) {
    return a.time.isValid() != b.time.isValid() ? !a.time.isValid() : a.time < b.time;
  });
  return events;
}
