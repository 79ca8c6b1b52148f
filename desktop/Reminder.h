// When the break notice shows and what it and the countdown say, without a
// window: the period's end, a postponement, a pause, the working hours, the
// hold while presenting and the hour's memo, which joins a break's notice.
// The forms draw what it tells them and hand it the user's clicks.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/DateTime.h"

class BreakClock;
class CDaybook;
class WorkingHours;
struct BreakEvent;

class Reminder : public QObject {
  Q_OBJECT
 public:
  // The memos, the interval in minutes and whether an hour's memo is shown
  // are asked at each use, so that a saved setting counts at once. log adds
  // an event to the break log, false when it could not.
  Reminder(BreakClock& clock, std::function<const CDaybook&()> memos, std::function<int()> delayMinutes,
           std::function<bool()> hourMemos, std::function<bool(const BreakEvent&)> log, QObject* parent = nullptr);

  BreakClock& Clock() { return clock_; }

  // What the notice is to show. A headline takes the place of the break's
  // text, and with it the buttons that put a break off go; none leaves the
  // headline as it is.
  struct Notice {
    std::optional<QString> headline;
    QString memo;
    // The notice was hidden: it slides up.
    bool slides = false;
    // What a screen reader says the moment it appears: the text shown and
    // the memo, on one line.
    QString announced;
    // The buttons that put the break off.
    bool LaterButtons() const { return !headline.has_value() || headline->isEmpty(); }
  };
  // The period has ended: false while a postponement runs, which brings the
  // notice at its own time.
  bool PeriodEndBringsTheNotice() const;
  // The break is due. The notice shows unless a break's notice shows
  // already, breaks are paused, the hours are not working hours or a
  // presentation holds it, which begins the hold. A notice with an hour's
  // memo alone becomes the break's, the memo kept in its memo line.
  std::optional<Notice> BreakNotice(bool visible);
  // An hour has begun: the notice with "10:00 memo" in place of the break's
  // text, or in its memo line while a break's notice shows; none when the
  // hour's slot is empty or the hour's memos are not wanted.
  std::optional<Notice> HoursMemoNotice(TDateTime hour, bool visible);
  // The break's notice is drawn: it goes to the log.
  void NoticeShown();
  // The notice was clicked away; a break's is logged.
  void NoticeDismissed();
  // The notice put off for that many minutes, or to the next full hour for 0.
  void Postpone(int minutes);
  // Breaks paused for that many minutes, or until the next day's working
  // hours begin; both are logged.
  void PauseFor(int minutes);
  void PauseUntilTomorrow(const WorkingHours& hours);
  // Pause Break switched: on without an end, or off.
  void TogglePause();
  // Postponing needs a notice that shows or waits.
  bool CanPostpone(bool visible) const;

  // What the pause menus mark: Pause Break's check, the length checked under
  // "Pause for" (its minutes, 0 for Until Tomorrow, -1 for none: no timed
  // pause runs, or it was taken up from the last run), the line "Paused
  // until 16:30" (empty without a timed pause) and whether Postpone Break
  // can be chosen.
  struct PauseMarks {
    bool paused = false;
    int chosen = -1;
    QString until;
    bool postponing = false;
  };
  PauseMarks PauseMarksNow(bool visible) const;

  // The notice's own text, which a headline replaces.
  static QString BreakText();

  // What the notice tells of the day: the memo of the present hour's slot,
  // or "Next: 14:00 …" with the day's next memo; empty when none is left.
  QString MemoForTheNotice() const;

  // Status panel 0, the tray icon's tooltip and the countdown's name for a
  // screen reader, in whole minutes.
  struct Status {
    QString panel;
    QString tooltip;
    QString accessible;
  };
  Status StatusNow() const;

  // Adds the event to the break log; the first failure is told once.
  void Log(const BreakEvent& event);

 signals:
  // The break log could not be written, the first time.
  void LogNotWritable();

 private:
  BreakClock& clock_;
  std::function<const CDaybook&()> memos_;
  std::function<int()> delayMinutes_;
  std::function<bool()> hourMemos_;
  std::function<bool(const BreakEvent&)> log_;
  bool logFailed_ = false;
  // The notice shows an hour's memo and no break; hourLine_ is what it says.
  bool hourNotice_ = false;
  QString hourLine_;
  // The length chosen under "Pause for", as PauseMarks tells it.
  int chosen_ = -1;
};
