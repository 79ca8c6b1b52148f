// A system and a session bus of the test's own, each a dbus-daemon that
// lets anyone own any name, so that fakes of logind and the desktop's
// services answer the program instead of the machine's.
#pragma once

#include <QDBusConnection>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QThread>
#include <memory>

class PrivateBus {
 public:
  PrivateBus();
  ~PrivateBus();
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;
  const QString& Address() const { return address_; }

 private:
  QTemporaryDir folder_;
  QProcess daemon_;
  QString address_;
};

// Both buses, named in the environment, with no display to be asked: made
// before anything of the program connects.
class PrivateBuses {
 public:
  PrivateBuses();
  ~PrivateBuses();
  PrivateBus system, session;
};

// The buses of the running test program.
extern PrivateBus* systemBus;
extern PrivateBus* sessionBus;

// The fakes answer on connections of their own from a thread of their own,
// since the program asks them with blocking calls.
class FakeServices {
 public:
  ~FakeServices() { Stop(); }
  // False when a bus cannot be reached.
  bool Start(const QList<QObject*>& fakes);
  // Before the fakes go.
  void Stop();
  std::unique_ptr<QDBusConnection> system, session;

 private:
  QThread thread_;
};

#define RESPITO_FORMS_TEST_MAIN_ON_PRIVATE_BUSES(TestClass) \
  int main(int argc, char** argv) {                          \
    PrivateBuses buses;                                      \
    TApplication application(argc, argv);                    \
    application.setQuitOnLastWindowClosed(false);            \
    TestClass test;                                          \
    return QTest::qExec(&test, argc, argv);                  \
  }
