/*
 * Keeps one process-wide set of hooks, built on first use; nested scopes must end in reverse
 * order.
 */
#include "platform/RunTimeHooks.h"

#include <utility>

RunTimeHooks& InstalledHooks() {
  static RunTimeHooks hooks;
  return hooks;
}

ScopedRunTimeHooks::ScopedRunTimeHooks(RunTimeHooks hooks) : before_(std::exchange(InstalledHooks(), std::move(hooks))) {}

ScopedRunTimeHooks::~ScopedRunTimeHooks() { InstalledHooks() = std::move(before_); }
