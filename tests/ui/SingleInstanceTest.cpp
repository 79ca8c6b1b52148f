// The one-copy guard: it never switches itself off, keeps its socket where
// only the user can reach it, and answers only the user's own programs.
#include <QDateTime>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <csignal>
#include <thread>
#include <sys/resource.h>
#include <QSignalSpy>
#include <QTest>
#include <sys/file.h>
#include <sys/fsuid.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "FormsFixture.h"
#include "desktop/SingleInstance.h"
#include "platform/Application.h"
#include "platform/FileStream.h"

namespace {

long residentKilobytes() {
  QFile status("/proc/self/status");
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
  return 0;
}

mode_t modeOf(const QString& path) {
  struct stat info {};
  ::lstat(path.toLocal8Bit().constData(), &info);
  return info.st_mode & 07777;
}

// Connects to the socket as a process whose effective user is another one,
// and says what a second copy says.
int connectAs(uid_t user, const QString& socketName) {
  const pid_t child = ::fork();
  if (child == 0) {
    // Root keeps its right to reach the socket's folder through the file
    // system user, so that only the peer's credentials differ.
    if (user != ::getuid()) {
      // setfsuid answers with the file system user it had before.
      if (::setresuid(0, user, 0) != 0) ::_exit(3);
      ::setfsuid(0);
      if (::setfsuid(static_cast<uid_t>(-1)) != 0) ::_exit(3);
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketName.toLocal8Bit().constData(), sizeof address.sun_path - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) ::_exit(4);
    (void)!::write(fd, "activate\n", 9);
    ::usleep(200000);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

class SingleInstanceTest : public FormsFixture {
  Q_OBJECT

 private slots:
  void init() {
    setUpHome();
    qunsetenv("XDG_RUNTIME_DIR");
  }
  void cleanup() { tearDown(); }

  void aSecondCopyOfTheSameRecordFileIsNotTheFirst() {
    SingleInstance first(RecordFileIn(home->appDir));
    QVERIFY(first.Error().empty());
    QVERIFY(first.IsFirst());
    SingleInstance second(RecordFileIn(home->appDir));
    QVERIFY(!second.IsFirst());
    QSignalSpy activated(&first, &SingleInstance::Activate);
    QVERIFY(second.ActivateFirst());
    QTRY_COMPARE(activated.size(), 1);
  }

  void aLockFileThatCannotBeOpenedStopsTheStart() {
    const AnsiString lockFile = home->appDir + InstanceLockName;
    QVERIFY(::mkdir(lockFile.c_str(), 0700) == 0);
    SingleInstance instance(RecordFileIn(home->appDir));
    QCOMPARE(QString::fromStdString(instance.Error()),
             QString::fromStdString("Cannot open the lock file " + lockFile + ": Is a directory"));
  }

  // Another user's link planted as the lock file in a folder they may write
  // makes no file at its target: such a folder is refused before anything is
  // opened in it, and in one whose sticky bit guards the user's files the
  // link is not followed.
  void aLinkPlantedAsTheLockFileIsNotFollowed_data() {
    QTest::addColumn<int>("mode");
    QTest::newRow("open to others") << 0777;
    QTest::newRow("sticky and the user's") << 01777;
  }
  void aLinkPlantedAsTheLockFileIsNotFollowed() {
    QFETCH(int, mode);
    const AnsiString shared = home->root + "/shared/";
    QVERIFY(::mkdir(shared.c_str(), 0700) == 0);
    QVERIFY(::chmod(shared.c_str(), static_cast<mode_t>(mode)) == 0);
    const AnsiString target = home->root + "/created-by-them";
    QVERIFY(::symlink(target.c_str(), (shared + InstanceLockName).c_str()) == 0);
    SingleInstance instance(RecordFileIn(shared));
    QVERIFY(!instance.Error().empty());
    QVERIFY2(!FileExists(target), instance.Error().c_str());
  }

  // A command line takes the lock to save, but answers no one.
  void aCommandLineThatRunsFirstDoesNotListen() {
    SingleInstance commandLine(RecordFileIn(home->appDir), SingleInstance::Role::CommandLine);
    QVERIFY(commandLine.IsFirst());
    QVERIFY(!commandLine.IsListening());
    SingleInstance window(RecordFileIn(home->appDir));
    QVERIFY(!window.IsFirst());
  }

  // Started where the session named a runtime folder, the window is found by
  // a command line whose environment names none: the lock file names it.
  void aCommandLineWithoutARuntimeFolderFindsTheWindow() {
    const QByteArray runtime = QByteArray::fromStdString(home->root + "/runtime");
    QVERIFY(::mkdir(runtime.constData(), 0700) == 0);
    qputenv("XDG_RUNTIME_DIR", runtime);
    SingleInstance window(RecordFileIn(home->appDir));
    QVERIFY(window.IsListening());
    QVERIFY(window.SocketName().startsWith(QString::fromUtf8(runtime)));
    qunsetenv("XDG_RUNTIME_DIR");
    SingleInstance commandLine(RecordFileIn(home->appDir), SingleInstance::Role::CommandLine);
    QVERIFY(!commandLine.IsFirst());
    QCOMPARE(commandLine.SocketName(), window.SocketName());
    QSignalSpy activated(&window, &SingleInstance::Activate);
    QVERIFY(commandLine.ActivateFirst());
    QTRY_COMPARE(activated.size(), 1);
  }

  // Thousands of connections held by another program of the user's take no
  // more than a few of the copy's descriptors: it still answers while they
  // are held, and after they go.
  void manyConnectionsHeldLeaveTheCopyAnswering() {
    rlimit saved{};
    ::getrlimit(RLIMIT_NOFILE, &saved);
    // A desktop session's usual limit, which the connections would exceed.
    rlimit desktop = saved;
    desktop.rlim_cur = std::min<rlim_t>(1024, saved.rlim_cur);
    QVERIFY(::setrlimit(RLIMIT_NOFILE, &desktop) == 0);
    SingleInstance window(RecordFileIn(home->appDir));
    window.AnswerRequestsWith([](const QByteArray&) { return QByteArray("ok"); });
    const QByteArray name = window.SocketName().toLocal8Bit();
    int ready[2];
    QVERIFY(::pipe(ready) == 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
      rlimit many{4096, 4096};
      ::setrlimit(RLIMIT_NOFILE, &many);
      int held = 0;
      for (int n = 0; n < 2000; ++n) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, name.constData(), sizeof address.sun_path - 1);
        if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) ++held;
      }
      (void)!::write(ready[1], &held, sizeof held);
      ::pause();
      ::_exit(0);
    }
    ::close(ready[1]);
    // Gone and the limit back also when a check stops the test.
    struct Cleanup {
      pid_t holder;
      rlimit limit;
      ~Cleanup() {
        ::kill(holder, SIGKILL);
        ::waitpid(holder, nullptr, 0);
        ::setrlimit(RLIMIT_NOFILE, &limit);
      }
    } cleanup{holder, saved};
    int held = 0;
    // The copy accepts while the holder connects.
    QSocketNotifier told(ready[0], QSocketNotifier::Read);
    QSignalSpy connected(&told, &QSocketNotifier::activated);
    QTRY_VERIFY_WITH_TIMEOUT(connected.size() > 0, 30000);
    QCOMPARE(::read(ready[0], &held, sizeof held), static_cast<ssize_t>(sizeof held));
    ::close(ready[0]);
    QTest::qWait(200);
    // The asker blocks as --add does, so it runs beside the copy's loop.
    QByteArray whileHeld;
    std::atomic<bool> done{false};
    const QString socket = window.SocketName();
    // The held connections that stay silent are let go after a while; the
    // asker tries again until then, as a later --add would.
    std::thread asker([&] {
      for (int attempt = 0; attempt < 100 && whileHeld.isEmpty(); ++attempt) {
        QLocalSocket client;
        client.connectToServer(socket);
        if (client.waitForConnected(1000)) {
          client.write("add 2026-12-15 10 set eA==\n");
          client.waitForBytesWritten(1000);
          while (!client.canReadLine() && client.waitForReadyRead(1000)) {
          }
          whileHeld = client.readLine().trimmed();
        }
        if (whileHeld.isEmpty()) QThread::msleep(200);
      }
      done = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(done, 60000);
    asker.join();
    QVERIFY(held > 1000);
    QVERIFY(window.IsListening());
    QCOMPARE(whileHeld, QByteArray("ok"));
  }

  // A quit request goes to the answerer, whose answer the asker gets; it
  // does not call the window to the front, as any other line does.
  void aQuitRequestIsAnswered() {
    SingleInstance window(RecordFileIn(home->appDir));
    QByteArray heard;
    window.AnswerRequestsWith([&heard](const QByteArray& request) {
      heard = request;
      return QByteArray("ok");
    });
    QSignalSpy activated(&window, &SingleInstance::Activate);
    QByteArray answer;
    std::thread asker([&] {
      SingleInstance commandLine(RecordFileIn(home->appDir), SingleInstance::Role::CommandLine);
      bool reached = false;
      answer = commandLine.Ask("quit 99999999999999", QDateTime::currentMSecsSinceEpoch() + 10000, reached);
    });
    QTRY_VERIFY_WITH_TIMEOUT(!heard.isEmpty(), 10000);
    asker.join();
    QCOMPARE(heard, QByteArray("quit 99999999999999"));
    QCOMPARE(answer, QByteArray("ok"));
    QCoreApplication::processEvents();
    QCOMPARE(activated.size(), 0);
  }

  // A line without an end is not kept beyond what any request needs.
  void aLineWithoutAnEndIsRefused() {
    SingleInstance window(RecordFileIn(home->appDir));
    QLocalSocket flood;
    flood.connectToServer(window.SocketName());
    QVERIFY(flood.waitForConnected(2000));
    const long before = residentKilobytes();
    const QByteArray block(1 << 20, 'x');
    for (int n = 0; n < 50 && flood.state() == QLocalSocket::ConnectedState; ++n) {
      flood.write(block);
      flood.waitForBytesWritten(100);
      QCoreApplication::processEvents();
    }
    QTRY_COMPARE(flood.state(), QLocalSocket::UnconnectedState);
#ifdef __SANITIZE_ADDRESS__
    QSKIP("the sanitizer keeps freed memory in quarantine");
#endif
    QVERIFY2(residentKilobytes() - before < 10 * 1024, qPrintable(QString::number(residentKilobytes() - before)));
  }

  void aLockFileLeftReadOnlyStillGuards() {
    const AnsiString lockFile = home->appDir + InstanceLockName;
    WriteFileBytes(lockFile, "");
    QVERIFY(::chmod(lockFile.c_str(), 0400) == 0);
    SingleInstance first(RecordFileIn(home->appDir));
    QVERIFY(first.Error().empty());
    SingleInstance second(RecordFileIn(home->appDir));
    QVERIFY(!second.IsFirst());
  }

  void aFileSystemWithoutLocksStartsWithTheSocketAlone() {
    InstalledHooks().Locks = [](int, int) {
      errno = ENOLCK;
      return -1;
    };
    SingleInstance instance(RecordFileIn(home->appDir));
    QVERIFY(instance.Error().empty());
    QVERIFY(instance.IsFirst());
  }

  void aLockThatFailsForAnotherReasonStopsTheStart() {
    InstalledHooks().Locks = [](int, int) {
      errno = EIO;
      return -1;
    };
    SingleInstance instance(RecordFileIn(home->appDir));
    QCOMPARE(QString::fromStdString(instance.Error()),
             QString::fromStdString("Cannot lock the lock file " + home->appDir + InstanceLockName +
                                    ": Input/output error"));
  }

  void theSocketLivesInAFolderOnlyTheUserCanEnter_data() {
    QTest::addColumn<QString>("runtime");
    QTest::addColumn<bool>("used");
    QTest::newRow("private runtime folder") << "private" << true;
    QTest::newRow("shared runtime folder") << "shared" << false;
    QTest::newRow("no runtime folder") << "" << false;
  }
  void theSocketLivesInAFolderOnlyTheUserCanEnter() {
    QFETCH(QString, runtime);
    QFETCH(bool, used);
    const QString folder = QString::fromStdString(home->root) + "/run-" + runtime;
    if (!runtime.isEmpty()) {
      QVERIFY(QDir().mkpath(folder));
      ::chmod(folder.toLocal8Bit().constData(), runtime == "private" ? 0700 : 01777);
      qputenv("XDG_RUNTIME_DIR", folder.toLocal8Bit());
    }
    SingleInstance instance(RecordFileIn(home->appDir));
    const QString socketFolder = QFileInfo(instance.SocketName()).absolutePath();
    QCOMPARE(socketFolder == folder, used);
    QCOMPARE(modeOf(socketFolder), mode_t(0700));
    QVERIFY(QFileInfo::exists(instance.SocketName()));
  }

  void aStartThroughALinkedFolderFindsTheRunningCopy() {
    const AnsiString linked = home->root + "/linked";
    QVERIFY(::symlink(home->appDir.c_str(), linked.c_str()) == 0);
    WriteFileBytes(home->appDir + "record.txt", "");
    SingleInstance first(RecordFileIn(home->appDir));
    SingleInstance second(RecordFileIn(linked + "/"));
    QCOMPARE(second.SocketName(), first.SocketName());
    QVERIFY(!second.IsFirst());
  }

  // Two folders whose record.txt lead to one file are one record file.
  void aStartThroughAnotherLinkToTheRecordFileFindsTheRunningCopy_data() {
    QTest::addColumn<bool>("made");
    QTest::newRow("the file exists") << true;
    QTest::newRow("the file is not made yet") << false;
  }
  void aStartThroughAnotherLinkToTheRecordFileFindsTheRunningCopy() {
    QFETCH(bool, made);
    const AnsiString shared = home->root + "/synced", other = home->root + "/other";
    QVERIFY(MakeFolders(shared) && MakeFolders(other));
    if (made) WriteFileBytes(shared + "/record.txt", "");
    QVERIFY(::symlink((shared + "/record.txt").c_str(), (home->appDir + "record.txt").c_str()) == 0);
    QVERIFY(::symlink("../synced/record.txt", (other + "/record.txt").c_str()) == 0);
    SingleInstance first(RecordFileIn(home->appDir));
    QVERIFY(first.IsFirst());
    SingleInstance second(RecordFileIn(other + "/"));
    QVERIFY(second.Error().empty());
    QVERIFY(!second.IsFirst());
    QCOMPARE(second.SocketName(), first.SocketName());
    QCOMPARE(SingleInstance::LockFileOf(RecordFileIn(other + "/")), shared + "/" + InstanceLockName);
  }

  void withoutLocksTheSocketStillKeepsOneCopy() {
    InstalledHooks().Locks = [](int, int) {
      errno = ENOLCK;
      return -1;
    };
    SingleInstance first(RecordFileIn(home->appDir));
    QVERIFY(first.IsFirst());
    SingleInstance second(RecordFileIn(home->appDir));
    QVERIFY(second.Error().empty());
    QVERIFY(!second.IsFirst());
    QVERIFY(first.IsListening());
  }

  // Without locks and without a socket nothing could tell a second copy.
  void withoutLocksOrASocketTheStartStops() {
    InstalledHooks().Locks = [](int, int) {
      errno = ENOLCK;
      return -1;
    };
    const AnsiString deep = home->root + "/" + AnsiString(100, 'd');
    qputenv("XDG_CACHE_HOME", QByteArray::fromStdString(deep));
    SingleInstance instance(RecordFileIn(home->appDir));
    QCOMPARE(QString::fromStdString(instance.Error()),
             QString::fromStdString("Cannot open the program's socket " + deep + "/respito/" +
                                    instance.SocketName().section('/', -1).toStdString() +
                                    ", and the file system of " + home->appDir + "record.txt has no locks."));
  }

  // With its lock the guard still keeps one copy per record file; only a
  // later start cannot ask this one to come forward, which the user hears
  // once. Without locks nothing would be left to guard.
  void aSocketFolderThatCannotBeMadeLeavesTheLockToGuard_data() {
    QTest::addColumn<bool>("locks");
    QTest::newRow("with locks") << true;
    QTest::newRow("without locks") << false;
  }
  void aSocketFolderThatCannotBeMadeLeavesTheLockToGuard() {
    QFETCH(bool, locks);
    if (!locks)
      InstalledHooks().Locks = [](int, int) {
        errno = ENOLCK;
        return -1;
      };
    WriteFileBytes(home->root + "/blocker", "x");
    qputenv("XDG_CACHE_HOME", QByteArray::fromStdString(home->root + "/blocker/cache"));
    SingleInstance first(RecordFileIn(home->appDir));
    const QString folderMissing = "Cannot make a folder for the program's socket that only you can enter.";
    if (!locks) {
      QCOMPARE(QString::fromStdString(first.Error()), folderMissing);
      return;
    }
    QCOMPARE(QString::fromStdString(first.Error()), QString());
    QVERIFY(first.IsFirst());
    QVERIFY(!first.IsListening());
    QCOMPARE(ToQString(first.Notice()),
             folderMissing + "\nRespito runs, but starting it again will not bring this window to the front.");
    SingleInstance second(RecordFileIn(home->appDir));
    QVERIFY(!second.IsFirst());
    QCOMPARE(second.HandOver(), 1);
    QCOMPARE(shown.size(), 1);
  }

  // The socket's place is the runtime folder, else the cache; where neither
  // can hold it, the copy that runs cannot be asked, and a later start says
  // so and fails rather than start a second copy.
  void aCopyThatCannotBeReachedIsNamedAndTheStartFails_data() {
    QTest::addColumn<QByteArray>("runtime");
    QTest::addColumn<QByteArray>("cache");
    QTest::addColumn<bool>("reached");
    const QByteArray deep = "/" + QByteArray(100, 'd');
    QTest::newRow("runtime folder") << QByteArray("/run") << QByteArray("/cache") << true;
    QTest::newRow("runtime path too long, cache used") << deep << QByteArray("/cache") << true;
    QTest::newRow("runtime folder not UTF-8, cache used") << QByteArray("/run-\xE9t\xE9") << QByteArray("/cache") << true;
    QTest::newRow("both paths too long") << deep << deep + "/cache" << false;
  }
  void aCopyThatCannotBeReachedIsNamedAndTheStartFails() {
    QFETCH(QByteArray, runtime);
    QFETCH(QByteArray, cache);
    QFETCH(bool, reached);
    const QByteArray runtimeFolder = QByteArray::fromStdString(home->root) + runtime;
    QVERIFY(::mkdir(runtimeFolder.constData(), 0700) == 0);
    qputenv("XDG_RUNTIME_DIR", runtimeFolder);
    qputenv("XDG_CACHE_HOME", QByteArray::fromStdString(home->root) + cache);
    SingleInstance first(RecordFileIn(home->appDir));
    QVERIFY(first.Error().empty());
    QVERIFY(first.IsFirst());
    QCOMPARE(first.IsListening(), reached);
    QCOMPARE(first.Notice().empty(), reached);
    QSignalSpy activated(&first, &SingleInstance::Activate);
    SingleInstance second(RecordFileIn(home->appDir));
    QVERIFY(!second.IsFirst());
    QCOMPARE(second.HandOver(), reached ? 0 : 1);
    if (reached) {
      QTRY_COMPARE(activated.size(), 1);
      QCOMPARE(shown.size(), 0);
    } else {
      QCOMPARE(shown.size(), 1);
      QCOMPARE(shown[0].text, QString::fromStdString("Respito is already running with " + home->appDir +
                                                     "record.txt, but that copy does not answer. Switch to its "
                                                     "window, or end it before you start Respito again."));
    }
  }

  void onlyTheUsersOwnProgramsAreAnswered() {
    if (::getuid() != 0) QSKIP("another user's process needs root to make");
    SingleInstance first(RecordFileIn(home->appDir));
    QSignalSpy activated(&first, &SingleInstance::Activate);
    QCOMPARE(connectAs(65534, first.SocketName()), 0);
    QTest::qWait(300);
    QCOMPARE(activated.size(), 0);
    QCOMPARE(connectAs(::getuid(), first.SocketName()), 0);
    QTRY_COMPARE(activated.size(), 1);
  }
};

RESPITO_FORMS_TEST_MAIN(SingleInstanceTest)
#include "SingleInstanceTest.moc"
