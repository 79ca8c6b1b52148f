// The calendar passwords in a real keyring. On Linux the Secret Service of
// gnome-keyring-daemon, unlocked with a password of the test's, on a session
// bus of the test's own, so that the user's keyring is never touched; on
// Windows the Credential Manager (under Wine, that of the test's prefix),
// where the test deletes what it stored.
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include "TestKeyring.h"
#include "desktop/sync/Secrets.h"

class SecretsTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void cleanupTestCase();
  void storedIsReadBack_data();
  void storedIsReadBack();
  void accountsAreKeptApart();
  void storingAgainReplaces();
  void deletedIsGone();
  void keptInTheKeyringAlone();
  // Last: it stops the keyring.
  void noKeyringFailsWithTheReason();

 private:
  bool startKeyring();
  void stopKeyring();
  bool store(const QString& server, const QString& user, const QString& password, QString* error = nullptr);
  // The files under the folder whose bytes hold the text.
  static QStringList filesHolding(const QString& folder, const QByteArray& text);

  QTemporaryDir keyringHome_;
  TestKeyring keyring_{keyringHome_.path()};
  // What was stored, to be deleted at the end.
  QList<QPair<QString, QString>> stored_;
};

bool SecretsTest::store(const QString& server, const QString& user, const QString& password, QString* error) {
  stored_ << qMakePair(server, user);
  return SystemSecrets().Store(server, user, password, error);
}

bool SecretsTest::startKeyring() { return keyring_.Start(); }
void SecretsTest::stopKeyring() { keyring_.Stop(); }

QStringList SecretsTest::filesHolding(const QString& folder, const QByteArray& text) {
  QStringList holding;
  QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    QFile file(files.next());
    if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text)) holding << file.fileName();
  }
  return holding;
}

void SecretsTest::initTestCase() {
  QVERIFY(keyringHome_.isValid());
  QVERIFY2(startKeyring(), "the test's keyring did not come up");
}

void SecretsTest::cleanupTestCase() {
  // A keyring of the test's own goes with its folder; the system's keeps
  // nothing of the test's.
  if (TestKeyring::OutlivesTheTest())
    for (const auto& account : stored_) SystemSecrets().Delete(account.first, account.second, nullptr);
  stopKeyring();
}

void SecretsTest::storedIsReadBack_data() {
  QTest::addColumn<QString>("server");
  QTest::addColumn<QString>("user");
  QTest::addColumn<QString>("password");
  QTest::newRow("plain") << "https://cal.example.org/dav/" << "ann" << "s3cret";
  QTest::newRow("letters beyond ASCII") << "https://cal.example.org/dav/" << "jörg" << QString::fromUtf8("Grüße-密码-ß");
  QTest::newRow("blanks and quotes") << "https://cal.example.org/" << "ann" << " a \"quoted\" 'pass' ";
  QTest::newRow("a mail address as the user") << "https://caldav.fastmail.com/" << "ann@example.org" << "app-pw-1";
  QTest::newRow("plain http to this computer") << "http://127.0.0.1:5232/" << "test" << "x";
}

void SecretsTest::storedIsReadBack() {
  QFETCH(QString, server);
  QFETCH(QString, user);
  QFETCH(QString, password);
  QString error;
  QVERIFY2(store(server, user, password, &error), qPrintable(error));
  error = "not cleared";
  const std::optional<QString> read = SystemSecrets().Read(server, user, &error);
  QVERIFY2(read.has_value(), qPrintable(error));
  QCOMPARE(*read, password);
  QCOMPARE(error, QString());
}

void SecretsTest::accountsAreKeptApart() {
  const QString one = "https://one.example.org/", two = "https://two.example.org/";
  QVERIFY(store(one, "ann", "ann at one", nullptr));
  QVERIFY(store(one, "bob", "bob at one", nullptr));
  QVERIFY(store(two, "ann", "ann at two", nullptr));
  QCOMPARE(SystemSecrets().Read(one, "ann", nullptr).value_or("none"), QString("ann at one"));
  QCOMPARE(SystemSecrets().Read(one, "bob", nullptr).value_or("none"), QString("bob at one"));
  QCOMPARE(SystemSecrets().Read(two, "ann", nullptr).value_or("none"), QString("ann at two"));
  QString error = "not cleared";
  QVERIFY(!SystemSecrets().Read(two, "bob", &error).has_value());
  QCOMPARE(error, QString());
}

void SecretsTest::storingAgainReplaces() {
  const QString server = "https://replace.example.org/";
  QVERIFY(store(server, "ann", "first", nullptr));
  QVERIFY(store(server, "ann", "second", nullptr));
  QCOMPARE(SystemSecrets().Read(server, "ann", nullptr).value_or("none"), QString("second"));
}

void SecretsTest::deletedIsGone() {
  const QString server = "https://delete.example.org/";
  QVERIFY(store(server, "ann", "to be deleted", nullptr));
  QVERIFY(store(server, "bob", "to be kept", nullptr));
  QString error;
  QVERIFY2(SystemSecrets().Delete(server, "ann", &error), qPrintable(error));
  error = "not cleared";
  QVERIFY(!SystemSecrets().Read(server, "ann", &error).has_value());
  QCOMPARE(error, QString());
  QCOMPARE(SystemSecrets().Read(server, "bob", nullptr).value_or("none"), QString("to be kept"));
  // Nothing kept is nothing to fail on.
  QVERIFY2(SystemSecrets().Delete(server, "ann", &error), qPrintable(error));
}

void SecretsTest::keptInTheKeyringAlone() {
  const QString server = "https://kept.example.org/";
  const QString password = "kept-only-in-the-keyring-4711";
  QVERIFY(store(server, "ann", password, nullptr));
  // A new daemon on the same keyring file, asked by a new process (the
  // keyring's library keeps its session with the old daemon): the password
  // outlived the processes that held it.
  stopKeyring();
  QVERIFY(startKeyring());
  QProcess reader;
  reader.start(QCoreApplication::applicationFilePath(), {"--read", server, "ann"});
  QVERIFY(reader.waitForFinished(30000));
  QCOMPARE(QString::fromUtf8(reader.readAllStandardOutput()), password);
  QCOMPARE(reader.exitCode(), 0);
  // Neither the program's folders nor the keyring's file hold it readable.
  QCOMPARE(filesHolding(QDir::homePath(), password.toUtf8()), QStringList());
  QCOMPARE(filesHolding(keyringHome_.path(), password.toUtf8()), QStringList());
}

void SecretsTest::noKeyringFailsWithTheReason() {
  if (!TestKeyring::CanStop()) QSKIP("The system's keyring cannot be stopped");
  stopKeyring();
  const QString password = "nowhere-to-keep-0815";
  QString error;
  QVERIFY(!store("https://gone.example.org/", "ann", password, &error));
  QVERIFY(!error.isEmpty());
  QVERIFY2(!error.contains(password), qPrintable(error));
  error.clear();
  QVERIFY(!SystemSecrets().Read("https://kept.example.org/", "ann", &error).has_value());
  QVERIFY(!error.isEmpty());
  QCOMPARE(filesHolding(QDir::homePath(), password.toUtf8()), QStringList());
}

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  // The reader that keptInTheKeyringAlone starts: the password kept for a
  // server and a user, on standard output.
  if (argc == 4 && qstrcmp(argv[1], "--read") == 0) {
    QString error;
    const std::optional<QString> read = SystemSecrets().Read(argv[2], argv[3], &error);
    QTextStream(stdout) << read.value_or(QString()) << Qt::flush;
    QTextStream(stderr) << error << Qt::flush;
    return read ? 0 : 1;
  }
  SecretsTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "SecretsTest.moc"
