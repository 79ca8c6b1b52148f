#include "desktop/Session.h"

#include <QTimer>
#include <algorithm>
#include <cmath>
#include <optional>

#include "desktop/AwayWatch.h"
#include "desktop/BreakClock.h"
#include "desktop/DaySheet.h"
#include "desktop/HourWatch.h"
#include "desktop/IdleSource.h"
#include "desktop/PresentationWatch.h"
#include "desktop/RecordFileWatch.h"
#include "desktop/Reminder.h"
#include "desktop/SingleInstance.h"
#include "desktop/SleepAndLock.h"
#include "desktop/sync/Subscriptions.h"
#include "desktop/sync/SyncSettings.h"
#include "desktop/sync/CalendarSync.h"
#include "platform/AnsiText.h"
#include "platform/Application.h"
#include "platform/MonotonicClock.h"
#include "settings/Csetting.h"
#include "store/BreakLog.h"
#include "store/Cdaybook.h"

namespace {
Session* current = nullptr;
}

Session::Session(QObject* parent, const TakeOverQuestion& takeOver, Services services)
    : QObject(parent), services_(std::move(services)), setting_(new CSetting) {
  if (takeOver) {
    const std::optional<OlderRecordFile> older = FindOlderRecordFile(
        OlderRecordFileCandidates(setting_->StoredDaybookFile, setting_->StoredCurDIR), setting_->DaybookFile);
    // Either answer leaves a record file of the own, so it is asked once.
    if (older && takeOver(*older)) TakeOverRecordFile(*older, setting_->DaybookFile);
  }
  memos_.reset(new CDaybook);
  sheet_ = new DaySheet(*memos_, [this](TDateTime key, const AnsiString& text) { SaveMemo(key, text); }, this);
  const CSetting* setting = setting_.get();
  std::function<int64_t()> monotonic = services_.MonotonicClock;
  if (!monotonic) monotonic = MonotonicMilliseconds;
  clock_ = new BreakClock([setting] { return setting->Delay; },
                          [setting] { return std::max(0, setting->IdleReset); }, services_.MakeIdleSource(nullptr),
                          std::move(monotonic), services_.MakeSleepAndLock(nullptr), services_.SuspendedClock, this);
  clock_->SetWorkingHours([setting] { return setting->Hours(); });
  clock_->SetPresentationWatch(services_.MakePresentationWatch(nullptr),
                               [setting] { return setting->HoldBreaks == 1; });
  reminder_ = new Reminder(
      *clock_, [this]() -> const CDaybook& { return *memos_; }, [setting] { return setting->Delay; },
      [setting] { return setting->HourMemos == 1; }, [this](const BreakEvent& event) { return LogBreak(event); },
      this);
  const AwayWatch* away = &clock_->Away();
  connect(away, &AwayWatch::CameBack, this, [this, away] {
    LogBreak(BreakEventNow(BreakEventKind::Away, static_cast<int>(away->LastAbsenceMilliseconds() / 60000)));
  });
  takeUpThePause();
  connect(clock_, &BreakClock::PauseChanged, this, &Session::storeThePause);
  recordWatch_ = new RecordFileWatch(*memos_, this);
  hourWatch_ = new HourWatch(this);
  // The countdown's ticks and polls go on after a suspend or a change of the
  // clock, when the hour's timer may be far off the wall clock.
  connect(clock_, &BreakClock::TimeLeftChanged, hourWatch_, &HourWatch::Look);
  subscriptions_ = new Subscriptions(EventMapping(QTimeZone::systemTimeZone(), setting_->DaybookFile),
                                     Subscriptions::DefaultCacheFile(), this);
  // The copies kept show from the start, before any fetch, and offline.
  subscriptions_->SetAddresses(SyncSettings::Load().subscriptions);
  sheet_->AddPeerSource([this](const QDate& day) { return subscriptions_->PeerEventsOn(day); });
  connect(subscriptions_, &Subscriptions::Changed, sheet_, &DaySheet::TellPeerEventsChanged);
  sync_ = new CalendarSync(*sheet_, SingleInstance::RealRecordFile(setting_->DaybookFile), SyncSchedule::Intervals(),
                           this);
  // The calendar's events that are no memos show beside them, as the last
  // sync brought them.
  sheet_->AddPeerSource([this](const QDate& day) {
    const SyncEngine* engine = sync_->Engine();
    return engine != nullptr ? engine->PeerEventsOn(day) : std::vector<PeerEvent>{};
  });
  connect(sync_, &CalendarSync::Finished, sheet_, &DaySheet::TellPeerEventsChanged);
  current = this;
}

Session::~Session() {
  // They ask the settings and the store until they go.
  delete sync_;
  delete recordWatch_;
  delete reminder_;
  delete clock_;
  if (current == this) current = nullptr;
}

namespace {
// The longest timed pause, Until Tomorrow before a week without working
// days, is shorter: an end further ahead is a clock set back or a hand's.
constexpr double LongestPauseDays = 9;
}  // namespace

void Session::takeUpThePause() {
  const TDateTime end = setting_->PauseUntil;
  if (end <= 0) return;
  const TDateTime now = Now();
  if (end > now && end - now < LongestPauseDays) {
    clock_->PauseUntil(end);
    return;
  }
  setting_->PauseUntil = 0;
  try {
    setting_->SavePauseUntil();
  } catch (const Exception&) {
    // An ended pause is not taken up, stored or not.
  }
}

void Session::storeThePause() {
  const std::optional<TDateTime> end = clock_->TimedPauseEnd();
  const TDateTime stored = end ? *end : 0;
  // Whole seconds are stored: the same end is not written again.
  if (std::llround(stored * 86400) == std::llround(setting_->PauseUntil * 86400)) return;
  setting_->PauseUntil = stored;
  try {
    setting_->SavePauseUntil();
  } catch (const Exception& error) {
    emit PauseNotStored(QString::fromStdString(error.what()));
  }
}

void Session::FollowSubscriptions() {
  const SyncSettings settings = SyncSettings::Load();
  subscriptions_->SetAddresses(settings.subscriptions);
  subscriptions_->SetPins(settings.pinnedCertificates);
  subscriptions_->Start();
  sheet_->TellPeerEventsChanged();
}

Session& CurrentSession() { return *current; }

void SaveMemoIn(CDaybook& memos, TDateTime key, const AnsiString& text) {
  if (!text.empty())
    memos.SetMemo(StrToDateTime(memos.KeyText(key), memos.KeyFormat()), text);
  else
    memos.DeleteMemo(key);
  memos.SaveToDisk();
}

void Session::SaveMemo(TDateTime key, const AnsiString& text) {
  SaveMemoIn(*memos_, key, text);
  // The sync's own commits bring the server's memos; they go nowhere.
  sync_->Saved();
  // After the save, not within it: a box must not hold up a memo handed
  // over from the command line, whose sender waits for the answer.
  for (const AnsiString& note : memos_->TakeNotes())
    QTimer::singleShot(0, this, [note] { ApplicationMessageBox(note, ApplicationTitle, MB_OK | MB_ICONINFORMATION); });
}

bool Session::LogBreak(const BreakEvent& event) noexcept {
  try {
    BreakLog(BreakLogFileName(setting_->DaybookFile)).Append(event);
    return true;
  } catch (...) {
    return false;
  }
}
