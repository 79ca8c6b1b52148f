/*
 * Turns the state of the break clock and the memos into what the notice, the pause menus and the
 * countdown show, and writes the user's answers to the break log. When a break is due or an hour
 * begins, the caller passes in whether a notice is visible and gets back what to draw, or nothing.
 * hourNotice_ carries over between those calls: it tells a notice with an hour's memo alone from a
 * break's, which decides whether the two join and whether a dismissal is logged. Clicks change the
 * clock first and are logged after.
 */
#include "desktop/Reminder.h"

#include <QCoreApplication>
#include <QDate>
#include <QLocale>
#include <utility>

#include "desktop/BreakClock.h"
#include "desktop/RunTime.h"
#include "settings/WorkingHours.h"
#include "store/BreakLog.h"
#include "store/Cdaybook.h"

// The clock is held by reference and must outlive this object; the callbacks are moved in and
// asked at each use.
Reminder::Reminder(BreakClock& clock, std::function<const CDaybook&()> memos, std::function<int()> delayMinutes,
                   std::function<bool()> hourMemos, std::function<bool(const BreakEvent&)> log, QObject* parent)
    : QObject(parent),
      clock_(clock),
      memos_(std::move(memos)),
      delayMinutes_(std::move(delayMinutes)),
      hourMemos_(std::move(hourMemos)),
      log_(std::move(log)) {
  // A reason other than FullScreen is logged as Inhibited.
  connect(&clock_, &BreakClock::HoldBegan, this, [this](Presenting reason) {
    Log(BreakEventNow(BreakEventKind::Held, 0,
                      reason == Presenting::FullScreen ? HoldReason::FullScreen : HoldReason::Inhibited));
  });
  // However the pause ended, no length is marked any more.
  connect(&clock_, &BreakClock::PauseChanged, this, [this] {
    // The signal also comes when a pause begins. A timed one then has 0 or more milliseconds left,
    // which keeps the mark just set; a negative value means that no timed pause runs.
    if (clock_.PauseLeftMilliseconds() < 0) chosen_ = -1;
  });
}

void Reminder::Log(const BreakEvent& event) {
  // log_ stands first in the condition, so each event is still tried after a failure; only the
  // signal is held back.
  if (log_(event) || logFailed_) return;
  // Said once: the breaks go on all the same.
  logFailed_ = true;
  emit LogNotWritable();
}

namespace {
// simplified() turns line breaks and runs of blanks into single spaces, so a memo of several lines
// is read out as one.
QString announcedFor(const QString& text, const QString& memo) {
  return memo.isEmpty() ? text.simplified() : text.simplified() + " " + memo.simplified();
}
}  // namespace

// Under the notice's own context, where its form has it.
QString Reminder::BreakText() { return QCoreApplication::translate("TBreakForm", "It is your break time!"); }

bool Reminder::PeriodEndBringsTheNotice() const { return !clock_.Postponed(); }

std::optional<Reminder::Notice> Reminder::BreakNotice(bool visible) {
  // A visible notice with an hour's memo alone does not stop the break: it is turned into the
  // break's notice below.
  if (visible && !hourNotice_) return std::nullopt;
  if (clock_.Paused()) return std::nullopt;
  if (clock_.OutsideWorkingHours()) return std::nullopt;
  // Asked last because asking begins the hold: a break that a pause or the working hours already
  // keep back must not begin one. These early returns leave hourNotice_ as it was.
  if (clock_.HoldsTheNotice()) return std::nullopt;
  // The flag is cleared even when the notice is hidden, so that dismissing the break's notice is
  // logged. Only a visible hour's memo is joined.
  const bool joining = std::exchange(hourNotice_, false) && visible;
  Notice notice;
  // An empty headline is not the same as none: it replaces an hour's memo left in the headline and
  // brings the postpone buttons back.
  notice.headline = QString();
  notice.memo = joining ? hourLine_ : MemoForTheNotice();
  notice.slides = !visible;
  notice.announced = announcedFor(BreakText(), notice.memo);
  return notice;
}

std::optional<Reminder::Notice> Reminder::HoursMemoNotice(TDateTime hour, bool visible) {
  if (!hourMemos_()) return std::nullopt;
  int at, minute, second, millisecond;
  DecodeTime(hour, at, minute, second, millisecond);
  // Writing the date alone and reading it back drops the time of day, so the key is midnight plus
  // the whole hour: an hour that began at 10:00 looks up the slot at 10:00 of that day.
  const CTimeText* memo = memos_().Find(StrToDateTime(DateToStr(hour)) + EncodeTime(at, 0, 0, 0));
  if (memo == nullptr || memo->Text.empty()) return std::nullopt;
  hourLine_ = QString("%1:00 ").arg(at, 2, 10, QChar('0')) + ToQString(memo->Text);
  Notice notice;
  notice.slides = !visible;
  // hourNotice_ stays false here, so a click still counts as dismissing a break, and the headline
  // is left unset to keep the break's text.
  if (visible && !hourNotice_) {
    // The break notice shows: one notice tells both.
    notice.memo = hourLine_;
    notice.announced = announcedFor(BreakText(), notice.memo);
  } else {
    // Also reached when an earlier hour's memo still shows; the new line then takes its place.
    hourNotice_ = true;
    notice.headline = hourLine_;
    notice.announced = announcedFor(hourLine_, QString());
  }
  return notice;
}

void Reminder::NoticeShown() { Log(BreakEventNow(BreakEventKind::NoticeShown)); }

void Reminder::NoticeDismissed() {
  // An hour's memo alone was no break.
  if (std::exchange(hourNotice_, false)) return;
  Log(BreakEventNow(BreakEventKind::NoticeClicked));
}

void Reminder::Postpone(int minutes) {
  // Read once, so that the length logged and the end given to the clock start from the same
  // instant.
  const TDateTime now = Now();
  const int64_t milliseconds = minutes > 0 ? int64_t{minutes} * 60000 : BreakClock::UntilTheEndOfTheHour(now);
  if (minutes > 0)
    clock_.Postpone(milliseconds);
  else
    clock_.PostponeUntil(BreakClock::TheEndOfTheHour(now));
  // Rounded up to whole minutes: 61000 ms to the full hour gives 120999 / 60000 = 2, while a
  // chosen 5 minutes stays 359999 / 60000 = 5.
  Log(BreakEventNow(BreakEventKind::Postponed, static_cast<int>((milliseconds + 59999) / 60000)));
}

// Expects minutes above 0, since 0 in chosen_ marks Until Tomorrow.
void Reminder::PauseFor(int minutes) {
  // Before the clock, which tells the change at once.
  chosen_ = minutes;
  clock_.PauseFor(int64_t{minutes} * 60000);
  Log(BreakEventNow(BreakEventKind::Paused, minutes));
}

void Reminder::PauseUntilTomorrow(const WorkingHours& hours) {
  // Set before the clock is told, as in PauseFor.
  chosen_ = 0;
  clock_.PauseUntil(hours.UntilTomorrow(Now()));
  Log(BreakEventNow(BreakEventKind::PausedUntilTomorrow));
}

void Reminder::TogglePause() {
  // A pause switched on by hand has no length to mark, and one switched off has none left.
  chosen_ = -1;
  clock_.SetPaused(!clock_.Paused());
}

bool Reminder::CanPostpone(bool visible) const { return visible || clock_.Postponed() || clock_.Held(); }

namespace {
// "16:30" today, "Mon 07:00" within the week, the short date beyond.
QString pauseEndText(TDateTime end, TDateTime now) {
  int hour, minute, second, millisecond;
  DecodeTime(end, hour, minute, second, millisecond);
  const QString time = QString("%1:%2").arg(hour, 2, 10, QChar('0')).arg(minute, 2, 10, QChar('0'));
  const QDate day = QDateOf(end), today = QDateOf(now);
  if (day == today) return time;
  const QLocale locale;
  // Six days ahead at most, so a weekday name stays unambiguous: on a Monday, the next Monday is 7
  // days off and gets its date instead.
  if (today.daysTo(day) < 7) return locale.dayName(day.dayOfWeek(), QLocale::ShortFormat) + " " + time;
  return locale.toString(day, QLocale::ShortFormat) + " " + time;
}
}  // namespace

Reminder::PauseMarks Reminder::PauseMarksNow(bool visible) const {
  PauseMarks marks;
  marks.paused = clock_.Paused();
  marks.chosen = chosen_;
  if (const std::optional<TDateTime> end = clock_.TimedPauseEnd())
    marks.until = QCoreApplication::translate("TForm1", "Paused until %1").arg(pauseEndText(*end, Now()));
  marks.postponing = CanPostpone(visible);
  return marks;
}

// The texts keep the main window's context, under which they were translated.
QString Reminder::MemoForTheNotice() const {
  // The date and the hour come from one reading, so they agree even when midnight passes during
  // the call.
  const TDateTime now = Now();
  const TDateTime today = StrToDateTime(DateToStr(now));
  int hour, minute, second, millisecond;
  DecodeTime(now, hour, minute, second, millisecond);
  const CDaybook& memos = memos_();
  // A slot with an empty text counts as having no memo, so the search goes on past it.
  const auto memoAt = [&](int at) -> const CTimeText* {
    const CTimeText* memo = memos.Find(today + EncodeTime(at, 0, 0, 0));
    return memo != nullptr && !memo->Text.empty() ? memo : nullptr;
  };
  if (const CTimeText* present = memoAt(hour)) return ToQString(present->Text);
  // Looks no further than 23:00 of the same day. At 09:40 with nothing at 9 and 10 and a memo at
  // 11, the text starts with "Next: 11:00 "; from 23:00 on the loop does not run.
  for (int later = hour + 1; later < 24; ++later)
    if (const CTimeText* next = memoAt(later))
      return QCoreApplication::translate("TForm1", "Next: %1:00 ").arg(later, 2, 10, QChar('0')) +
             ToQString(next->Text);
  return QString();
}

// The first state that applies wins: a timed pause, outside working hours, a held break, a
// postponed one, then the plain countdown. The order matters because several can hold at once.
Reminder::Status Reminder::StatusNow() const {
  const int64_t left = clock_.TimeLeftMilliseconds();
  const bool paused = clock_.Paused();
  const int64_t rest = clock_.PauseLeftMilliseconds();
  if (rest >= 0) {
    // Whole minutes, rounded down: 119999 ms gives 1 and 59999 ms gives 0, which has its own
    // wording.
    const int64_t restMinutes = rest / 60000;
    return {QCoreApplication::translate("TForm1", "Paused for %1").arg(ToQString(DurationToStr(rest))),
            QCoreApplication::translate("TForm1", "Respito: breaks paused for %1").arg(ToQString(DurationToStr(rest))),
            restMinutes == 0 ? QCoreApplication::translate("TForm1", "Breaks paused for less than a minute more")
            : restMinutes == 1
                ? QCoreApplication::translate("TForm1", "Breaks paused for 1 more minute")
                : QCoreApplication::translate("TForm1", "Breaks paused for %1 more minutes").arg(restMinutes)};
  }
  if (clock_.OutsideWorkingHours())
    return {QCoreApplication::translate("TForm1", "Outside working hours"),
            QCoreApplication::translate("TForm1", "Respito: outside working hours"),
            QCoreApplication::translate("TForm1", "Outside working hours")};
  // A pause without an end goes before a hold or a postponement: both are passed over while
  // paused, and the countdown below is shown as pausing.
  if (clock_.Held() && !paused) {
    const bool fullScreen = clock_.HeldFor() == Presenting::FullScreen;
    const QString text = fullScreen ? QCoreApplication::translate("TForm1", "Break held: full screen")
                                    : QCoreApplication::translate("TForm1", "Break held: screen kept on");
    return {text,
            fullScreen ? QCoreApplication::translate("TForm1", "Respito: break held while a window is full screen")
                       : QCoreApplication::translate("TForm1", "Respito: break held while the screen is kept on"),
            text};
  }
  const int64_t postponed = clock_.PostponeLeftMilliseconds();
  if (postponed >= 0 && !paused) {
    const int64_t postponedMinutes = postponed / 60000;
    return {QCoreApplication::translate("TForm1", "Break postponed: %1").arg(ToQString(DurationToStr(postponed))),
            QCoreApplication::translate("TForm1", "Respito: break postponed for %1")
                .arg(ToQString(DurationToStr(postponed))),
            postponedMinutes == 0 ? QCoreApplication::translate("TForm1", "Break postponed for less than a minute more")
            : postponedMinutes == 1
                ? QCoreApplication::translate("TForm1", "Break postponed for 1 more minute")
                : QCoreApplication::translate("TForm1", "Break postponed for %1 more minutes").arg(postponedMinutes)};
  }
  const QString panel =
      ToQString(DurationToStr(left)) + (paused ? QCoreApplication::translate("TForm1", "(Pausing)") : QString());
  // An interval of 0, stored by hand, ends no period: the panel counts the
  // time since the last start, and nothing claims a break to come.
  if (delayMinutes_() == 0)
    return {panel, QCoreApplication::translate("TForm1", "Respito: no breaks, the interval is 0"),
            QCoreApplication::translate("TForm1", "No breaks, the interval is 0")};
  // Rounded down as for the pause, for the screen reader's text; the panel and the tooltip use the
  // full duration.
  const int64_t minutes = left / 60000;
  return {panel,
          paused
              ? QCoreApplication::translate("TForm1", "Respito: breaks paused")
              : QCoreApplication::translate("TForm1", "Respito: next break in %1").arg(ToQString(DurationToStr(left))),
          paused         ? QCoreApplication::translate("TForm1", "Breaks paused")
          : minutes == 0 ? QCoreApplication::translate("TForm1", "Next break in less than a minute")
          : minutes == 1 ? QCoreApplication::translate("TForm1", "Next break in 1 minute")
                         : QCoreApplication::translate("TForm1", "Next break in %1 minutes").arg(minutes)};
}
