// The calendar sync as the program runs it, against a collection in memory
// that the worker thread talks to: what the status says for each failure,
// which saves bring a sync, and a memo typed while the server is asked.
#include <QCoreApplication>
#include <QSemaphore>
#include <QSignalSpy>
#include <QPointer>
#include <QTest>
#include <QTimeZone>
#include <atomic>
#include <memory>

#include "FakeCollection.h"
#include "desktop/DaySheet.h"
#include "desktop/RunTime.h"
#include "desktop/Session.h"
#include "desktop/sync/CalendarSync.h"
#include "desktop/sync/EventMapping.h"
#include "desktop/sync/SyncSettings.h"
#include "platform/Application.h"
#include "settings/Csetting.h"
#include "store/Cdaybook.h"
#include "support/TempHome.h"

Q_DECLARE_METATYPE(CalendarFailure)

namespace {

const char* const Collection = "https://cal.example.org/calendars/anna/work/";

// The test's collection as the worker sees it; a closed gate holds the
// worker in its first request until the test opens it.
class Forwarding : public CalendarCollection {
 public:
  Forwarding(CalendarCollection& to, QSemaphore* entered, QSemaphore* gate) : to_(to), entered_(entered), gate_(gate) {}
  std::optional<QByteArray> Tag(CalendarError* error) override {
    if (entered_ != nullptr) entered_->release();
    if (gate_ != nullptr) gate_->acquire();
    return to_.Tag(error);
  }
  std::optional<std::vector<EventRef>> List(CalendarError* error) override { return to_.List(error); }
  std::optional<std::vector<EventResource>> Fetch(const QStringList& hrefs, CalendarError* error) override {
    return to_.Fetch(hrefs, error);
  }
  std::optional<QByteArray> Put(const QString& href, const QByteArray& ics, const QByteArray& etag,
                                CalendarError* error) override {
    return to_.Put(href, ics, etag, error);
  }
  bool Delete(const QString& href, const QByteArray& etag, CalendarError* error) override {
    return to_.Delete(href, etag, error);
  }
  QString HrefFor(const QString& uid) const override { return to_.HrefFor(uid); }

 private:
  CalendarCollection& to_;
  QSemaphore* entered_;
  QSemaphore* gate_;
};

}  // namespace

class CalendarSyncTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TempHome> home;
  std::unique_ptr<CDaybook> memos;
  std::unique_ptr<DaySheet> sheet;
  std::unique_ptr<FakeCollection> server;
  std::unique_ptr<CalendarSync> sync;
  std::atomic<int> made{0};
  QSemaphore entered, gate;
  bool gated = false;
  bool withPassword = true;
  // The record file cannot be written.
  bool savesFail = false;

  static TDateTime at(int hour) { return EncodeDate(2026, 12, 15) + EncodeTime(hour, 0, 0, 0); }
  static QDateTime slot(int hour) { return QDateTime(QDate(2026, 12, 15), QTime(hour, 0), Qt::UTC); }
  AnsiString recordFile() const { return memos->Setting->DaybookFile; }
  EventMapping mapping() const { return EventMapping(QTimeZone::systemTimeZone(), recordFile()); }
  QString memoAt(int hour) const {
    const CTimeText* memo = memos->Find(at(hour));
    return memo != nullptr ? ToQString(memo->Text) : QString();
  }
  // Another client's event at the slot, as the memo's own would be.
  void serverWrites(int hour, const QString& text) {
    const QString uid = "phone-" + QString::number(hour);
    server->Write(server->HrefFor(uid), mapping().EventOf(uid, slot(hour), text, QDateTime::currentDateTimeUtc()));
  }
  void configure() {
    SyncSettings settings;
    settings.serverAddress = Collection;
    settings.calendarUrl = Collection;
    settings.user = "anna";
    settings.Save();
  }
  void newSync(SyncSchedule::Intervals intervals) {
    sync.reset(new CalendarSync(*sheet, recordFile(), intervals));
    sync->SetCollectionFactory([this](const CalDavAccount& account) -> std::unique_ptr<CalendarCollection> {
      // The password goes to the collection alone.
      if (account.password != "secret" || account.user != "anna" || account.url != QUrl(Collection))
        throw std::runtime_error("wrong account");
      ++made;
      return std::make_unique<Forwarding>(*server, gated ? &entered : nullptr, gated ? &gate : nullptr);
    });
    sync->SetPasswordReader([this](const QString& address, const QString& user, QString*) -> std::optional<QString> {
      if (!withPassword || address != Collection || user != "anna") return std::nullopt;
      return QString("secret");
    });
  }
  // One sync at once, waited for.
  void syncNow() {
    QSignalSpy ended(sync.get(), &CalendarSync::Finished);
    sync->SyncNow();
    // A sync that asks no server ends at once.
    if (ended.isEmpty()) QVERIFY(ended.wait(5000));
  }

 private slots:
  void initTestCase() { qRegisterMetaType<SyncResult>(); }
  void init() {
    home.reset(new TempHome);
    FormatSettings = BritishFormat();
    TempHome::SetFixedNow(at(8));
    memos.reset(new CDaybook);
    // As the session saves: every save but the sync's own brings a sync.
    sheet.reset(new DaySheet(*memos, [this](TDateTime key, const AnsiString& text) {
      if (savesFail) throw EFCreateError("Cannot create file record.txt. Permission denied");
      SaveMemoIn(*memos, key, text);
      sync->Saved();
    }));
    server.reset(new FakeCollection);
    made = 0;
    gated = false;
    withPassword = true;
    savesFail = false;
    configure();
    newSync(SyncSchedule::Intervals{60 * 60 * 1000, 20});
  }
  void cleanup() {
    sync.reset();
    sheet.reset();
    memos.reset();
    server.reset();
    home.reset();
  }

  void aFailureSaysWhy_data() {
    QTest::addColumn<CalendarFailure>("kind");
    QTest::addColumn<QString>("status");
    QTest::newRow("unreachable") << CalendarFailure::Unreachable << "Calendar sync failed: server not reachable";
    QTest::newRow("password") << CalendarFailure::PasswordRefused << "Calendar sync failed: password refused";
    QTest::newRow("certificate") << CalendarFailure::Certificate << "Calendar sync failed: certificate not trusted";
    QTest::newRow("no calendar") << CalendarFailure::NotACalendar
                                 << "Calendar sync failed: the address is no calendar";
    QTest::newRow("changed") << CalendarFailure::Changed
                             << "Calendar sync failed: an event changed meanwhile, retried later";
    QTest::newRow("gone") << CalendarFailure::NotFound << "Calendar sync failed: the calendar is gone";
    QTest::newRow("too large") << CalendarFailure::TooLarge << "Calendar sync failed: the server's answer is too large";
    QTest::newRow("insecure") << CalendarFailure::Insecure << "Calendar sync failed: plain http not allowed";
    QTest::newRow("server") << CalendarFailure::Server << "Calendar sync failed: the server refused it";
  }
  // The failure stays in the status until a sync succeeds; the last sync's
  // line in the settings says the same.
  void aFailureSaysWhy() {
    QFETCH(CalendarFailure, kind);
    QFETCH(QString, status);
    SaveMemoIn(*memos, at(9), "Standup");
    server->failNext = kind;
    QSignalSpy ended(sync.get(), &CalendarSync::Finished);
    syncNow();
    QCOMPARE(sync->Status(), status);
    QCOMPARE(ended.at(0).at(1).toString(), status);
    QVERIFY(server->events.empty());
    QVERIFY(SyncSettings::Load().lastResult.startsWith(status));
    QVERIFY(SyncSettings::Load().lastSync.isValid());
    syncNow();
    QCOMPARE(sync->Status(), QString());
    QCOMPARE(SyncSettings::Load().lastResult, QString("1 sent, 0 received, 0 merged, 0 failed"));
    QCOMPARE(server->events.size(), std::size_t(1));
  }

  void noPasswordAsksNoServer() {
    withPassword = false;
    syncNow();
    QCOMPARE(sync->Status(), QString("Calendar sync failed: password refused"));
    QCOMPARE(made.load(), 0);
  }

  void notSetUpDoesNothing() {
    QFile::remove(SyncSettings::FileName());
    sync->Start();
    SaveMemoIn(*memos, at(9), "Standup");
    QSignalSpy ended(sync.get(), &CalendarSync::Finished);
    QVERIFY(!ended.wait(200));
    QString why;
    bool told = false;
    sync->SyncThen([&](const std::optional<SyncResult>& result, const QString& reason) {
      told = !result;
      why = reason;
    });
    QVERIFY(told);
    QVERIFY(why.contains("not set up"));
    QCOMPARE(made.load(), 0);
  }

  // A burst of saves brings one sync; the memos the sync itself commits
  // bring none.
  void savesBringOneSync() {
    QSignalSpy ended(sync.get(), &CalendarSync::Finished);
    sync->Start();
    QVERIFY(ended.wait(5000));
    QCOMPARE(ended.size(), 1);
    for (int hour : {9, 10, 11})
      QCOMPARE(sheet->Commit(QDate(2026, 12, 15), EncodeTime(hour, 0, 0, 0), QString(), "Memo " + QString::number(hour),
                             nullptr),
               DaySheet::Outcome::Saved);
    QVERIFY(ended.wait(5000));
    QVERIFY(!ended.wait(300));
    QCOMPARE(ended.size(), 2);
    QCOMPARE(server->events.size(), std::size_t(3));
    serverWrites(14, "Dentist");
    syncNow();
    QCOMPARE(memoAt(14), QString("Dentist"));
    QVERIFY(!ended.wait(300));
    QCOMPARE(ended.size(), 3);
  }

  // The memo typed while the server is asked stays; the server's text
  // comes below it at the next sync.
  void aMemoTypedMeanwhileStays() {
    serverWrites(9, "Dentist");
    gated = true;
    QSignalSpy ended(sync.get(), &CalendarSync::Finished);
    sync->SyncNow();
    QVERIFY(entered.tryAcquire(1, 5000));
    QCOMPARE(sheet->Commit(QDate(2026, 12, 15), EncodeTime(9, 0, 0, 0), QString(), "Mine", nullptr),
             DaySheet::Outcome::Saved);
    gate.release();
    QVERIFY(ended.wait(5000));
    QCOMPARE(memoAt(9), QString("Mine"));
    gated = false;
    // The save meanwhile asked for another sync, which merges.
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 2, 5000);
    QCOMPARE(memoAt(9), QString("Mine\n\u2014 changed on the server: Dentist"));
  }

  // The server's memo that cannot be saved is reported as a failed save,
  // and comes at the next sync that can save it.
  void aSaveThatFailsIsReportedAndRetried() {
    serverWrites(9, "Dentist");
    savesFail = true;
    QSignalSpy failed(sync.get(), &CalendarSync::SaveFailed);
    syncNow();
    QCOMPARE(failed.size(), 1);
    QVERIFY2(failed.at(0).at(0).toString().contains("Permission denied"), qPrintable(failed.at(0).at(0).toString()));
    QVERIFY(!sync->Status().isEmpty());
    savesFail = false;
    syncNow();
    QCOMPARE(memoAt(9), QString("Dentist"));
    QCOMPARE(sync->Status(), QString());
    QCOMPARE(failed.size(), 1);
  }

  // The end of the program does not wait for a server that does not answer.
  void quittingAbandonsAHungExchange() {
    gated = true;
    sync->SetQuitWait(100);
    sync->SyncNow();
    QVERIFY(entered.tryAcquire(1, 5000));
    const QPointer<QThread> worker = sync->Worker();
    QVERIFY(worker != nullptr);
    sync.reset();
    QVERIFY(worker != nullptr);
    // The worker ends once let go, and goes; nothing of it is applied.
    gate.release();
    QTRY_VERIFY_WITH_TIMEOUT(worker.isNull(), 10000);
    QVERIFY(memoAt(9).isEmpty());
  }
};

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  CalendarSyncTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "CalendarSyncTest.moc"
