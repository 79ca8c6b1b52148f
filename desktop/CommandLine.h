// The options that scripts use: a memo added to a slot, a day's slots
// listed, memos found. They need no display: they run under a core
// application, decided before any window could be made.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDate>
#include <QString>
#include <functional>

#include "platform/DateTime.h"

class CDaybook;
class Session;

class CommandLine {
  Q_DECLARE_TR_FUNCTIONS(CommandLine)
 public:
  // True when the arguments ask for the command line; without any, or with
  // Qt's own window options alone, the window opens as always.
  static bool Wanted(int argc, char** argv);
  // Does what the options say and returns the exit code: 0 done, 1 failed,
  // 2 the options were wrong.
  static int Run(int& argc, char** argv);
  // The words of a window's start that are not options (a shortcut or a
  // start entry may carry one): a note for standard error, empty when there
  // are none. The window opens all the same.
  static QString IgnoredWordsNote(int argc, char** argv);
  // A window's start where no display can be reached: says so on standard
  // error, pointing to the options that need none, and returns the exit
  // code.
  static int NoDisplay(int& argc, char** argv);

  // A memo for one slot, as --add sends it to a running copy.
  // --add alone fills an empty slot only; --replace sets the slot whatever
  // it holds; --append adds a line.
  enum class Mode { IfEmpty, Replace, Append };
  struct Addition {
    QDate day;
    int hour = 0;
    Mode mode = Mode::IfEmpty;
    AnsiString text;
    // When the sender stops waiting, in milliseconds since 1970; 0 for none.
    // A copy that reads the request later must not apply it: the sender has
    // said "not saved" by then.
    qint64 deadline = 0;
  };
  // How long --add waits for a running copy's answer.
  static constexpr int AnswerWaitMilliseconds = 10000;
  // How long --add waits for a lock held by a copy that does not listen:
  // another command line saving, or a window still starting.
  static constexpr int LockWaitMilliseconds = 10000;
  // How long --quit waits for the running copy to end.
  static constexpr int QuitWaitMilliseconds = 10000;
  // --quit: asks the running copy to save the slot being typed and end, and
  // waits for its lock to go. 0 when it ended or none ran, 1 when it is
  // still running at the time limit.
  static int QuitRunningCopy();
  // "quit <deadline>", the deadline in milliseconds since 1970: a copy that
  // reads it later stays, since its sender has said it did not quit.
  static QByteArray QuitRequestOf(qint64 deadline);
  // --calendar URL --user NAME: the password read from standard input (not
  // shown on a terminal) into the system keyring, the calendar and the user
  // into the sync's settings. 0 when both are kept, 1 with the reason.
  static int SetUpCalendar(const QString& address, const QString& user);
  static constexpr int LongestPassword = 4096;
  // --sync: one calendar sync, by the running copy or, where none runs,
  // here; prints "Sync: 3 sent, 1 received, 0 merged, 0 failed". 0 when it
  // succeeded, 1 with the reason.
  static int Sync();
  // How long --sync waits for the running copy's sync.
  static constexpr int SyncWaitMilliseconds = 3 * 60 * 1000;
  // "sync <deadline>", and how a running copy answers it once its sync has
  // ended: "ok" and the result line, or "error" with the reason.
  static QByteArray SyncRequestOf(qint64 deadline);
  static void AnswerSync(Session& session, const QByteArray& request,
                         const std::function<void(const QByteArray& answer)>& reply);
  static bool QuitInTime(const QByteArray& request);
  static QByteArray RequestOf(const Addition& addition);
  static bool ReadRequest(const QByteArray& request, Addition& addition);
  // What a running copy does with a request: the memo saved and "ok", or
  // "error" with the reason.
  static QByteArray Answer(Session& session, const QByteArray& request);

  // Why a text cannot be a memo: not UTF-8, or holding a byte that the
  // record file uses to end its texts (0x03) or 0x00. Empty when it can.
  static QString RefusalOf(const QByteArray& bytes);
  // What --add does to a slot that holds before: save after, leave the slot
  // as it is (the text is there already, or there is nothing to delete), or
  // refuse, with the reason, a memo that would replace another unasked.
  struct Outcome {
    enum { Save, Nothing, Refused } what = Nothing;
    AnsiString after;
    QString refusal;
  };
  static Outcome OutcomeOf(const AnsiString& before, const Addition& addition);
  // The key instant of an hour on a day, as the day sheet forms it.
  static TDateTime SlotKeyOf(const QDate& day, int hour);
  // Whether the record file can keep a memo at the instant: its key, in the
  // file's format, reads back as that instant. A format with two-digit years
  // holds one hundred years; any other, every day from the year 1 to 9999.
  static bool KeyHolds(const CDaybook& memos, TDateTime key);
  // The day's slots for --list in the order of the day: the twelve of the
  // day view, and the night's hours of that date that hold a memo in their
  // place. One "07:00<TAB>memo" line each, the memo on one line: "\\" for a
  // backslash, "\t" for a tab, "\n" for a line break, "\r" for a lone CR.
  // As JSON, one object per memo and line, with date, hour and text.
  static QString DayListing(const CDaybook& memos, const QDate& day, bool json = false);
  // What Find Memos lists for the words, one line each; as JSON, one object
  // per memo and line.
  static QString FoundListing(const CDaybook& memos, const QString& words, bool json = false);
};
