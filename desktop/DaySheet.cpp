/*
 * Turns a row of the day or night view into a key instant and moves memo text between that slot
 * and the store. A commit first lets the store reload a changed record file, then compares the
 * typed, shown and stored texts, and writes through the save callback only if they call for it.
 * One undoable commit and one refused text are remembered, each given back at most once.
 */
#include "desktop/DaySheet.h"

#include <algorithm>
#include <utility>

#include "desktop/RunTime.h"
#include "store/Cdaybook.h"

DaySheet::DaySheet(CDaybook& memos, Save save, QObject* parent)
    : QObject(parent), memos_(memos), save_(std::move(save)) {}

TDateTime DaySheet::TimeOfDayOf(int row) const { return EncodeTime(SlotHour(night_, row), 0, 0, 0); }

TDateTime DaySheet::SlotOf(int row) const {
  return StrToDateTime(DateToStr(DateOf(day_) + SlotDayOffset(night_, row))) + TimeOfDayOf(row);
}

QString DaySheet::StoredText(TDateTime instant) const {
  const CTimeText* stored = memos_.Find(instant);
  return ToQString(stored != nullptr ? stored->Text : AnsiString());
}

QString DaySheet::StoredText(int row) const { return StoredText(SlotOf(row)); }

bool DaySheet::TakeOutsideChanges() {
  if (!memos_.ReloadIfChanged()) return false;
  emit ChangedElsewhere();
  return true;
}

DaySheet::Outcome DaySheet::Commit(const QDate& day, TDateTime timeOfDay, QString shown, QString text,
                                   const AskToReplace& ask, bool undoable) {
  const TDateTime key = KeyInstantOf(DateOf(day), timeOfDay);
  // What another program wrote meanwhile may be what this slot holds now.
  TakeOutsideChanges();
  const QString stored = StoredText(key);
  // Leaving a slot as it was writes nothing, unless an earlier save failed
  // and the file still lacks what the store holds.
  if (text == shown || text == stored) {
    if (memos_.HasUnsavedChanges()) memos_.SaveToDisk();
    return Outcome::Unchanged;
  }
  // A stored text that differs from the shown one means the slot changed after it was shown. With
  // "A" shown, "B" stored and "C" typed the question is asked; typing "B" has already returned as
  // unchanged.
  if (stored != shown && ask && !ask(day, timeOfDay)) return Outcome::Refused;
  save_(key, FromQString(text));
  // Undo goes back to the stored text, not the shown one, so another program's replaced memo can
  // return. If the save throws, the earlier undo stays.
  if (undoable) lastCommit_ = {true, key, FromQString(stored), FromQString(text)};
  return Outcome::Saved;
}

DaySheet::Outcome DaySheet::CommitRow(int row, const QString& text, const AskToReplace& ask) {
  const Outcome outcome = Commit(DayOf(row), TimeOfDayOf(row), shown_[row], text, ask, true);
  if (outcome == Outcome::Refused) {
    refused_ = RefusedTyping{KeyInstantOf(DateOf(DayOf(row)), TimeOfDayOf(row)), text};
    ++refusals_;
  } else if (outcome == Outcome::Saved) {
    refused_.reset();
  }
  // Unchanged can still bring new text: with "A" shown and typed but "B" stored, the row now shows
  // "B".
  shown_[row] = outcome == Outcome::Saved ? text : StoredText(row);
  return outcome;
}

void DaySheet::HandOver(TDateTime key, const AnsiString& text) {
  try {
    save_(key, text);
  } catch (...) {
    memos_.TakeBackUnsaved(key);
    throw;
  }
  emit ChangedElsewhere();
}

std::optional<DaySheet::RefusedTyping> DaySheet::TakeRefusedTyping() {
  std::optional<RefusedTyping> refused;
  refused.swap(refused_);
  return refused;
}

DaySheet::Undo DaySheet::UndoLastCommit() {
  if (!lastCommit_.valid) return Undo::Nothing;
  const LastCommit undone = lastCommit_;
  lastCommit_.valid = false;
  const CTimeText* now = memos_.Find(undone.key);
  // A missing memo counts as empty text, so a deletion can be undone: after is "", Find gives
  // null, and before is saved again.
  if ((now != nullptr ? Utf8Of(now->Text) : AnsiString()) != undone.after) return Undo::ChangedSince;
  save_(undone.key, undone.before);
  return Undo::Done;
}

std::vector<PeerEvent> DaySheet::PeerEventsOn(const QDate& day) const {
  std::vector<PeerEvent> events;
  for (const PeerSource& source : peerSources_) {
    const std::vector<PeerEvent> found = source(day);
    events.insert(events.end(), found.begin(), found.end());
  }
  std::stable_sort(events.begin(), events.end(), [](const PeerEvent& a, const PeerEvent& b) {
    return a.time.isValid() != b.time.isValid() ? a.time.isValid() : a.time < b.time;
  });
  return events;
}
