// The calendar sync against real servers, Radicale and Xandikos: each
// side's change, both sides', and a sync broken off after a write, checked
// in the record file's bytes and in what python3-caldav reads on the server.
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <map>
#include <memory>
#include <stdexcept>

#include "CalDavServers.h"
#include "desktop/DaySheet.h"
#include "desktop/RunTime.h"
#include "desktop/Session.h"
#include "desktop/sync/CalDavCollection.h"
#include "desktop/sync/SyncEngine.h"
#include "settings/Csetting.h"
#include "store/Cdaybook.h"
#include "support/TempHome.h"

// Runs the engine between a daybook in a temporary home and a live calendar, then compares record
// file, server and result counts. The servers start once and serve the whole run, while home,
// daybook and sheet are made anew for each row. Calendar, wrapper and engine are built inside the
// case, since the server depends on the row's kind; the address has to be set before newEngine()
// reads it. What the engine sends passes through Interrupted to the CalDavCollection, and what it
// receives reaches the daybook through the sheet's callback. The metatype declaration lets the
// server kind travel in a data column.
Q_DECLARE_METATYPE(CalDavServer::Kind)

namespace {

// A type of its own, so that the check for the broken-off sync is not met by some other
// runtime_error thrown on the way.
struct Crash : std::runtime_error {
  Crash() : std::runtime_error("the program ended after a write to the server") {}
};

// The server's calendar, ending the program once after a write when asked.
class Interrupted : public CalendarCollection {
 public:
  // Keeps a reference and owns nothing, so the wrapped calendar has to outlive this object;
  // cleanup() drops the two in that order.
  explicit Interrupted(CalendarCollection& calendar) : calendar_(calendar) {}
  bool crashAfterPut = false;
  std::optional<QByteArray> Tag(CalendarError* error) override { return calendar_.Tag(error); }
  std::optional<std::vector<EventRef>> List(CalendarError* error) override { return calendar_.List(error); }
  std::optional<std::vector<EventResource>> Fetch(const QStringList& hrefs, CalendarError* error) override {
    return calendar_.Fetch(hrefs, error);
  }
  std::optional<QByteArray> Put(const QString& href, const QByteArray& ics, const QByteArray& etag,
                                CalendarError* error) override {
    // The write is made first and the exception comes after it: the server then holds the event,
    // but the caller never gets the new etag.
    std::optional<QByteArray> tag = calendar_.Put(href, ics, etag, error);
    // A write the server refused gives no tag; it is handed back as usual and leaves the flag set
    // for the next write that succeeds.
    if (tag && crashAfterPut) {
      // Cleared before the throw, so a later sync through the same object gets its writes through.
      crashAfterPut = false;
      throw Crash();
    }
    return tag;
  }
  bool Delete(const QString& href, const QByteArray& etag, CalendarError* error) override {
    return calendar_.Delete(href, etag, error);
  }
  QString HrefFor(const QString& uid) const override { return calendar_.HrefFor(uid); }

 private:
  CalendarCollection& calendar_;
};

// Whatever is not Radicale is called xandikos, so a third kind would need its own branch here to
// keep the row names apart.
const char* KindName(CalDavServer::Kind kind) { return kind == CalDavServer::Kind::Radicale ? "radicale" : "xandikos"; }

}  // namespace

class SyncEngineServerTest : public QObject {
  Q_OBJECT

  std::map<CalDavServer::Kind, std::unique_ptr<CalDavServer>> servers;
  // From here to the engine the members stand in the order they depend on each other; destruction
  // runs the other way round, as cleanup() does.
  std::unique_ptr<TempHome> home;
  std::unique_ptr<CDaybook> memos;
  std::unique_ptr<DaySheet> sheet;
  std::unique_ptr<CalDavCollection> calendar;
  std::unique_ptr<Interrupted> interrupted;
  std::unique_ptr<SyncEngine> engine;
  QString address;
  // Fixed rather than taken from the machine, so that 09:00 UTC falls into the 10:00 slot wherever
  // the test runs.
  const QTimeZone berlin{"Europe/Berlin"};
  // python3-caldav writes its events at 09:00 UTC on 4 January 2027: 10:00
  // in Berlin, the slot the cases use.
  static TDateTime slotTime() { return EncodeDate(2027, 1, 4) + EncodeTime(10, 0, 0, 0); }
  // The same wall time as slotTime(), 10:00, under a UTC label; it is not the instant 09:00 UTC at
  // which the event takes place.
  static QDateTime slot() { return QDateTime(QDate(2027, 1, 4), QTime(10, 0), Qt::UTC); }

  CalDavServer& server() {
    // QFETCH reads the current row, so this helper, and events() with it, works only in a test
    // function whose data has a "kind" column.
    QFETCH(CalDavServer::Kind, kind);
    return *servers.at(kind);
  }
  AnsiString recordFile() const { return memos->Setting->DaybookFile; }
  EventMapping mapping() const { return EventMapping(berlin, recordFile()); }
  // Worked out from the slot and the record file's name without asking the server, so a case knows
  // the uid to expect before it syncs.
  QString ourUid() const { return mapping().UidOf(slot()); }
  // Each engine gets the same state file name, so a second call acts as a restart of the program:
  // what the old engine held in memory is gone, what it stored can be read.
  void newEngine() { engine.reset(new SyncEngine(*sheet, mapping(), address, SyncState::DefaultFileName())); }
  // Writes to the daybook directly, as an edit outside the sync. Empty text is how the cases
  // delete the memo.
  void type(const QString& text) { SaveMemoIn(*memos, slotTime(), FromQString(text)); }
  SyncResult sync() { return engine->Run(*interrupted); }
  // The events as python3-caldav reads them, each "UID<TAB>SUMMARY".
  QStringList events() { return server().Events(); }
  // An empty uid removes every event. The listing gives no uid, so the events are fetched and the
  // uid is read from their iCalendar text; the etag from that fetch goes with the deletion.
  void removeOnServer(const QString& uid) {
    CalendarError error;
    const auto listed = calendar->List(&error);
    QVERIFY2(listed, qPrintable(error.detail));
    const auto fetched = calendar->Fetch(
        [&] {
          QStringList hrefs;
          for (const EventRef& ref : *listed) hrefs << ref.href;
          return hrefs;
        }(),
        &error);
    QVERIFY2(fetched, qPrintable(error.detail));
    for (const EventResource& resource : *fetched)
      if (uid.isEmpty() || mapping().Read(resource.ics).uid == uid)
        QVERIFY2(calendar->Delete(resource.href, resource.etag, &error), qPrintable(error.detail));
  }

 private slots:
  void initTestCase() {
    for (CalDavServer::Kind kind : {CalDavServer::Kind::Radicale, CalDavServer::Kind::Xandikos}) {
      auto started = std::make_unique<CalDavServer>(kind);
      QVERIFY2(started->Started(), qPrintable(started->Failure()));
      // Stored only once the start has been checked, so server() never finds one that failed to
      // start.
      servers[kind] = std::move(started);
    }
  }
  void cleanupTestCase() { servers.clear(); }

  void init() {
    home.reset(new TempHome);
    // DateTimeToStr follows these settings, and the expected bytes of the record file are built
    // with it.
    FormatSettings = BritishFormat();
    // Noon on the day before the slot: the memo lies 22 hours ahead on whatever day the test is
    // run.
    TempHome::SetFixedNow(EncodeDate(2027, 1, 3) + EncodeTime(12, 0, 0, 0));
    memos.reset(new CDaybook);
    sheet.reset(new DaySheet(*memos, [this](TDateTime key, const AnsiString& text) { SaveMemoIn(*memos, key, text); }));
  }
  void cleanup() {
    // Users go before what they use: the engine holds the sheet, the wrapper refers to the
    // calendar, and the sheet's callback writes to the daybook.
    engine.reset();
    interrupted.reset();
    calendar.reset();
    sheet.reset();
    memos.reset();
    home.reset();
  }

  // What both sides agreed on in a first sync, what each side holds before
  // the second ("" for nothing; the server's change made with
  // python3-caldav, which changes the summary alone), and the memo after it.
  void aChangeOnEitherSide_data() {
    QTest::addColumn<CalDavServer::Kind>("kind");
    QTest::addColumn<QString>("agreed");
    QTest::addColumn<QString>("local");
    QTest::addColumn<QString>("remote");
    QTest::addColumn<QString>("result");
    const QString marker = "\n\u2014 changed on the server: ";
    for (CalDavServer::Kind kind : {CalDavServer::Kind::Radicale, CalDavServer::Kind::Xandikos}) {
      // Streams the kind as the first column already, so each row below gives just the four texts.
      const auto row = [kind](const char* name) -> QTestData& {
        return QTest::addRow("%s: %s", KindName(kind), name) << kind;
      };
      row("memo added in Respito") << ""
                                   << "Standup"
                                   << ""
                                   << "Standup";
      row("memo changed in Respito") << "Standup"
                                     << "Standup moved"
                                     << "Standup"
                                     << "Standup moved";
      row("memo deleted in Respito") << "Standup"
                                     << ""
                                     << "Standup"
                                     << "";
      row("event added on the server") << ""
                                       << ""
                                       << "Dentist"
                                       << "Dentist";
      row("event changed on the server") << "Standup"
                                         << "Standup"
                                         << "Standup in room 4"
                                         << "Standup in room 4";
      row("event deleted on the server") << "Standup"
                                         << "Standup"
                                         << ""
                                         << "";
      // Neither text is lost: the memo's own comes first, then a line with the marker and the
      // server's text.
      row("both changed") << "Standup"
                          << "Standup 10 min"
                          << "Standup in room 4"
                          << "Standup 10 min" + marker + "Standup in room 4";
      // A change wins over a deletion, here and in the row after it with the sides exchanged.
      row("deleted in Respito, changed on the server") << "Standup"
                                                       << ""
                                                       << "Standup in room 4"
                                                       << "Standup in room 4";
      row("changed in Respito, deleted on the server") << "Standup"
                                                       << "Standup 10 min"
                                                       << ""
                                                       << "Standup 10 min";
    }
  }
  // Three syncs: the first sets the agreed state, the second carries the row's changes, the third
  // must find nothing to do.
  void aChangeOnEitherSide() {
    QFETCH(QString, agreed);
    QFETCH(QString, local);
    QFETCH(QString, remote);
    QFETCH(QString, result);
    CalDavServer& on = server();
    CalDavAccount account;
    account.url = on.Calendar();
    account.user = on.User();
    account.password = on.Password();
    calendar.reset(new CalDavCollection(account));
    interrupted.reset(new Interrupted(*calendar));
    address = on.Calendar().toString();
    // The servers outlive the rows, so events left by an earlier row would otherwise turn up in
    // this one's listing.
    removeOnServer(QString());
    newEngine();

    // With nothing agreed the first sync still runs, on two empty sides, so that what is added
    // afterwards meets an engine that has synced before.
    if (!agreed.isEmpty()) type(agreed);
    QCOMPARE(sync().failed, 0);
    QCOMPARE(events(), agreed.isEmpty() ? QStringList() : QStringList{ourUid() + "\t" + agreed});

    if (local != agreed) type(local);
    QString uid = ourUid();
    // As remote differs from agreed, at most one of them is empty: no remote text means a
    // deletion, no agreed text a new event, and two texts a changed summary.
    if (remote != agreed) {
      if (remote.isEmpty()) {
        removeOnServer(ourUid());
      } else if (agreed.isEmpty()) {
        // An event made on the server keeps its own uid through the sync, so the last comparison
        // must look for this one instead of ours.
        uid = "phone-1@example.org";
        QVERIFY(on.AddEvent(uid, remote));
      } else {
        QVERIFY(on.ChangeEvent(ourUid(), remote));
      }
    }
    const SyncResult second = sync();
    QVERIFY2(second.failed == 0, qPrintable(second.error.detail));
    // The file holds the date and time, then the text between two 0x03 bytes; without a memo it
    // must be empty, with no date left behind.
    QCOMPARE(QByteArray::fromStdString(ReadFileBytes(recordFile())),
             result.isEmpty()
                 ? QByteArray()
                 : QByteArray::fromStdString(DateTimeToStr(slotTime()) + "\x03" + FromQString(result) + "\x03"));
    // The summary is the memo's first line alone. After "both changed" it is "Standup 10 min", and
    // the marker line shows only in the whole text read below.
    QCOMPARE(events(), result.isEmpty() ? QStringList() : QStringList{uid + "\t" + result.section('\n', 0, 0)});
    // The event's whole text is the memo's.
    if (!result.isEmpty()) {
      CalendarError error;
      const auto listed = calendar->List(&error);
      QVERIFY(listed && listed->size() == 1);
      const auto fetched = calendar->Fetch({listed->front().href}, &error);
      QVERIFY(fetched && fetched->size() == 1);
      QCOMPARE(mapping().Read(fetched->front().ics).text, result);
    }
    // Agreed: nothing is left to do.
    const SyncResult third = sync();
    QCOMPARE(third.sent + third.received + third.merged + third.failed, 0);
  }

  // Ended after the write to the server and before the state was kept: the
  // next start neither doubles the event nor loses the memo.
  void interruptedAfterThePut_data() {
    QTest::addColumn<CalDavServer::Kind>("kind");
    for (CalDavServer::Kind kind : {CalDavServer::Kind::Radicale, CalDavServer::Kind::Xandikos})
      QTest::newRow(KindName(kind)) << kind;
  }
  void interruptedAfterThePut() {
    CalDavServer& on = server();
    CalDavAccount account;
    account.url = on.Calendar();
    account.user = on.User();
    account.password = on.Password();
    calendar.reset(new CalDavCollection(account));
    interrupted.reset(new Interrupted(*calendar));
    address = on.Calendar().toString();
    removeOnServer(QString());
    newEngine();
    type("Standup");
    // Set after the calendar was emptied and just before the sync, so the first successful write
    // in that sync is the one that breaks it off.
    interrupted->crashAfterPut = true;
    QVERIFY_THROWS_EXCEPTION(Crash, sync());
    // Proves that the write did reach the server before the exception; otherwise the second sync
    // would be a plain first upload.
    QCOMPARE(events(), QStringList{ourUid() + "\tStandup"});
    // The wrapper stays, its flag now cleared; only the engine is replaced, so it has to go by the
    // stored state, the daybook and the server.
    newEngine();
    const SyncResult again = sync();
    QVERIFY2(again.failed == 0, qPrintable(again.error.detail));
    QCOMPARE(events(), QStringList{ourUid() + "\tStandup"});
    // The escape in "\x03Standup" ends at the S because that is no hex digit. A memo beginning
    // with a digit or a letter from A to F would need the literal split after \x03.
    QCOMPARE(QByteArray::fromStdString(ReadFileBytes(recordFile())),
             QByteArray::fromStdString(DateTimeToStr(slotTime()) + "\x03Standup\x03"));
  }
};

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  SyncEngineServerTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "SyncEngineServerTest.moc"
