// The options that scripts use: a memo added to a slot, a day's slots
// listed, memos found. They need no display: they run under a core
// application, decided before any window could be made.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDate>
#include <QString>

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

  // A memo for one slot, as --add sends it to a running copy.
  struct Addition {
    QDate day;
    int hour = 0;
    bool append = false;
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
  static QByteArray RequestOf(const Addition& addition);
  static bool ReadRequest(const QByteArray& request, Addition& addition);
  // What a running copy does with a request: the memo saved and "ok", or
  // "error" with the reason.
  static QByteArray Answer(Session& session, const QByteArray& request);

  // Why a text cannot be a memo: not UTF-8, or holding a byte that the
  // record file uses to end its texts (0x03) or 0x00. Empty when it can.
  static QString RefusalOf(const QByteArray& bytes);
  // The slot's memo after --add: replaced, or with the text on a new line.
  static AnsiString MemoAfterAdding(const AnsiString& before, const AnsiString& text, bool append);
  // The key instant of an hour on a day, as the day sheet forms it.
  static TDateTime SlotKeyOf(const QDate& day, int hour);
  // Whether the record file can keep a memo at the instant: its key, in the
  // file's format, reads back as that instant. A format with two-digit years
  // holds one hundred years; any other, every day from the year 1 to 9999.
  static bool KeyHolds(const CDaybook& memos, TDateTime key);
  // The day's slots for --list: the twelve of the day view, then the other
  // hours of that date that hold a memo, in the order of the day. One
  // "07:00<TAB>memo" line each, a line break in a memo written as "\n".
  static QString DayListing(const CDaybook& memos, const QDate& day);
  // What Find Memos lists for the words, one line each.
  static QString FoundListing(const CDaybook& memos, const QString& words);
};
