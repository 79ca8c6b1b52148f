// The reminder without a window: when the notice shows, what it says, what
// goes to the break log and what the countdown says, on the test's clocks.
#include <QCoreApplication>
#include <QDate>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <memory>
#include <vector>

#include "desktop/AwayWatch.h"
#include "desktop/BreakClock.h"
#include "desktop/IdleSource.h"
#include "desktop/PresentationWatch.h"
#include "desktop/Reminder.h"
#include "desktop/RunTime.h"
#include "platform/MonotonicClock.h"
#include "settings/WorkingHours.h"
#include "store/BreakLog.h"
#include "store/Cdaybook.h"
#include "support/TempHome.h"

namespace {

// In milliseconds, the unit of the clock's mono and of the lengths handed straight to BreakClock;
// Reminder takes its lengths in whole minutes instead.
constexpr int64_t Minute = 60000;

// The user never seems idle, so the countdown moves by the test's own clock alone, whatever the
// machine's real input is.
class NoIdle : public IdleSource {
 public:
  QString Name() const override { return "none"; }
  qint64 IdleMilliseconds() override { return 0; }
};

// Tells what the test sets.
class FakePresentation : public PresentationWatch {
 public:
  // Keeps a reference, not a copy: a test sets its presenting member and the next call of State()
  // tells it. Changed is never emitted from here, so the clock learns of a new state only by
  // asking.
  explicit FakePresentation(Presenting& state) : state_(state) {}
  Presenting State() override { return state_; }

 private:
  Presenting& state_;
};

// A time on Tuesday 15 December 2026, the day that all these tests take for today. A TDateTime
// counts in days, so at(9) + 1 is 09:00 on the 16th.
TDateTime at(int hour, int minute = 0) { return EncodeDate(2026, 12, 15) + EncodeTime(hour, minute, 0, 0); }

}  // namespace

Q_DECLARE_METATYPE(Presenting)

class ReminderTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TempHome> home;
  std::unique_ptr<CDaybook> memos;
  std::unique_ptr<BreakClock> clock;
  std::unique_ptr<Reminder> reminder;
  // The monotonic time in milliseconds that the break clock reads. It stands still until a test
  // adds to it, which makes every countdown exact.
  int64_t mono = 0;
  // The break interval in minutes. The clock and the reminder get it through a lambda, so a value
  // set in the middle of a test counts from the next reading on.
  int delay = 30;
  bool hourMemos = true;
  // What the log callback answers; false plays a break log that can't be written.
  bool logWrites = true;
  Presenting presenting = Presenting::No;
  WorkingHours hours;
  std::vector<BreakEventKind> logged;
  // The minutes of the last event logged. init() leaves it alone, so it means something only after
  // an event in the same test.
  int loggedMinutes = -1;

  // What the main window does at the period's end: the notice it draws, or none.
  std::optional<Reminder::Notice> periodEnds(bool visible) {
    // The order is the main window's: first whether the period's end brings a notice at all, then
    // the notice itself, and NoticeShown() only when there is one to draw. A period that ends in a
    // postponement stops at the first question.
    if (!reminder->PeriodEndBringsTheNotice()) return std::nullopt;
    std::optional<Reminder::Notice> notice = reminder->BreakNotice(visible);
    if (notice) reminder->NoticeShown();
    return notice;
  }

 private slots:
  // Qt Test runs this before each data row too, so no row sees the pause, postponement or log of
  // the one before. The home and the fixed time are in place before the daybook and the clock are
  // built on them.
  void init() {
    home.reset(new TempHome);
    FormatSettings = BritishFormat();
    TempHome::SetFixedNow(at(10, 30));
    mono = 1000000;
    delay = 30;
    hourMemos = true;
    logWrites = true;
    presenting = Presenting::No;
    hours = WorkingHours();
    logged.clear();
    // No time spent suspended, so a sleep of the real machine can't pass for time away from the
    // desk.
    AwayWatch::SetSuspendedClock([] { return qint64(0); });
    memos.reset(new CDaybook);
    // With the time at 10:30 the first memo is the present hour's and the second the next one to
    // come; 11:00 and everything from 15:00 on are empty slots.
    memos->SetMemo(at(10), "Standup");
    memos->SetMemo(at(14), "Team meeting");
    clock.reset(new BreakClock([this] { return delay; }, [] { return 5; }, std::make_unique<NoIdle>(),
                               [this] { return mono; }));
    clock->SetWorkingHours([this] { return hours; });
    clock->SetPresentationWatch(std::make_unique<FakePresentation>(presenting), [] { return true; });
    // The reminder holds on to the clock and reads the daybook, the interval and the memo setting
    // through callbacks into this object, so it has to go before any of them.
    reminder.reset(new Reminder(
        *clock, [this]() -> const CDaybook& { return *memos; }, [this] { return delay; }, [this] { return hourMemos; },
        [this](const BreakEvent& event) {
          // The event is noted before the answer is given, so an event that the log refuses is
          // counted here as well.
          logged.push_back(event.kind);
          loggedMinutes = event.minutes;
          return logWrites;
        }));
  }
  // Takes down in the reverse order of init(): the reminder uses the clock, and the temporary home
  // goes last, after the daybook that lived in it.
  void cleanup() {
    reminder.reset();
    clock.reset();
    memos.reset();
    SetMonotonicClock(nullptr);
    // This hook is static and would outlast the test; it is taken back once the clock that was
    // built under it is gone.
    AwayWatch::SetSuspendedClock(nullptr);
    home.reset();
  }

  // The period ends while the notice is hidden, or shows the break already,
  // or shows the hour's memo alone.
  void theNoticeAtThePeriodsEnd_data() {
    QTest::addColumn<bool>("paused");
    QTest::addColumn<bool>("postponed");
    QTest::addColumn<bool>("outside");
    QTest::addColumn<bool>("held");
    QTest::addColumn<QString>("before");  // "hidden", "break" or "hour": what the notice shows
    QTest::addColumn<bool>("shows");
    QTest::addColumn<QString>("memo");
    QTest::addColumn<bool>("slides");
    QTest::addColumn<int>("events");  // what the break log got, the hold included

    // The plain case: the window slides in with the present hour's memo, and the log gets one
    // event.
    QTest::newRow("due") << false << false << false << false << "hidden" << true << "Standup" << true << 1;
    QTest::newRow("paused") << true << false << false << false << "hidden" << false << "" << false << 0;
    QTest::newRow("postponed") << false << true << false << false << "hidden" << false << "" << false << 0;
    QTest::newRow("outside the hours") << false << false << true << false << "hidden" << false << "" << false << 0;
    QTest::newRow("held") << false << false << false << true << "hidden" << false << "" << false << 1;
    // A pause, a postponement or the end of the working hours comes before a hold: with one of
    // them in force the full screen is not even logged, so these rows expect 0 events where "held"
    // alone expects 1.
    QTest::newRow("paused and held") << true << false << false << true << "hidden" << false << "" << false << 0;
    QTest::newRow("postponed and held") << false << true << false << true << "hidden" << false << "" << false << 0;
    QTest::newRow("outside and held") << false << false << true << true << "hidden" << false << "" << false << 0;
    QTest::newRow("paused outside the hours")
        << true << false << true << false << "hidden" << false << "" << false << 0;
    // A break's notice already on screen is not brought again, and the log does not count it
    // twice.
    QTest::newRow("a break's notice shows") << false << false << false << false << "break" << false << "" << false << 0;
    // The window is there already and so does not slide. The break's text takes the headline, and
    // the memo that stood there moves to the memo line with its hour before it.
    QTest::newRow("the hour's memo joins")
        << false << false << false << false << "hour" << true << "10:00 Standup" << false << 1;
    QTest::newRow("hour's memo, paused") << true << false << false << false << "hour" << false << "" << false << 0;
    QTest::newRow("hour's memo, postponed") << false << true << false << false << "hour" << false << "" << false << 0;
    QTest::newRow("hour's memo, outside") << false << false << true << false << "hour" << false << "" << false << 0;
    QTest::newRow("hour's memo, held") << false << false << false << true << "hour" << false << "" << false << 1;
  }
  void theNoticeAtThePeriodsEnd() {
    QFETCH(bool, paused);
    QFETCH(bool, postponed);
    QFETCH(bool, outside);
    QFETCH(bool, held);
    QFETCH(QString, before);
    QFETCH(bool, shows);
    QFETCH(QString, memo);
    QFETCH(bool, slides);
    QFETCH(int, events);
    bool visible = false;
    if (before == "break") {
      // The earlier notice has to come while nothing stands in its way, so the pause,
      // postponement, hours or hold of the row are set only after it.
      QVERIFY(periodEnds(false));
      visible = true;
    } else if (before == "hour") {
      const std::optional<Reminder::Notice> hour = reminder->HoursMemoNotice(at(10), false);
      QVERIFY(hour);
      QCOMPARE(hour->headline, std::optional<QString>("10:00 Standup"));
      // An hour's memo alone has no break to put off, hence no such buttons.
      QVERIFY(!hour->LaterButtons());
      visible = true;
    }
    logged.clear();
    if (paused) clock->SetPaused(true);
    if (postponed) reminder->Postpone(10);
    // The hours are in minutes from midnight: 780 to 1020 is 13:00 to 17:00, and 10:30 is minute
    // 630, so the present time lies outside.
    if (outside) hours = WorkingHours(true, 13 * 60, 17 * 60, 0x7f);
    if (held) presenting = Presenting::FullScreen;
    // Postponing logs an event of its own. Cleared here, the log holds just what the period's end
    // adds.
    logged.clear();
    const std::optional<Reminder::Notice> notice = periodEnds(visible);
    QCOMPARE(notice.has_value(), shows);
    QCOMPARE(int(logged.size()), events);
    // The clock counts as held only when the presentation is the one thing that keeps the notice
    // back.
    QCOMPARE(clock->Held(), held && !paused && !postponed && !outside);
    if (!shows) {
      if (held && events == 1) QCOMPARE(logged.front(), BreakEventKind::Held);
      return;
    }
    QCOMPARE(logged.front(), BreakEventKind::NoticeShown);
    // A break's notice: its own text and the buttons that put it off.
    QCOMPARE(notice->headline, std::optional<QString>(QString()));
    // The headline is an empty string rather than nullopt: empty calls for the break's own text,
    // while nullopt leaves the headline that shows, as theHoursMemo() has it.
    QVERIFY(notice->LaterButtons());
    QCOMPARE(notice->memo, memo);
    QCOMPARE(notice->slides, slides);
    QCOMPARE(notice->announced, "It is your break time! " + memo);
    // Clicked away, it was a break.
    reminder->NoticeDismissed();
    QCOMPARE(logged.back(), BreakEventKind::NoticeClicked);
  }

  // Once the postponement or the hold is over, the notice comes.
  void theNoticeComesAfterThePostponementAndTheHold() {
    reminder->Postpone(10);
    QVERIFY(!reminder->PeriodEndBringsTheNotice());
    // The argument says whether the notice shows. Without it a break can still be put off while
    // one is postponed or held, but not when nothing is waiting, as the last lines of this test
    // check.
    QVERIFY(reminder->CanPostpone(false));
    QCOMPARE(logged, std::vector<BreakEventKind>{BreakEventKind::Postponed});
    mono += 10 * Minute;
    QSignalSpy ended(clock.get(), &BreakClock::PostponeEnded);
    // The timer runs on real time and the clock on mono, so the test moves both: mono goes on by
    // ten minutes, and the timer, found by its object name, is started again with 0 to fire on the
    // next turn of the event loop. The spy is there first, to miss no signal.
    clock->findChild<QTimer*>("PostponeEnds")->start(0);
    QTRY_COMPARE(ended.count(), 1);
    QVERIFY(!clock->Postponed());
    QVERIFY(reminder->BreakNotice(false));
    // A screen kept on holds the break as a full-screen window does. The change is seen at the
    // very next call, with no signal in between.
    presenting = Presenting::Inhibited;
    QVERIFY(!reminder->BreakNotice(false));
    QVERIFY(reminder->CanPostpone(false));
    presenting = Presenting::No;
    QVERIFY(reminder->BreakNotice(false));
    QVERIFY(!reminder->CanPostpone(false));
    QVERIFY(reminder->CanPostpone(true));
  }

  // At the start of an hour: the hour's memo alone, or in the memo line of
  // the break's notice that shows.
  void theHoursMemo_data() {
    QTest::addColumn<bool>("wanted");
    QTest::addColumn<int>("hour");
    QTest::addColumn<QString>("before");  // "hidden", "break" or "hour"
    QTest::addColumn<bool>("shows");
    QTest::addColumn<QString>("headline");  // "-" for the one that shows
    QTest::addColumn<QString>("memo");
    QTest::newRow("alone") << true << 10 << "hidden" << true << "10:00 Standup"
                           << "";
    QTest::newRow("not wanted") << false << 10 << "hidden" << false << "-"
                                << "";
    // No memo stands at 11:00, so there is nothing to show although the memos are wanted.
    QTest::newRow("empty slot") << true << 11 << "hidden" << false << "-"
                                << "";
    // The break's headline stays and the new memo goes below it; in the next row no break shows,
    // so the 14:00 memo replaces the 10:00 one in the headline.
    QTest::newRow("with the break") << true << 14 << "break" << true << "-"
                                    << "14:00 Team meeting";
    QTest::newRow("after another hour's") << true << 14 << "hour" << true << "14:00 Team meeting"
                                          << "";
  }
  void theHoursMemo() {
    QFETCH(bool, wanted);
    QFETCH(int, hour);
    QFETCH(QString, before);
    QFETCH(bool, shows);
    QFETCH(QString, headline);
    QFETCH(QString, memo);
    hourMemos = wanted;
    bool visible = false;
    if (before == "break") visible = reminder->BreakNotice(false).has_value();
    if (before == "hour") visible = reminder->HoursMemoNotice(at(10), false).has_value();
    QCOMPARE(visible, before != "hidden");
    logged.clear();
    const std::optional<Reminder::Notice> notice = reminder->HoursMemoNotice(at(hour), visible);
    QCOMPARE(notice.has_value(), shows);
    // Checked before the early return, so it holds for the rows without a notice too: an hour's
    // memo is not logged when it comes.
    QVERIFY(logged.empty());
    if (!shows) return;
    QCOMPARE(notice->headline, headline == "-" ? std::nullopt : std::optional<QString>(headline));
    QCOMPARE(notice->memo, memo);
    // The window slides in only if it was hidden; a notice that shows changes its text where it
    // is.
    QCOMPARE(notice->slides, !visible);
    // With the break's text still on show the whole is read out, "It is your break time! 14:00
    // Team meeting"; alone, it is the headline, "10:00 Standup".
    QCOMPARE(notice->announced, headline == "-" ? "It is your break time! " + memo : headline);
    // Clicked away, an hour's memo alone is no break; one that joined a break's is.
    reminder->NoticeDismissed();
    // The reminder remembers whether a break is part of the notice on show, so a memo that joins
    // later must not make it forget the break.
    QCOMPARE(logged.size(), size_t(before == "break" ? 1 : 0));
  }

  // A screen reader hears the notice's text and its memo as one line.
  void theNoticeIsAnnouncedOnOneLine() {
    // The line break becomes a single space, since the comma before it has none of its own.
    memos->SetMemo(at(10), "Team meeting,\nroom 4");
    QCOMPARE(reminder->BreakNotice(false)->announced, QString("It is your break time! Team meeting, room 4"));
    reminder->NoticeDismissed();
    // From 15:00 on the day has no memo left, and the announcement then ends without a trailing
    // space.
    TempHome::SetFixedNow(at(15));
    QCOMPARE(reminder->BreakNotice(false)->announced, QString("It is your break time!"));
  }

  // The day's memo under the break's text: the present hour's, or the next one.
  void theMemoForTheNotice() {
    QCOMPARE(reminder->MemoForTheNotice(), QString("Standup"));
    // The slot of 11:00 is empty, so the search goes on to 14:00, and the text names that hour
    // after "Next:". At 10:30 the memo of 10:00 came without one, being the present hour's.
    TempHome::SetFixedNow(at(11, 5));
    QCOMPARE(reminder->MemoForTheNotice(), QString("Next: 14:00 Team meeting"));
    TempHome::SetFixedNow(at(15));
    QCOMPARE(reminder->MemoForTheNotice(), QString());
  }

  // A pause for a chosen time, and one until the next day's working hours.
  void thePausesAreLoggedWithTheirLength() {
    reminder->PauseFor(15);
    QVERIFY(clock->Paused());
    // 15 minutes are 900000 milliseconds; mono has not moved, so the whole pause is left.
    QCOMPARE(clock->PauseLeftMilliseconds(), 15 * Minute);
    QCOMPARE(logged, std::vector<BreakEventKind>{BreakEventKind::Paused});
    QCOMPARE(loggedMinutes, 15);
    QVERIFY(!reminder->BreakNotice(false));
    // Chosen over the pause of 15 minutes that still runs, it replaces that one's end: 540 minutes
    // from midnight is 09:00, on the next day.
    reminder->PauseUntilTomorrow(WorkingHours(true, 9 * 60, 17 * 60, 0x7f));
    QCOMPARE(logged.back(), BreakEventKind::PausedUntilTomorrow);
    QCOMPARE(clock->TimedPauseEnd(), std::optional<TDateTime>(at(9) + 1));
    // The postponement is logged in whole minutes, up to the next full hour.
    reminder->Postpone(0);
    QCOMPARE(logged.back(), BreakEventKind::Postponed);
    // From 10:30 to 11:00.
    QCOMPARE(loggedMinutes, 30);
  }

  // The pause menus' marks after the user's choices, on Tuesday 15 December
  // at 10:30: Pause Break's check, the length checked under "Pause for"
  // (-1 none, 0 Until Tomorrow) and the line with the pause's end.
  void thePauseMarks_data() {
    // The choices are made one after the other, and the marks are read only after the last.
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<bool>("paused");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("until");
    QTest::newRow("nothing") << QStringList{} << false << -1 << "";
    QTest::newRow("30 minutes") << QStringList{"30"} << true << 30 << "Paused until 11:00";
    QTest::newRow("1 hour") << QStringList{"60"} << true << 60 << "Paused until 11:30";
    QTest::newRow("2 hours") << QStringList{"120"} << true << 120 << "Paused until 12:30";
    // Working hours left at their default give no start for the next day, so the pause ends at
    // midnight; the next row has hours from 07:00 and ends then.
    QTest::newRow("until midnight") << QStringList{"tomorrow"} << true << 0 << "Paused until Wed 00:00";
    QTest::newRow("until tomorrow's working hours")
        << QStringList{"tomorrow at 7"} << true << 0 << "Paused until Wed 07:00";
    QTest::newRow("Pause Break") << QStringList{"break"} << true << -1 << "";
    QTest::newRow("Pause Break switched off") << QStringList{"break", "break"} << false << -1 << "";
    // Pause Break over a timed pause ends it and does not turn it into one without an end.
    QTest::newRow("2 hours, then Pause Break over it") << QStringList{"120", "break"} << false << -1 << "";
    QTest::newRow("Pause Break, then 30 minutes") << QStringList{"break", "30"} << true << 30 << "Paused until 11:00";
    QTest::newRow("30 minutes, then 2 hours") << QStringList{"30", "120"} << true << 120 << "Paused until 12:30";
    QTest::newRow("30 minutes, run out") << QStringList{"30", "later"} << false << -1 << "";
    // The end is known, but no length was chosen in this run, so the menu checks none while the
    // line still names the time.
    QTest::newRow("taken up from the last run") << QStringList{"taken up"} << true << -1 << "Paused until 12:00";
  }
  void thePauseMarks() {
    QFETCH(QStringList, chosen);
    QFETCH(bool, paused);
    QFETCH(int, length);
    QFETCH(QString, until);
    for (const QString& choice : chosen) {
      if (choice == "break")
        reminder->TogglePause();
      else if (choice == "tomorrow")
        reminder->PauseUntilTomorrow(WorkingHours());
      else if (choice == "tomorrow at 7")
        reminder->PauseUntilTomorrow(WorkingHours(true, 7 * 60, 17 * 60, 0x7f));
      else if (choice == "taken up")
        clock->PauseUntil(at(12));
      else if (choice == "later") {
        // One minute more than the pause of 30, so that it is over by the clock when the timer,
        // started by hand, fires. Waiting for the signal makes sure that the marks are read after
        // the pause has ended.
        mono += 31 * Minute;
        QSignalSpy changed(clock.get(), &BreakClock::PauseChanged);
        clock->findChild<QTimer*>("PauseEnds")->start(0);
        QTRY_COMPARE(changed.count(), 1);
      } else
        reminder->PauseFor(choice.toInt());
    }
    const Reminder::PauseMarks marks = reminder->PauseMarksNow(false);
    QCOMPARE(marks.paused, paused);
    QCOMPARE(marks.chosen, length);
    QCOMPARE(marks.until, until);
    // Nothing is postponed or held in these rows, so the mark follows the argument alone, as
    // CanPostpone() does.
    QVERIFY(!marks.postponing);
    QVERIFY(reminder->PauseMarksNow(true).postponing);
  }

  // A pause ending on another day names the day, one more than a week ahead
  // its date.
  void thePausesEndNamesItsDay() {
    // Monday the 21st is six days ahead and its name is enough. Wednesday the 23rd is eight days
    // ahead, and "Wed" would be taken for tomorrow, the 16th.
    clock->PauseUntil(EncodeDate(2026, 12, 21) + EncodeTime(7, 0, 0, 0));
    QCOMPARE(reminder->PauseMarksNow(false).until, QString("Paused until Mon 07:00"));
    clock->PauseUntil(EncodeDate(2026, 12, 23) + EncodeTime(7, 0, 0, 0));
    // The date is built with the same locale call, so the test holds whatever the machine's
    // language is.
    QCOMPARE(reminder->PauseMarksNow(false).until,
             "Paused until " + QLocale().toString(QDate(2026, 12, 23), QLocale::ShortFormat) + " 07:00");
  }

  // A failing break log is told once; the events go on to it all the same.
  void aFailingLogIsToldOnce() {
    QSignalSpy told(reminder.get(), &Reminder::LogNotWritable);
    logWrites = false;
    // Two events, both refused: the signal comes for the first alone, while the callback gets
    // both.
    reminder->Postpone(5);
    reminder->Postpone(0);
    QCOMPARE(told.count(), 1);
    QCOMPARE(logged.size(), size_t(2));
  }

  // The status panel, the tray icon's tooltip and the screen reader's words.
  void theStatus_data() {
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QString>("tooltip");
    QTest::addColumn<QString>("accessible");
    QTest::newRow("running") << "running"
                             << "00:20:00"
                             << "Respito: next break in 00:20:00"
                             << "Next break in 20 minutes";
    // 28 and a half of the 30 minutes have gone. The panel counts the seconds, but the spoken text
    // has whole minutes rounded down: 00:01:30 is "1 minute", and the next row's 00:00:30 is "less
    // than a minute".
    QTest::newRow("a minute") << "minute"
                              << "00:01:30"
                              << "Respito: next break in 00:01:30"
                              << "Next break in 1 minute";
    QTest::newRow("seconds") << "seconds"
                             << "00:00:30"
                             << "Respito: next break in 00:00:30"
                             << "Next break in less than a minute";
    QTest::newRow("paused") << "paused"
                            << "00:20:00(Pausing)"
                            << "Respito: breaks paused"
                            << "Breaks paused";
    QTest::newRow("an hour's pause") << "hour"
                                     << "Paused for 01:00:00"
                                     << "Respito: breaks paused for 01:00:00"
                                     << "Breaks paused for 60 more minutes";
    QTest::newRow("outside") << "outside"
                             << "Outside working hours"
                             << "Respito: outside working hours"
                             << "Outside working hours";
    QTest::newRow("full screen") << "fullscreen"
                                 << "Break held: full screen"
                                 << "Respito: break held while a window is full screen"
                                 << "Break held: full screen";
    QTest::newRow("kept on") << "inhibited"
                             << "Break held: screen kept on"
                             << "Respito: break held while the screen is kept on"
                             << "Break held: screen kept on";
    QTest::newRow("postponed") << "postponed"
                               << "Break postponed: 00:10:00"
                               << "Respito: break postponed for 00:10:00"
                               << "Break postponed for 10 more minutes";
    // The pause wins over the postponement in all three texts, which are the same as in the row
    // "paused".
    QTest::newRow("postponed, paused") << "postponedpaused"
                                       << "00:20:00(Pausing)"
                                       << "Respito: breaks paused"
                                       << "Breaks paused";
    // Without an interval there is no break to count down to; the panel shows the ten minutes that
    // have run.
    QTest::newRow("interval 0") << "zero"
                                << "00:10:00"
                                << "Respito: no breaks, the interval is 0"
                                << "No breaks, the interval is 0";
  }
  void theStatus() {
    QFETCH(QString, state);
    QFETCH(QString, panel);
    QFETCH(QString, tooltip);
    QFETCH(QString, accessible);
    // Every row starts ten minutes into the period, which leaves 20 of the 30. The two steps below
    // add to that: 10 + 18.5 leaves a minute and a half, 10 + 19.5 leaves 30 seconds.
    mono += 10 * Minute;
    if (state == "minute") mono += 18 * Minute + 30000;
    if (state == "seconds") mono += 19 * Minute + 30000;
    if (state == "paused") clock->SetPaused(true);
    if (state == "hour") clock->PauseForAnHour();
    if (state == "outside") hours = WorkingHours(true, 13 * 60, 17 * 60, 0x7f);
    if (state == "fullscreen" || state == "inhibited") {
      presenting = state == "fullscreen" ? Presenting::FullScreen : Presenting::Inhibited;
      // The call is part of the set-up as well as a check: the fake watch sends no signal, so the
      // clock has to be asked, as at a period's end, before the status can tell of a hold.
      QVERIFY(clock->HoldsTheNotice());
    }
    // Matches "postponedpaused" too, which is then paused on the next line. BreakClock takes
    // milliseconds here, where Reminder::Postpone() takes minutes.
    if (state.startsWith("postponed")) clock->Postpone(10 * Minute);
    if (state == "postponedpaused") clock->SetPaused(true);
    if (state == "zero") delay = 0;
    const Reminder::Status status = reminder->StatusNow();
    QCOMPARE(status.panel, panel);
    QCOMPARE(status.tooltip, tooltip);
    QCOMPARE(status.accessible, accessible);
  }
};

// A QCoreApplication without a display is enough, as no window is made; its event loop is what the
// timers and the QTRY macros need.
QTEST_GUILESS_MAIN(ReminderTest)
#include "ReminderTest.moc"
