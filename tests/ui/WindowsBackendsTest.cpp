// The Windows back-ends of the desktop layer, under Wine: the one-copy guard
// over its lock and named pipe, the idle time, and the power and session
// messages as Windows delivers them to the program's windows.
#include <QAbstractEventDispatcher>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// Before the system's header, whose macros bear the same names.
#include "platform/Application.h"

#include <windows.h>
#include <wtsapi32.h>

#include "desktop/IdleSource.h"
#include "desktop/SingleInstance.h"
#include "desktop/SleepAndLock.h"

namespace {

// Hands a message to the native event filters as Qt's window procedure does.
void deliver(UINT message, WPARAM wParam) {
  MSG msg{};
  msg.message = message;
  msg.wParam = wParam;
  qintptr result = 0;
  QAbstractEventDispatcher::instance()->filterNativeEvent("windows_generic_MSG", &msg, &result);
}

}  // namespace

class WindowsBackendsTest : public QObject {
  Q_OBJECT
 private slots:
  void aSecondCopyFindsTheFirstAndRaisesIt() {
    QTemporaryDir folder(QDir::tempPath() + "/respito-Ünï-XXXXXX");
    QVERIFY(folder.isValid());
    const AnsiString data = QDir::toNativeSeparators(folder.path()).toStdString() + "\\";
    SingleInstance first(RecordFileIn(data));
    QVERIFY2(first.Error().empty(), first.Error().c_str());
    QVERIFY(first.IsFirst());
    QVERIFY(first.IsListening());
    QVERIFY(QFileInfo::exists(folder.path() + "/.respito.lock"));
    QSignalSpy raised(&first, &SingleInstance::Activate);
    SingleInstance second(RecordFileIn(data));
    QVERIFY(!second.IsFirst());
    QCOMPARE(second.SocketName(), first.SocketName());
    QVERIFY(second.ActivateFirst());
    QVERIFY(raised.wait(5000));
  }

  void theLockIsLetGoWhenTheCopyEnds() {
    QTemporaryDir folder;
    const AnsiString data = QDir::toNativeSeparators(folder.path()).toStdString() + "\\";
    { SingleInstance first(RecordFileIn(data)); QVERIFY(first.IsFirst()); }
    SingleInstance next(RecordFileIn(data));
    QVERIFY(next.IsFirst());
  }

  void theIdleTimeComesFromTheLastInput() {
    const std::unique_ptr<IdleSource> source = MakeIdleSource();
    QCOMPARE(source->Name(), QString("GetLastInputInfo"));
    const qint64 idle = source->IdleMilliseconds();
    QVERIFY2(idle >= 0, qPrintable(QString::number(idle)));
  }

  void suspendResumeLockAndUnlockAreToldOnceEach() {
    SleepAndLock system;
    QVERIFY(system.Listening());
    QSignalSpy sleep(&system, &SleepAndLock::PrepareForSleep);
    QSignalSpy locked(&system, &SleepAndLock::Locked);
    QSignalSpy unlocked(&system, &SleepAndLock::Unlocked);
    // Two windows get the broadcast; a wake sends both resume messages.
    for (WPARAM event : {PBT_APMSUSPEND, PBT_APMSUSPEND, PBT_APMRESUMESUSPEND, PBT_APMRESUMEAUTOMATIC})
      deliver(WM_POWERBROADCAST, event);
    QCOMPARE(sleep.count(), 2);
    QCOMPARE(sleep.at(0).at(0).toBool(), true);
    QCOMPARE(sleep.at(1).at(0).toBool(), false);
    for (WPARAM event : {WTS_SESSION_LOCK, WTS_SESSION_LOCK, WTS_SESSION_UNLOCK})
      deliver(WM_WTSSESSION_CHANGE, event);
    QCOMPARE(locked.count(), 1);
    QCOMPARE(unlocked.count(), 1);
    QVERIFY(SleepAndLock::SleptMilliseconds() >= 0);
  }
};

QTEST_MAIN(WindowsBackendsTest)
#include "WindowsBackendsTest.moc"
