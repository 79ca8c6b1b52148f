// The full-screen half of the presentation watch against an X server of the
// test's own, where the test plays the window manager: it sets the active
// window on the root and the state of the windows, as a manager does.
#include <QCoreApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "desktop/PresentationWatch.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

class FullScreenWatchTest : public QObject {
  Q_OBJECT

  Display* display = nullptr;
  Window root = 0;
  Atom active = 0, state = 0, fullScreen = 0;
  std::unique_ptr<PresentationWatch> watch;

  Window makeWindow() {
    const Window window = XCreateSimpleWindow(display, root, 0, 0, 100, 100, 0, 0, 0);
    XMapWindow(display, window);
    XFlush(display);
    return window;
  }
  void activate(Window window) {
    XChangeProperty(display, root, active, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&window),
                    1);
    XFlush(display);
  }
  void setFullScreen(Window window, bool on) {
    Atom states[] = {fullScreen};
    XChangeProperty(display, window, state, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(states),
                    on ? 1 : 0);
    XFlush(display);
  }
  bool fullScreenNow() { return watch->State() == Presenting::FullScreen; }

 private slots:
  void initTestCase() {
    display = XOpenDisplay(nullptr);
    QVERIFY(display != nullptr);
    root = DefaultRootWindow(display);
    active = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    state = XInternAtom(display, "_NET_WM_STATE", False);
    fullScreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
  }
  void cleanupTestCase() { XCloseDisplay(display); }
  void init() {
    activate(None);
    watch = MakePresentationWatch();
    QCOMPARE(watch->State(), Presenting::No);
  }
  void cleanup() { watch.reset(); }

  // Followed as the properties change, each change told once.
  void theActiveWindowFullScreenIsPresenting() {
    QSignalSpy changed(watch.get(), &PresentationWatch::Changed);
    const Window slides = makeWindow(), editor = makeWindow();
    setFullScreen(slides, true);
    activate(editor);
    QTest::qWait(200);
    QVERIFY(!fullScreenNow());
    QCOMPARE(changed.count(), 0);
    activate(slides);
    QTRY_VERIFY(fullScreenNow());
    QCOMPARE(changed.count(), 1);
    setFullScreen(slides, false);
    QTRY_VERIFY(!fullScreenNow());
    QCOMPARE(changed.count(), 2);
    setFullScreen(slides, true);
    QTRY_VERIFY(fullScreenNow());
    // A change of the window no longer active is no change.
    activate(editor);
    QTRY_VERIFY(!fullScreenNow());
    const int count = changed.count();
    setFullScreen(slides, false);
    setFullScreen(slides, true);
    QTest::qWait(200);
    QCOMPARE(changed.count(), count);
    XDestroyWindow(display, slides);
    XDestroyWindow(display, editor);
  }

  // A window that goes while it is active, or that a manager names after it
  // went, is no error that ends the program.
  void anActiveWindowThatGoesIsNoError() {
    const Window slides = makeWindow(), other = makeWindow();
    setFullScreen(slides, true);
    setFullScreen(other, true);
    activate(slides);
    QTRY_VERIFY(fullScreenNow());
    XDestroyWindow(display, slides);
    XFlush(display);
    activate(slides);
    activate(None);
    QTRY_VERIFY(!fullScreenNow());
    activate(other);
    QTRY_VERIFY(fullScreenNow());
    XDestroyWindow(display, other);
  }

  // The X server may go first (the session ends, Xvfb is stopped): the
  // watch then goes without a word, and without ending the program as
  // Xlib does when it writes to a closed connection.
  void aWatchOutlivingItsServerGoesQuietly() {
    QProcess doomed;
    int pipe[2];
    QVERIFY(::pipe(pipe) == 0);
    doomed.setProgram("Xvfb");
    doomed.setArguments({"-displayfd", QString::number(pipe[1]), "-screen", "0", "320x240x24", "-nolisten", "tcp"});
    doomed.start();
    ::close(pipe[1]);
    char number[16] = {};
    const ssize_t got = ::read(pipe[0], number, sizeof number - 1);
    ::close(pipe[0]);
    QVERIFY2(got > 0, "Xvfb did not start");
    const QByteArray ours = qgetenv("DISPLAY");
    qputenv("DISPLAY", QByteArray(":") + QByteArray(number).trimmed());
    std::unique_ptr<PresentationWatch> orphan = MakePresentationWatch();
    qputenv("DISPLAY", ours);
    QCOMPARE(orphan->State(), Presenting::No);
    doomed.kill();
    QVERIFY(doomed.waitForFinished());
    // The watch hears the connection close, or goes before it does.
    QCoreApplication::processEvents();
    orphan.reset();
    // The program goes on, and so does the watch of the live server.
    const Window slides = makeWindow();
    setFullScreen(slides, true);
    activate(slides);
    QTRY_VERIFY(fullScreenNow());
    XDestroyWindow(display, slides);
  }
};

int main(int argc, char** argv) {
  // An X server of its own; no session or system bus, so the X server alone tells.
  QProcess server;
  {
    int pipe[2];
    if (::pipe(pipe) != 0) return 1;
    server.setProgram("Xvfb");
    server.setArguments({"-displayfd", QString::number(pipe[1]), "-screen", "0", "640x480x24", "-nolisten", "tcp"});
    server.start();
    ::close(pipe[1]);
    char number[16] = {};
    const ssize_t got = ::read(pipe[0], number, sizeof number - 1);
    ::close(pipe[0]);
    if (got <= 0) {
      qWarning("Xvfb did not start");
      return 1;
    }
    qputenv("DISPLAY", QByteArray(":") + QByteArray(number).trimmed());
  }
  qunsetenv("WAYLAND_DISPLAY");
  qunsetenv("XDG_SESSION_TYPE");
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/session");
  qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/system");
  int result = 0;
  {
    QCoreApplication application(argc, argv);
    FullScreenWatchTest test;
    result = QTest::qExec(&test, argc, argv);
  }
  server.terminate();
  server.waitForFinished();
  return result;
}

#include "FullScreenWatchTest.moc"
