// What the system tells of the machine's sleep and of the session's lock,
// each platform in its own way.
#pragma once

#include <QtGlobal>

class QObject;

// The time the machine has slept since it started, in milliseconds.
qint64 SystemSleptMilliseconds();
// Connects the system's news of sleep and lock to the receiver's slots
// PrepareForSleep(bool), Lock(), Unlock() and
// SessionPropertiesChanged(QString, QVariantMap, QStringList). False where
// the system tells nothing, so that sleep must be looked for.
bool WatchSleepAndLock(QObject* receiver);
