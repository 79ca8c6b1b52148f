// The program's state, made once at start: the settings, the memo store and
// its record file's watch, the last commit that Ctrl+Z can take back, and
// the countdown to the next break. The forms show and change it through here.
#pragma once

#include <QObject>
#include <functional>
#include <memory>

#include "desktop/OlderRecordFile.h"
#include "platform/DateTime.h"

class BreakClock;
class CDaybook;
class CSetting;
class HourWatch;
struct BreakEvent;
class RecordFileWatch;

class Session : public QObject {
  Q_OBJECT
 public:
  // Whether the older program's record file is to become the own one.
  using TakeOverQuestion = std::function<bool(const OlderRecordFile&)>;
  // Loads the settings, then reads the record file; their errors leave the
  // constructor. Where there is no record file yet and the older program
  // left one with memos, the question decides whether it is copied first.
  // The countdown starts.
  explicit Session(QObject* parent = nullptr, const TakeOverQuestion& takeOver = nullptr);
  ~Session() override;

  CSetting& Settings() { return *setting_; }
  CDaybook& Memos() { return *memos_; }
  BreakClock& Clock() { return *clock_; }
  RecordFileWatch& RecordWatch() { return *recordWatch_; }
  // Tells when each hour of the wall clock begins.
  HourWatch& HourWatcher() { return *hourWatch_; }

  // The one save of a memo: set under the key, or deleted for an empty
  // text, and the record file written.
  void SaveMemo(TDateTime key, const AnsiString& text);
  // The same for a memo handed over from elsewhere: when the save fails, the
  // change is taken back in memory too, so that the failure reported means
  // nothing changed and no later save brings it in.
  void SaveMemoOrNothing(TDateTime key, const AnsiString& text);
  // A save from the day sheet, which Ctrl+Z can take back: before is what
  // the slot held.
  void Commit(TDateTime key, const AnsiString& before, const AnsiString& text);
  bool CanUndo() const { return lastCommit_.valid; }
  enum class Undo { Nothing, Done, ChangedSince };
  // Puts back what the last commit replaced, while the slot still holds what
  // it wrote; another program's later memo is kept.
  Undo UndoLastCommit();

  // Appends the event to the break log beside the record file. A log that
  // cannot be written must never stand in the way of a break: false then.
  bool LogBreak(const BreakEvent& event) noexcept;

 signals:
  // The end of a timed pause could not be stored for the next start; the
  // pause goes on all the same. The store's own words.
  void PauseNotStored(const QString& why);

 private:
  std::unique_ptr<CSetting> setting_;
  std::unique_ptr<CDaybook> memos_;
  BreakClock* clock_;
  RecordFileWatch* recordWatch_;
  HourWatch* hourWatch_;
  struct LastCommit {
    bool valid = false;
    TDateTime key = 0;
    AnsiString before;
    // What the commit wrote: undo goes back only while the slot holds it.
    AnsiString after;
  };
  LastCommit lastCommit_;

  // A timed pause outlives the program: its end is stored while it runs and
  // taken up at the next start while it is still ahead.
  void takeUpThePause();
  void storeThePause();
};

// The one way a memo is saved: set under the key, or deleted for an empty
// text, and the record file written.
void SaveMemoIn(CDaybook& memos, TDateTime key, const AnsiString& text);

// The session that the program started, which the forms share.
Session& CurrentSession();
