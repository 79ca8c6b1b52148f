// What the program asks of the system it runs on, made once per platform:
// the clocks, the desktop's watches, the one-copy guard, the start entry at
// login, the browser and the message boxes. The Session takes one; a test
// fills one with fakes instead.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "desktop/SingleInstance.h"
#include "platform/DateTime.h"
#include "platform/RunTimeHooks.h"

class IdleSource;
class PresentationWatch;
class SleepAndLock;
class StartEntry;

struct Services {
  // The clocks; an empty one is the one in force, at first the system's.
  // WallClock: the local time; MonotonicClock: milliseconds that only move
  // forward and stand still in a sleep; SuspendedClock: the milliseconds
  // slept since boot. A Session counts down and watches absences on the
  // last two; the core, and so Now(), follows them once they are installed
  // (ScopedServices).
  std::function<TDateTime()> WallClock;
  std::function<int64_t()> MonotonicClock;
  std::function<qint64()> SuspendedClock;

  // The desktop's watches, each made for its owner.
  std::function<std::unique_ptr<IdleSource>(QObject* parent)> MakeIdleSource;
  std::function<std::unique_ptr<SleepAndLock>(QObject* parent)> MakeSleepAndLock;
  std::function<std::unique_ptr<PresentationWatch>(QObject* parent)> MakePresentationWatch;

  // The one-copy guard of a record file.
  std::function<std::unique_ptr<SingleInstance>(const AnsiString& recordFile, SingleInstance::Role role)> MakeGuard;

  std::shared_ptr<const StartEntry> StartAtLogin;

  // Opens the address in the user's browser; noBrowser is called, perhaps
  // later, when none came up.
  std::function<void(const QString& address, std::function<void()> noBrowser)> OpenWebPage;

  // Answers a message box instead of the user: the text, the caption and
  // the MB_ flags in, the button out. Empty: the box is shown.
  std::function<int(const QString& text, const QString& caption, int flags)> AnswerMessageBox;
};

// The services of the platform the program was built for.
Services PlatformServices();

// The parts that every platform makes the same way from its back-ends.
Services ServicesOfTheBackends(std::shared_ptr<const StartEntry> startAtLogin);

// The services in use: the platform's, until a test installs its own.
const Services& InstalledServices();

// Puts services in use for as long as it lives, then those before again.
// Their clocks are put in force in the run time's hooks, for the core too.
class ScopedServices {
 public:
  explicit ScopedServices(Services services);
  ~ScopedServices();
  // The services in use, to change within the scope: a test that wants the
  // real boxes empties AnswerMessageBox. The clocks are the hooks'.
  Services& Installed();
  ScopedServices(const ScopedServices&) = delete;
  ScopedServices& operator=(const ScopedServices&) = delete;

 private:
  ScopedRunTimeHooks hooks_;
  std::unique_ptr<Services> before_;
};
