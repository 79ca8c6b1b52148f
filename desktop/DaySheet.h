// The day sheet without its window: the day and the view it shows, the text
// each slot showed when it was last filled, the slot the next commit saves,
// and the one commit of a slot's memo, with the undo of the last one. The
// grid, the memo editor and the memos handed over all commit here, so that a
// memo another program changed meanwhile is never replaced unasked.
#pragma once

#include <QDate>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "desktop/sync/EventMapping.h"
#include "platform/AnsiText.h"
#include "platform/DateTime.h"
#include "store/Slots.h"

class CDaybook;

class DaySheet : public QObject {
  Q_OBJECT
 public:
  // The one save of a memo: set, or deleted for an empty text, and written.
  using Save = std::function<void(TDateTime key, const AnsiString& text)>;
  // Whether the memo of a slot that another program changed meanwhile gives
  // way to the user's text; true for yes.
  using AskToReplace = std::function<bool(const QDate& day, TDateTime timeOfDay)>;

  DaySheet(CDaybook& memos, Save save, QObject* parent = nullptr);

  CDaybook& Memos() { return memos_; }

  // The day whose memos the sheet shows and to which its commits write.
  QDate Day() const { return day_; }
  void SetDay(const QDate& day) { day_ = day; }
  bool NightView() const { return night_; }
  void SetNightView(bool night) { night_ = night; }
  // The row the next commit saves; -1 until the first commit.
  int LastRow() const { return lastRow_; }
  void SetLastRow(int row) { lastRow_ = row; }

  // A row's day (the night's small hours are the morning after) and hour.
  QDate DayOf(int row) const { return day_.addDays(SlotDayOffset(night_, row)); }
  TDateTime TimeOfDayOf(int row) const;
  // The instant under which a row's memo is looked up.
  TDateTime SlotOf(int row) const;
  QString StoredText(int row) const;
  QString StoredText(TDateTime instant) const;
  // What the row showed when it was last filled from the store or committed.
  const QString& Shown(int row) const { return shown_[row]; }
  void SetShown(int row, const QString& text) { shown_[row] = text; }

  // Reads the record file again when another program wrote it; the sheet
  // hears of it. True when it did.
  bool TakeOutsideChanges();

  enum class Outcome {
    // Left as it was: nothing written, unless an earlier save failed.
    Unchanged,
    Saved,
    // Another program changed the memo meanwhile and the user keeps it.
    Refused,
  };
  // Commits the text typed over what was shown of the slot. A slot another
  // program changed since it was shown is replaced only when the question
  // says yes; without a question it is replaced. An undoable commit is the
  // one that Undo takes back. The texts are copies: whoever hears of the
  // changes read from the record file may refill the sheet meanwhile.
  Outcome Commit(const QDate& day, TDateTime timeOfDay, QString shown, QString text,
                 const AskToReplace& ask, bool undoable = false);
  // The same for a row of the sheet, undoable; what the row shows then is
  // its Shown text.
  Outcome CommitRow(int row, const QString& text, const AskToReplace& ask);
  // A memo whose own rules were applied elsewhere (the command line's): saved
  // as it is, or, when the save fails, taken back in memory too, so that the
  // failure reported means nothing changed. The sheet hears of it.
  void HandOver(TDateTime key, const AnsiString& text);

  // What was typed into a slot whose newer memo from another program the
  // user chose to keep: Ctrl+Z puts it back until the next commit saves.
  struct RefusedTyping {
    TDateTime slot;
    QString text;
  };
  std::optional<RefusedTyping> TakeRefusedTyping();
  // How many times the user kept another program's memo: a question
  // answered just now is no step to take back.
  int Refusals() const { return refusals_; }

  // Where the events of others come from that the sheet shows beside its
  // memos, read-only: a calendar's that are no memos, those subscribed to.
  using PeerSource = std::function<std::vector<PeerEvent>(const QDate& day)>;
  void AddPeerSource(PeerSource source) { peerSources_.push_back(std::move(source)); }
  // Every source's events of the day, timed ones by their time, those of
  // the whole day last.
  std::vector<PeerEvent> PeerEventsOn(const QDate& day) const;
  // A source has other events now: the sheet shows them anew.
  void TellPeerEventsChanged() { emit PeerEventsChanged(); }

  bool CanUndo() const { return lastCommit_.valid; }
  enum class Undo { Nothing, Done, ChangedSince };
  // Puts back what the last undoable commit replaced, while the slot still
  // holds what it wrote; another program's later memo is kept.
  Undo UndoLastCommit();

 signals:
  // The store holds memos the sheet did not write: read again from the
  // record file, or handed over.
  void ChangedElsewhere();
  void PeerEventsChanged();

 private:
  CDaybook& memos_;
  Save save_;
  QDate day_;
  bool night_ = false;
  int lastRow_ = -1;
  QString shown_[SlotCount];
  struct LastCommit {
    bool valid = false;
    TDateTime key = 0;
    AnsiString before;
    // What the commit wrote: undo goes back only while the slot holds it.
    AnsiString after;
  };
  LastCommit lastCommit_;
  std::optional<RefusedTyping> refused_;
  int refusals_ = 0;
  std::vector<PeerSource> peerSources_;
};
