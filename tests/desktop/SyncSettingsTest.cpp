// The calendar sync's settings file: what is saved reads back, a damaged
// file is reported and not trusted, values of a newer version survive a
// save, and the file is written whole and private.
#include <QDir>
#include <QFile>
#include <QTest>
#include <memory>

#include "desktop/RunTime.h"
#include "desktop/sync/SyncSettings.h"
#include "platform/SysUtils.h"
#include "support/FileTimes.h"
#include "support/TempHome.h"

// Checks SyncSettings through the real file: a test puts it there with Save or writes raw bytes to
// it, then looks at what Load returns and at the error text it fills in. Raw bytes are used where
// Save could not produce the content, such as broken JSON, wrong types or unknown keys. Each test
// gets its own TempHome, so no settings file carries over from one to the next.
class SyncSettingsTest : public QObject {
  Q_OBJECT
 private slots:
  void init() { home_ = std::make_unique<TempHome>(); }
  void cleanup() { home_.reset(); }

  void withoutAFileTheDefaults() {
    // Starts non-empty, so the check below proves that Load clears the text on success and does
    // not merely leave it alone.
    QString error = "not cleared";
    const SyncSettings settings = SyncSettings::Load(&error);
    QCOMPARE(error, QString());
    QVERIFY(!settings.Configured());
    QCOMPARE(settings.serverAddress, QString());
    QVERIFY(!settings.plainHttpConfirmed);
    QVERIFY(settings.pinnedCertificates.empty());
    QVERIFY(!settings.lastSync.isValid());
    // Reading makes no file.
    QVERIFY(!QFile::exists(SyncSettings::FileName()));
  }

  void whatIsSavedReadsBack() {
    SyncSettings saved;
    saved.serverAddress = "https://cloud.example.org/";
    saved.user = QString::fromUtf8("jörg@example.org");
    saved.calendarUrl = "https://cloud.example.org/remote.php/dav/calendars/j/personal/";
    saved.plainHttpConfirmed = true;
    // One pin has a port other than 443 and one names its host by IP address, so both must survive
    // the round trip. The hashes have 64 hex digits, the length of a SHA-256.
    saved.pinnedCertificates = {{"cloud.example.org", 8443, QString(64, 'a')}, {"10.0.0.2", 443, QString(64, '0')}};
    saved.subscriptions = {"https://example.org/holidays.ics", "https://intra.example.org/team.ics"};
    // Whole seconds in UTC, so the comparison after reading does not hang on fractions or the
    // local time zone.
    saved.lastSync = QDateTime(QDate(2027, 1, 2), QTime(3, 4, 5), Qt::UTC);
    saved.lastResult = "2 sent, 1 received";
    saved.Save();
    QString error;
    const SyncSettings read = SyncSettings::Load(&error);
    QCOMPARE(error, QString());
    QCOMPARE(read.serverAddress, saved.serverAddress);
    QCOMPARE(read.user, saved.user);
    QCOMPARE(read.calendarUrl, saved.calendarUrl);
    QCOMPARE(read.plainHttpConfirmed, true);
    QVERIFY(read.pinnedCertificates == saved.pinnedCertificates);
    QCOMPARE(read.subscriptions, saved.subscriptions);
    QCOMPARE(read.lastSync, saved.lastSync);
    QCOMPARE(read.lastResult, saved.lastResult);
    QVERIFY(read.Configured());
  }

  // Qt Test pairs this with the test of the same name and runs that once per row. The array is
  // valid JSON but not an object, and the empty row is a file of zero bytes, which counts as
  // damaged, unlike a missing file.
  void aDamagedFileIsReportedAndNotTrusted_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("not JSON") << QByteArray("server=https://x/\n");
    QTest::newRow("cut off") << QByteArray("{\"server\": \"https://x/\", \"user\": \"a");
    QTest::newRow("an array") << QByteArray("[\"https://x/\"]");
    QTest::newRow("empty") << QByteArray();
  }
  void aDamagedFileIsReportedAndNotTrusted() {
    QFETCH(QByteArray, bytes);
    // No Save has run yet to create the folder, so it is made before the raw write.
    QVERIFY(QDir().mkpath(QFileInfo(SyncSettings::FileName()).path()));
    WriteFileBytes(FromQString(SyncSettings::FileName()), bytes.toStdString());
    QString error;
    const SyncSettings settings = SyncSettings::Load(&error);
    QVERIFY(error.contains(SyncSettings::FileName()));
    QVERIFY(!settings.Configured());
    QCOMPARE(settings.serverAddress, QString());
    // Left for the user to look at until a save replaces it.
    QCOMPARE(QByteArray::fromStdString(ReadFileBytes(FromQString(SyncSettings::FileName()))), bytes);
  }

  // Bad values are dropped one by one without an error. The number 7 as server and the text "yes"
  // as a flag give the defaults. Of three pins only the last has both host and hash; its "AB" is
  // read as "ab" and its missing port as 443. The empty and the numeric subscription go, leaving
  // one.
  void valuesOfWrongTypesOrIncompletePinsAreLeftOut() {
    QVERIFY(QDir().mkpath(QFileInfo(SyncSettings::FileName()).path()));
    WriteFileBytes(FromQString(SyncSettings::FileName()),
                   "{\"server\": 7, \"user\": \"ann\", \"calendar\": \"https://c/\", \"plainHttpConfirmed\": \"yes\","
                   " \"pinnedCertificates\": [{\"host\": \"c\"}, {\"sha256\": \"AB\"}, {\"host\": \"c\", \"sha256\": "
                   "\"AB\"}], \"subscriptions\": [\"\", 3, \"https://s/x.ics\"]}");
    QString error;
    const SyncSettings settings = SyncSettings::Load(&error);
    QCOMPARE(error, QString());
    QCOMPARE(settings.serverAddress, QString());
    QCOMPARE(settings.user, QString("ann"));
    QVERIFY(!settings.plainHttpConfirmed);
    QCOMPARE(settings.pinnedCertificates.size(), std::size_t(1));
    QCOMPARE(settings.pinnedCertificates[0].sha256, QString("ab"));
    QCOMPARE(settings.pinnedCertificates[0].port, 443);
    QCOMPARE(settings.subscriptions, QStringList{"https://s/x.ics"});
  }

  void valuesOfANewerVersionSurviveASave() {
    QVERIFY(QDir().mkpath(QFileInfo(SyncSettings::FileName()).path()));
    WriteFileBytes(FromQString(SyncSettings::FileName()),
                   "{\"server\": \"https://old/\", \"syncEveryMinutes\": 15, \"colour\": {\"memo\": \"#ff0000\"}}");
    SyncSettings settings = SyncSettings::Load();
    settings.serverAddress = "https://new/";
    settings.Save();
    const QByteArray bytes = QByteArray::fromStdString(ReadFileBytes(FromQString(SyncSettings::FileName())));
    // The match includes the space after the colon, so it also depends on how Save lays out the
    // JSON.
    QVERIFY(bytes.contains("\"syncEveryMinutes\": 15"));
    QVERIFY(bytes.contains("#ff0000"));
    QCOMPARE(SyncSettings::Load().serverAddress, QString("https://new/"));
  }

  void theFileIsWrittenWholeAndPrivate() {
    SyncSettings settings;
    settings.serverAddress = "https://one/";
    settings.Save();
    // The second Save has to replace an existing file, not just create one.
    settings.serverAddress = "https://two/";
    settings.Save();
    // No temporary file stays beside it.
    QCOMPARE(QDir(QFileInfo(SyncSettings::FileName()).path()).entryList(QDir::Files), QStringList{"sync.json"});
    QCOMPARE(SyncSettings::Load().serverAddress, QString("https://two/"));
    // The check is skipped where no permission bits are returned. 0600 lets only the owner read
    // and write.
    if (const std::optional<unsigned> bits = PermissionBitsOf(SyncSettings::FileName().toStdString()))
      QCOMPARE(*bits, 0600u);
  }

  void aSaveThatCannotBeMadeRaisesTheReason() {
    // The settings folder would lie under a regular file.
    WriteFileBytes(home_->root + "/blocker", "x");
    // Both variables are set so that the folder moves on Unix-like systems and on Windows alike. A
    // regular file in the path blocks creating the folder even for an administrator, which a
    // read-only folder might not.
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(home_->root + "/blocker/config"));
    qputenv("APPDATA", QByteArray::fromStdString(home_->root + "/blocker/config"));
    SyncSettings settings;
    settings.serverAddress = "https://x/";
    QVERIFY_THROWS_EXCEPTION(EFCreateError, settings.Save());
  }

 private:
  // Made anew in init and released in cleanup, so it is valid only while a test runs.
  std::unique_ptr<TempHome> home_;
};

QTEST_GUILESS_MAIN(SyncSettingsTest)
#include "SyncSettingsTest.moc"
