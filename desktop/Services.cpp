/*
 * Keeps the services in use in one owning slot, filled with the platform's at the first ask. A
 * ScopedServices swaps its own set in and later puts the earlier one back, so nested scopes must
 * end in reverse order.
 */
#include "desktop/Services.h"

#include "desktop/IdleSource.h"
#include "desktop/PresentationWatch.h"
#include "desktop/SleepAndLock.h"
#include "desktop/StartEntry.h"
#include "desktop/WebBrowser.h"

namespace {

std::unique_ptr<Services>& installed() {
  static std::unique_ptr<Services> services;
  return services;
}

// Starts from the hooks in force, so an empty clock leaves the present one running.
RunTimeHooks withTheClocksOf(const Services& services) {
  RunTimeHooks hooks = InstalledHooks();
  if (services.WallClock) hooks.Clock = services.WallClock;
  if (services.MonotonicClock) hooks.MonotonicClock = services.MonotonicClock;
  if (services.SuspendedClock) hooks.SuspendedClock = services.SuspendedClock;
  return hooks;
}

}  // namespace

// Leaves the clocks and AnswerMessageBox empty.
Services ServicesOfTheBackends(std::shared_ptr<const StartEntry> startAtLogin) {
  Services services;
  services.MakeIdleSource = [](QObject* parent) { return ::MakeIdleSource(parent); };
  services.MakeSleepAndLock = [](QObject* parent) { return std::make_unique<SleepAndLock>(parent); };
  services.MakePresentationWatch = [](QObject* parent) { return ::MakePresentationWatch(parent); };
  services.MakeGuard = [](const AnsiString& recordFile, SingleInstance::Role role) {
    return std::make_unique<SingleInstance>(recordFile, role);
  };
  services.StartAtLogin = std::move(startAtLogin);
  services.OpenWebPage = OpenInWebBrowser;
  return services;
}

const Services& InstalledServices() {
  if (!installed()) installed() = std::make_unique<Services>(PlatformServices());
  return *installed();
}

// hooks_ is declared first, so the clocks are copied before the body moves services away.
ScopedServices::ScopedServices(Services services)
    : hooks_(withTheClocksOf(services)), before_(std::move(installed())) {
  installed() = std::make_unique<Services>(std::move(services));
}

// A null before_, from a scope opened before any ask, empties the slot again; the next
// InstalledServices refills it.
ScopedServices::~ScopedServices() { installed() = std::move(before_); }

Services& ScopedServices::Installed() { return *installed(); }
