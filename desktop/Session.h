// The program's state, made once at start: the settings, the memo store and
// its record file's watch, the day sheet with the last commit that Ctrl+Z can
// take back, the countdown to the next break and the reminder that follows
// it. The forms show and change it through here.
#pragma once

#include <QObject>
#include <functional>
#include <memory>

#include "desktop/OlderRecordFile.h"
#include "desktop/Services.h"
#include "platform/DateTime.h"

class BreakClock;
class CalendarSync;
class CDaybook;
class CSetting;
class DaySheet;
class HourWatch;
struct BreakEvent;
class RecordFileWatch;
class Reminder;
class Subscriptions;

class Session : public QObject {
  Q_OBJECT
 public:
  // Whether the older program's record file is to become the own one.
  using TakeOverQuestion = std::function<bool(const OlderRecordFile&)>;
  // Loads the settings, then reads the record file; their errors leave the
  // constructor. Where there is no record file yet and the older program
  // left one with memos, the question decides whether it is copied first.
  // The countdown starts. services: what the system gives, the
  // platform's unless a test installs others.
  explicit Session(QObject* parent = nullptr, const TakeOverQuestion& takeOver = nullptr,
                   Services services = InstalledServices());
  ~Session() override;

  CSetting& Settings() { return *setting_; }
  const Services& System() const { return services_; }
  CDaybook& Memos() { return *memos_; }
  BreakClock& Clock() { return *clock_; }
  RecordFileWatch& RecordWatch() { return *recordWatch_; }
  // Tells when each hour of the wall clock begins.
  HourWatch& HourWatcher() { return *hourWatch_; }
  // The day sheet's state and its commits.
  DaySheet& Sheet() { return *sheet_; }
  // When the notice shows, what it, the countdown and the pause menus say.
  Reminder& Notices() { return *reminder_; }
  // The calendars subscribed to, whose events the day sheet shows.
  Subscriptions& Subscribed() { return *subscriptions_; }
  // Takes the subscriptions of the sync's settings anew and fetches them
  // now, then hourly.
  void FollowSubscriptions();
  // The calendar sync; it waits while sync is not set up.
  CalendarSync& Sync() { return *sync_; }

  // The one save of a memo: set under the key, or deleted for an empty
  // text, and the record file written.
  void SaveMemo(TDateTime key, const AnsiString& text);

  // Appends the event to the break log beside the record file. A log that
  // cannot be written must never stand in the way of a break: false then.
  bool LogBreak(const BreakEvent& event) noexcept;

 signals:
  // The end of a timed pause could not be stored for the next start; the
  // pause goes on all the same. The store's own words.
  void PauseNotStored(const QString& why);

 private:
  Services services_;
  std::unique_ptr<CSetting> setting_;
  std::unique_ptr<CDaybook> memos_;
  BreakClock* clock_;
  RecordFileWatch* recordWatch_;
  HourWatch* hourWatch_;
  DaySheet* sheet_;
  Reminder* reminder_;
  Subscriptions* subscriptions_;
  CalendarSync* sync_;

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
