// The Wayland idle source against a small compositor of the test's own that
// offers a seat and ext-idle-notify-v1: Debian 12's weston 10 and sway 1.7
// do not offer the protocol, so the fake stands in for one that does.
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <thread>
#include <wayland-server.h>

#include "desktop/AwayWatch.h"
#include "desktop/IdleSource.h"
#include "ext-idle-notify-v1-server-protocol.h"

namespace {

// Serves a Wayland display from a thread of its own. The test thread never sends events itself: it
// leaves a command in an atomic, which the loop picks up, and reads back the timeout the client
// asked for.
class FakeCompositor {
 public:
  // All set-up on the display is done before the thread starts, so the two threads never use it at
  // once.
  explicit FakeCompositor(const char* socket) {
    display_ = wl_display_create();
    started = wl_display_add_socket(display_, socket) == 0;
    wl_global_create(display_, &wl_seat_interface, 1, this, bindSeat);
    wl_global_create(display_, &ext_idle_notifier_v1_interface, 1, this, bindNotifier);
    thread_ = std::thread([this] {
      wl_event_loop* loop = wl_display_get_event_loop(display_);
      while (running_) {
        // Waits 20 ms at most, so a command or the stop flag is noticed soon without anything
        // waking the loop.
        wl_event_loop_dispatch(loop, 20);
        // Taking the command clears it, so it is sent once. It is lost if no notification exists,
        // and a second command set before this line runs replaces the first.
        const int command = command_.exchange(0);
        if (command != 0 && notification_ != nullptr) {
          if (command == Idled)
            ext_idle_notification_v1_send_idled(notification_);
          else
            ext_idle_notification_v1_send_resumed(notification_);
        }
        // Events are only queued until they are flushed to the client's socket.
        wl_display_flush_clients(display_);
      }
    });
  }
  // The thread must be joined before the display is torn down. Destroying the clients still runs
  // the notification's destroy handler, which writes to members of this object.
  ~FakeCompositor() {
    running_ = false;
    thread_.join();
    wl_display_destroy_clients(display_);
    wl_display_destroy(display_);
  }
  void SendIdled() { command_ = Idled; }
  void SendResumed() { command_ = Resumed; }

  bool started = false;
  // What the client asked for; 0 while no notification exists.
  std::atomic<uint32_t> timeout{0};

 private:
  enum { Idled = 1, Resumed = 2 };

  // The client must name a seat when it asks for an idle notification, so one is offered, though
  // its input requests do nothing.
  static void bindSeat(wl_client* client, void* data, uint32_t version, uint32_t id) {
    static const struct wl_seat_interface seat = {[](wl_client*, wl_resource*, uint32_t) {},
                                                  [](wl_client*, wl_resource*, uint32_t) {},
                                                  [](wl_client*, wl_resource*, uint32_t) {},
                                                  [](wl_client*, wl_resource* resource) { wl_resource_destroy(resource); }};
    wl_resource* resource = wl_resource_create(client, &wl_seat_interface, static_cast<int>(version), id);
    wl_resource_set_implementation(resource, &seat, data, nullptr);
  }

  static void bindNotifier(wl_client* client, void* data, uint32_t version, uint32_t id) {
    // Static because libwayland keeps the pointer to the table, not a copy.
    static const struct ext_idle_notifier_v1_interface notifier = {
        [](wl_client*, wl_resource* resource) { wl_resource_destroy(resource); },
        [](wl_client* client, wl_resource* resource, uint32_t id, uint32_t timeout, wl_resource*) {
          auto* self = static_cast<FakeCompositor*>(wl_resource_get_user_data(resource));
          static const struct ext_idle_notification_v1_interface notification = {
              [](wl_client*, wl_resource* resource) { wl_resource_destroy(resource); }};
          wl_resource* made = wl_resource_create(client, &ext_idle_notification_v1_interface, 1, id);
          wl_resource_set_implementation(made, &notification, self, [](wl_resource* gone) {
            auto* owner = static_cast<FakeCompositor*>(wl_resource_get_user_data(gone));
            // A client may ask for a new notification before it drops the old one; the old one's
            // end must then not clear the new one's state.
            if (owner->notification_ == gone) {
              owner->notification_ = nullptr;
              owner->timeout = 0;
            }
          });
          self->notification_ = made;
          self->timeout = timeout;
        }};
    wl_resource* resource = wl_resource_create(client, &ext_idle_notifier_v1_interface, static_cast<int>(version), id);
    wl_resource_set_implementation(resource, &notifier, data, nullptr);
  }

  wl_display* display_;
  std::thread thread_;
  std::atomic<bool> running_{true};
  std::atomic<int> command_{0};
  // Needs no atomic: only the loop thread uses it while that thread runs.
  wl_resource* notification_ = nullptr;
};

}  // namespace

class WaylandIdleTest : public QObject {
  Q_OBJECT
  QTemporaryDir runtime;

 private slots:
  void initTestCase() {
    QVERIFY(runtime.isValid());
    // The compositor's socket is created in this folder too, so it must be set before one is
    // built.
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    qputenv("WAYLAND_DISPLAY", "respito-test-0");
    qunsetenv("DISPLAY");
  }

  void idleTimeFromTheCompositorCountsAsABreak() {
    FakeCompositor compositor("respito-test-0");
    QVERIFY(compositor.started);
    int minutes = 5;
    // Declared after the compositor, so the watch goes first and disconnects from a live server.
    // It reads minutes by reference, which lets the test change the threshold below.
    AwayWatch watch([&minutes] { return minutes; }, MakeIdleSource());
    QCOMPARE(watch.IdleSourceName(), QString("Wayland ext-idle-notify-v1"));
    QTRY_COMPARE(compositor.timeout.load(), 300000u);
    QSignalSpy cameBack(&watch, &AwayWatch::CameBack);
    // A resume with no idle before it is no return, and neither is idle alone; only the pair
    // counts.
    compositor.SendResumed();
    QTest::qWait(200);
    QCOMPARE(cameBack.size(), 0);
    compositor.SendIdled();
    QTest::qWait(200);
    QCOMPARE(cameBack.size(), 0);
    compositor.SendResumed();
    QTRY_COMPARE(cameBack.size(), 1);

    // A new threshold is a new notification.
    minutes = 12;
    watch.Poll();
    QTRY_COMPARE(compositor.timeout.load(), 720000u);
    // Zero turns the watch off: the client drops its notification, and the destroy handler sets
    // the timeout back to 0.
    minutes = 0;
    watch.Poll();
    QTRY_COMPARE(compositor.timeout.load(), 0u);
  }

  // Runs last, as it leaves WAYLAND_DISPLAY pointing at a socket nobody serves.
  void withoutTheProtocolAnotherSourceServes() {
    qputenv("WAYLAND_DISPLAY", "no-such-compositor");
    AwayWatch watch([] { return 5; }, MakeIdleSource());
    QVERIFY(watch.IdleSourceName() != "Wayland ext-idle-notify-v1");
  }
};

QTEST_GUILESS_MAIN(WaylandIdleTest)
#include "WaylandIdleTest.moc"
