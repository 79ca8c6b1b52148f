#include "desktop/SleepAndLock.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QWindow>

#include <windows.h>
#include <wtsapi32.h>

namespace {

// Windows tells every top-level window of a suspend and a resume
// (WM_POWERBROADCAST), and the windows that asked of the session's lock
// (WM_WTSSESSION_CHANGE). A hidden window of Qt's own receives them, and
// Qt hands its messages to the application's native event filters.
class SystemMessages : public QObject, public QAbstractNativeEventFilter {
 public:
  explicit SystemMessages(SleepAndLock* owner) : QObject(owner), owner_(owner) {
    window_.setFlags(Qt::Tool | Qt::FramelessWindowHint);
    window_.create();
    hwnd_ = reinterpret_cast<HWND>(window_.winId());
    // The offscreen platform of the tests has no real window to register.
    if (::IsWindow(hwnd_)) registered_ = ::WTSRegisterSessionNotification(hwnd_, NOTIFY_FOR_THIS_SESSION) != 0;
    QCoreApplication::instance()->installNativeEventFilter(this);
  }
  ~SystemMessages() override {
    QCoreApplication::instance()->removeNativeEventFilter(this);
    if (registered_) ::WTSUnRegisterSessionNotification(hwnd_);
  }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "windows_generic_MSG") return false;
    const MSG* msg = static_cast<const MSG*>(message);
    // Every top-level window of the program gets the broadcast, and a wake
    // brings two resume messages: each change is told once.
    switch (msg->message) {
      case WM_POWERBROADCAST:
        if (msg->wParam == PBT_APMSUSPEND && !asleep_) {
          asleep_ = true;
          emit owner_->PrepareForSleep(true);
        } else if ((msg->wParam == PBT_APMRESUMEAUTOMATIC || msg->wParam == PBT_APMRESUMESUSPEND) && asleep_) {
          asleep_ = false;
          emit owner_->PrepareForSleep(false);
        }
        break;
      case WM_WTSSESSION_CHANGE:
        if (msg->wParam == WTS_SESSION_LOCK && !locked_) {
          locked_ = true;
          emit owner_->Locked();
        } else if (msg->wParam == WTS_SESSION_UNLOCK && locked_) {
          locked_ = false;
          emit owner_->Unlocked();
        }
        break;
      default: break;
    }
    return false;
  }

 private:
  SleepAndLock* owner_;
  QWindow window_;
  HWND hwnd_ = nullptr;
  bool registered_ = false;
  bool asleep_ = false;
  bool locked_ = false;
};

}  // namespace

SleepAndLock::SleepAndLock(QObject* parent) : QObject(parent) {
  // The system always tells of a suspend, so no sleep must be looked for.
  new SystemMessages(this);
  listening_ = true;
}

// Only for the D-Bus back-end's signal; Windows tells of the lock by its messages.
void SleepAndLock::SessionPropertiesChanged(const QString&, const QVariantMap&, const QStringList&) {}

// The tick count goes on while the machine sleeps, the unbiased interrupt
// time does not.
qint64 SleepAndLock::SleptMilliseconds() {
  ULONGLONG awake = 0;
  if (!::QueryUnbiasedInterruptTime(&awake)) return 0;
  return static_cast<qint64>(::GetTickCount64()) - static_cast<qint64>(awake / 10000);
}
