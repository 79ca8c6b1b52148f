#include "desktop/SleepAndLock.h"

// Nothing tells of sleep or of a locked screen: the away watch does without.
SleepAndLock::SleepAndLock(QObject* parent) : QObject(parent) {}

void SleepAndLock::SessionPropertiesChanged(const QString&, const QVariantMap&, const QStringList&) {}

qint64 SleepAndLock::SleptMilliseconds() { return 0; }
