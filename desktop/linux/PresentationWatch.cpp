#include "desktop/PresentationWatch.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QSocketNotifier>
#include <QStringList>
#include <QVariantMap>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

const QString Gnome = "org.gnome.SessionManager";
const QString GnomePath = "/org/gnome/SessionManager";
const QString Login = "org.freedesktop.login1";
const QString LoginPath = "/org/freedesktop/login1";
const QString LoginManager = "org.freedesktop.login1.Manager";
// GNOME's flag of an inhibited idle in InhibitedActions.
constexpr uint InhibitIdle = 8;

// Another client's window may go at any moment; asking after it then is an
// error that must not end the program, as Xlib's own handler would.
// The handler is the process's: set once, it hands on the errors of other
// connections.
XErrorHandler previousHandler = nullptr;
std::vector<Display*> watchedDisplays;
int passOverErrorsOfTheWatch(Display* display, XErrorEvent* error) {
  for (Display* watched : watchedDisplays)
    if (display == watched) return 0;
  return previousHandler != nullptr ? previousHandler(display, error) : 0;
}
void passOverErrorsOf(Display* display) {
  static const bool installed = [] {
    previousHandler = XSetErrorHandler(passOverErrorsOfTheWatch);
    return true;
  }();
  (void)installed;
  watchedDisplays.push_back(display);
}

// The active window's full-screen state, on an X connection of its own that
// is told of every change of the active window and of its state.
class FullScreenWindow : public QObject {
  Q_OBJECT
 public:
  FullScreenWindow(QObject* parent) : QObject(parent) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) return;
    display_ = XOpenDisplay(nullptr);
    if (display_ == nullptr) return;
    passOverErrorsOf(display_);
    root_ = DefaultRootWindow(display_);
    activeWindow_ = XInternAtom(display_, "_NET_ACTIVE_WINDOW", False);
    state_ = XInternAtom(display_, "_NET_WM_STATE", False);
    fullScreenState_ = XInternAtom(display_, "_NET_WM_STATE_FULLSCREEN", False);
    XSelectInput(display_, root_, PropertyChangeMask);
    followActiveWindow();
    reader_ = new QSocketNotifier(ConnectionNumber(display_), QSocketNotifier::Read, this);
    connect(reader_, &QSocketNotifier::activated, this, &FullScreenWindow::readEvents);
    // What the first look read may wait in Xlib's queue already.
    readEvents();
  }
  ~FullScreenWindow() override {
    if (display_ == nullptr) return;
    delete reader_;
    watchedDisplays.erase(std::find(watchedDisplays.begin(), watchedDisplays.end(), display_));
    // Closing writes to the server: on a connection it has closed, Xlib
    // would say "XIO: fatal IO error" and end the program.
    if (connectionBroken())
      ::close(ConnectionNumber(display_));
    else
      XCloseDisplay(display_);
  }
  bool FullScreen() const { return fullScreen_; }

 signals:
  void Changed();

 private:
  // The server has closed the connection, or it failed; events it sent
  // before may still wait unread.
  bool connectionBroken() const {
    pollfd look{ConnectionNumber(display_), POLLIN | POLLRDHUP, 0};
    if (::poll(&look, 1, 0) > 0 && (look.revents & (POLLHUP | POLLRDHUP | POLLERR | POLLNVAL)) != 0) return true;
    char byte;
    const ssize_t peeked = ::recv(ConnectionNumber(display_), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return peeked == 0 || (peeked < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
  }

  void readEvents() {
    // A connection the server closed is left to Qt's own, which saves the
    // slot being typed before the program ends; Xlib would end it at once.
    if (connectionBroken()) {
      reader_->setEnabled(false);
      return;
    }
    // Xlib may queue events while it waits for an answer, also during the
    // look itself: all are read before the notifier is waited for again.
    for (;;) {
      bool look = false;
      while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type != PropertyNotify) continue;
        if ((event.xproperty.window == root_ && event.xproperty.atom == activeWindow_) ||
            (event.xproperty.window == active_ && event.xproperty.atom == state_))
          look = true;
      }
      if (!look) return;
      followActiveWindow();
    }
  }

  // One property of 32-bit items, or none.
  std::vector<unsigned long> property(Window window, Atom name, Atom type) {
    std::vector<unsigned long> items;
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display_, window, name, 0, 1024, False, type, &actualType, &format, &count, &after,
                           &data) == Success &&
        data != nullptr && format == 32)
      items.assign(reinterpret_cast<unsigned long*>(data), reinterpret_cast<unsigned long*>(data) + count);
    if (data != nullptr) XFree(data);
    return items;
  }

  void followActiveWindow() {
    const std::vector<unsigned long> active = property(root_, activeWindow_, XA_WINDOW);
    const Window window = active.empty() ? None : static_cast<Window>(active.front());
    if (window != active_) {
      if (active_ != None) XSelectInput(display_, active_, NoEventMask);
      active_ = window;
      if (active_ != None) XSelectInput(display_, active_, PropertyChangeMask);
    }
    bool fullScreen = false;
    if (active_ != None)
      for (unsigned long state : property(active_, state_, XA_ATOM))
        if (state == fullScreenState_) fullScreen = true;
    XFlush(display_);
    if (fullScreen == fullScreen_) return;
    fullScreen_ = fullScreen;
    emit Changed();
  }

  Display* display_ = nullptr;
  Window root_ = None;
  Window active_ = None;
  Atom activeWindow_ = None, state_ = None, fullScreenState_ = None;
  QSocketNotifier* reader_ = nullptr;
  bool fullScreen_ = false;
};

// A full-screen window under X11; GNOME's inhibited idle, which meetings and
// video players ask for; an idle inhibitor of logind in block mode.
class DesktopPresentation : public PresentationWatch {
  Q_OBJECT
 public:
  explicit DesktopPresentation(QObject* parent) : PresentationWatch(parent) {
    // Under Wayland the active window is the compositor's secret.
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qgetenv("XDG_SESSION_TYPE") == "wayland";
    if (!wayland) {
      window_ = new FullScreenWindow(this);
      connect(window_, &FullScreenWindow::Changed, this, &PresentationWatch::Changed);
    }
    QDBusConnection session = QDBusConnection::sessionBus();
    if (session.isConnected()) {
      session.connect(Gnome, GnomePath, "org.freedesktop.DBus.Properties", "PropertiesChanged", this,
                      SLOT(GnomePropertiesChanged(QString, QVariantMap, QStringList)));
      readGnome();
    }
    QDBusConnection system = QDBusConnection::systemBus();
    if (system.isConnected() && system.interface()->isServiceRegistered(Login)) {
      logind_ = true;
      system.connect(Login, LoginPath, "org.freedesktop.DBus.Properties", "PropertiesChanged", this,
                     SLOT(LoginPropertiesChanged(QString, QVariantMap, QStringList)));
    }
  }

  Presenting State() override {
    if (window_ != nullptr && window_->FullScreen()) return Presenting::FullScreen;
    if (gnomeInhibited_ || (logind_ && loginInhibited())) return Presenting::Inhibited;
    return Presenting::No;
  }

 private slots:
  void GnomePropertiesChanged(const QString&, const QVariantMap& changed, const QStringList& invalidated) {
    if (changed.contains("InhibitedActions"))
      setGnome((changed.value("InhibitedActions").toUInt() & InhibitIdle) != 0);
    else if (invalidated.contains("InhibitedActions"))
      readGnome();
  }
  void LoginPropertiesChanged(const QString&, const QVariantMap& changed, const QStringList& invalidated) {
    if (changed.contains("BlockInhibited") || invalidated.contains("BlockInhibited")) emit Changed();
  }

 private:
  void readGnome() {
    QDBusConnection session = QDBusConnection::sessionBus();
    if (!session.interface()->isServiceRegistered(Gnome)) return setGnome(false);
    QDBusMessage ask = QDBusMessage::createMethodCall(Gnome, GnomePath, "org.freedesktop.DBus.Properties", "Get");
    ask << Gnome << QString("InhibitedActions");
    const QDBusMessage reply = session.call(ask, QDBus::Block, 1000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return setGnome(false);
    setGnome((reply.arguments().first().value<QDBusVariant>().variant().toUInt() & InhibitIdle) != 0);
  }
  void setGnome(bool inhibited) {
    if (inhibited == gnomeInhibited_) return;
    gnomeInhibited_ = inhibited;
    emit Changed();
  }

  // logind does not tell of its inhibitors' coming and going everywhere:
  // they are asked each time.
  bool loginInhibited() {
    const QDBusMessage reply = QDBusConnection::systemBus().call(
        QDBusMessage::createMethodCall(Login, LoginPath, LoginManager, "ListInhibitors"), QDBus::Block, 1000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
    const QDBusArgument list = reply.arguments().first().value<QDBusArgument>();
    bool inhibited = false;
    list.beginArray();
    while (!list.atEnd()) {
      QString what, who, why, mode;
      uint user = 0, process = 0;
      list.beginStructure();
      list >> what >> who >> why >> mode >> user >> process;
      list.endStructure();
      if (mode == "block" && what.split(':').contains("idle") && process != static_cast<uint>(::getpid()))
        inhibited = true;
    }
    list.endArray();
    return inhibited;
  }

  FullScreenWindow* window_ = nullptr;
  bool gnomeInhibited_ = false;
  bool logind_ = false;
};

}  // namespace

std::unique_ptr<PresentationWatch> MakePresentationWatch(QObject* parent) {
  return std::make_unique<DesktopPresentation>(parent);
}

#include "PresentationWatch.moc"
