/*
 * Finds out how long the user has been away, through whichever service the session offers.
 * MakeIdleSource tries the candidates in turn; each Open returns null when its service is missing,
 * and the next one is tried. The sources work in two ways: X11 and D-Bus are polled through
 * IdleMilliseconds, where -1 means no answer, while Wayland gives no count and instead emits Idled
 * and Resumed around the threshold set with SetThreshold.
 */
#include "desktop/IdleSource.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QSocketNotifier>
#include <cstring>
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>
#include <wayland-client.h>

#include "ext-idle-notify-v1-client-protocol.h"

namespace {

// The X11 screen saver extension's idle counter. Under XWayland it sees only
// the input of X clients, so it serves X11 sessions alone.
class X11Idle : public IdleSource {
 public:
  static std::unique_ptr<IdleSource> Open(QObject* parent) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return nullptr;
    int event = 0, error = 0;
    // The info stays null both when the server lacks the extension and when the allocation fails,
    // so one exit closes the display for both.
    XScreenSaverInfo* info = XScreenSaverQueryExtension(display, &event, &error) ? XScreenSaverAllocInfo() : nullptr;
    if (info == nullptr) {
      XCloseDisplay(display);
      return nullptr;
    }
    return std::unique_ptr<IdleSource>(new X11Idle(display, info, parent));
  }
  ~X11Idle() override {
    XFree(info_);
    XCloseDisplay(display_);
  }
  QString Name() const override { return "X11 screen saver extension"; }
  qint64 IdleMilliseconds() override {
    // The query fills info_ anew each time, so one allocation serves the object's whole life.
    if (!XScreenSaverQueryInfo(display_, DefaultRootWindow(display_), info_)) return -1;
    return static_cast<qint64>(info_->idle);
  }

 private:
  X11Idle(Display* display, XScreenSaverInfo* info, QObject* parent) : IdleSource(parent), display_(display), info_(info) {}
  Display* display_;
  XScreenSaverInfo* info_;
};

// A session service asked over D-Bus: GNOME's idle monitor, or the
// freedesktop screen saver service of KDE and others.
class DBusIdle : public IdleSource {
 public:
  DBusIdle(const QString& name, const QString& service, const QString& path, const QString& interface,
           const QString& method, QObject* parent)
      : IdleSource(parent), name_(name), service_(service), path_(path), interface_(interface), method_(method) {}
  static std::unique_ptr<IdleSource> Open(const QString& name, const QString& service, const QString& path,
                                          const QString& interface, const QString& method, QObject* parent) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()->isServiceRegistered(service)) return nullptr;
    std::unique_ptr<IdleSource> source(new DBusIdle(name, service, path, interface, method, parent));
    // A service can own the name and still not answer this method, so one trial question decides
    // whether the source is usable.
    if (source->IdleMilliseconds() < 0) return nullptr;
    return source;
  }
  QString Name() const override { return name_; }
  qint64 IdleMilliseconds() override {
    // The call blocks the calling thread, for one second at most; a timeout comes back as an error
    // message and so as -1.
    const QDBusMessage reply = QDBusConnection::sessionBus().call(
        QDBusMessage::createMethodCall(service_, path_, interface_, method_), QDBus::Block, 1000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return -1;
    bool ok = false;
    // The services answer with unsigned integers of different widths; toLongLong takes either, and
    // ok turns false for anything that is no number.
    const qint64 idle = reply.arguments().first().toLongLong(&ok);
    return ok ? idle : -1;
  }

 private:
  QString name_, service_, path_, interface_, method_;
};

// ext-idle-notify-v1, over a Wayland connection of its own, so that it tells
// the truth even while Qt runs on XWayland.
class WaylandIdle : public IdleSource {
 public:
  static std::unique_ptr<IdleSource> Open(QObject* parent) {
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) return nullptr;
    std::unique_ptr<WaylandIdle> source(new WaylandIdle(display, parent));
    // The destructor then frees whatever bind had got so far, which is why it tests each pointer.
    if (!source->bind()) return nullptr;
    return source;
  }
  ~WaylandIdle() override {
    // The notifier goes first, since it watches the descriptor that the disconnect closes; the
    // protocol objects must also go before their connection.
    delete reader_;
    if (notification_ != nullptr) ext_idle_notification_v1_destroy(notification_);
    if (notifier_ != nullptr) ext_idle_notifier_v1_destroy(notifier_);
    if (seat_ != nullptr) wl_seat_destroy(seat_);
    if (registry_ != nullptr) wl_registry_destroy(registry_);
    wl_display_disconnect(display_);
  }
  QString Name() const override { return "Wayland ext-idle-notify-v1"; }
  qint64 IdleMilliseconds() override { return -1; }
  // A notification's timeout is fixed when it is made, so a new threshold means a new object. With
  // 300000, Idled comes after five minutes without input and Resumed at the next input; zero or
  // less leaves no notification.
  void SetThreshold(qint64 milliseconds) override {
    if (notification_ != nullptr) ext_idle_notification_v1_destroy(notification_);
    notification_ = nullptr;
    if (milliseconds > 0) {
      notification_ = ext_idle_notifier_v1_get_idle_notification(notifier_, static_cast<uint32_t>(milliseconds), seat_);
      // Static because libwayland keeps the pointer, not a copy: the listener must outlive the
      // notification.
      static const ext_idle_notification_v1_listener listener = {
          [](void* data, ext_idle_notification_v1*) { emit static_cast<WaylandIdle*>(data)->Idled(); },
          [](void* data, ext_idle_notification_v1*) { emit static_cast<WaylandIdle*>(data)->Resumed(); }};
      ext_idle_notification_v1_add_listener(notification_, &listener, this);
    }
    // Requests only gather in a buffer until flushed; without this the new threshold could wait
    // there unsent.
    wl_display_flush(display_);
  }

 private:
  WaylandIdle(wl_display* display, QObject* parent) : IdleSource(parent), display_(display) {}

  bool bind() {
    registry_ = wl_display_get_registry(display_);
    static const wl_registry_listener listener = {
        [](void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
          auto* self = static_cast<WaylandIdle*>(data);
          // With several seats the first one announced is kept, and only its input counts.
          if (std::strcmp(interface, wl_seat_interface.name) == 0 && self->seat_ == nullptr)
            self->seat_ = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
          else if (std::strcmp(interface, ext_idle_notifier_v1_interface.name) == 0)
            self->notifier_ = static_cast<ext_idle_notifier_v1*>(
                wl_registry_bind(registry, name, &ext_idle_notifier_v1_interface, 1));
        },
        [](void*, wl_registry*, uint32_t) {}};
    wl_registry_add_listener(registry_, &listener, this);
    // The roundtrip returns once the compositor has handled the registry request, so the globals
    // it offers have passed through the listener by then. A seat or notifier still null is not on
    // offer.
    if (wl_display_roundtrip(display_) < 0 || seat_ == nullptr || notifier_ == nullptr) return false;
    reader_ = new QSocketNotifier(wl_display_get_fd(display_), QSocketNotifier::Read);
    // Events are read from Qt's event loop, and the listeners emit Idled and Resumed from within
    // this dispatch. After an error the descriptor would stay readable and fire without end, so
    // the notifier is switched off.
    QObject::connect(reader_, &QSocketNotifier::activated, this, [this] {
      if (wl_display_dispatch(display_) < 0) reader_->setEnabled(false);
    });
    return true;
  }

  wl_display* display_;
  wl_registry* registry_ = nullptr;
  wl_seat* seat_ = nullptr;
  ext_idle_notifier_v1* notifier_ = nullptr;
  // Null while no threshold is set.
  ext_idle_notification_v1* notification_ = nullptr;
  QSocketNotifier* reader_ = nullptr;
};

// Stands in when nothing else opens, so that MakeIdleSource never returns null; its -1 tells the
// caller that no idle time is known.
class NoIdle : public IdleSource {
 public:
  using IdleSource::IdleSource;
  QString Name() const override { return "none"; }
  qint64 IdleMilliseconds() override { return -1; }
};

}  // namespace

// The session's own protocol comes first and D-Bus after it. A Wayland compositor without the idle
// protocol thus goes on to the D-Bus services.
std::unique_ptr<IdleSource> MakeIdleSource(QObject* parent) {
  const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qgetenv("XDG_SESSION_TYPE") == "wayland";
  std::unique_ptr<IdleSource> source;
  if (wayland) source = WaylandIdle::Open(parent);
  // DISPLAY is often set under Wayland too, for XWayland, so it does not prove an X11 session by
  // itself.
  if (!source && !wayland && !qEnvironmentVariableIsEmpty("DISPLAY")) source = X11Idle::Open(parent);
  if (!source)
    source = DBusIdle::Open("GNOME idle monitor", "org.gnome.Mutter.IdleMonitor", "/org/gnome/Mutter/IdleMonitor/Core",
                            "org.gnome.Mutter.IdleMonitor", "GetIdletime", parent);
  if (!source)
    source = DBusIdle::Open("freedesktop screen saver", "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                            "org.freedesktop.ScreenSaver", "GetSessionIdleTime", parent);
  if (!source) source.reset(new NoIdle(parent));
  return source;
}
