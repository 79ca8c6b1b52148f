// The calendar sync against a collection in memory: each side's change, both
// sides' changes, a sync broken off after a write, the events that are no
// memos, and the record file's bytes and character set afterwards.
#include <QCoreApplication>
#include <QTest>
#include <QTranslator>
#include <QTimeZone>
#include <memory>
#include <thread>

#include "FakeCollection.h"
#include "desktop/DaySheet.h"
#include "desktop/ICalendar.h"
#include "desktop/RunTime.h"
#include "desktop/Session.h"
#include "desktop/sync/EventMapping.h"
#include "desktop/sync/SyncEngine.h"
#include "desktop/sync/SyncState.h"
#include "platform/Application.h"
#include "settings/Csetting.h"
#include "store/Cdaybook.h"
#include "store/Slots.h"
#include "support/TempHome.h"

namespace {

const char* const Collection = "https://cal.example.org/calendars/anna/work/";

// An event as a phone's calendar writes it: times in UTC, the summary and
// the notes, and whatever else is given.
QByteArray phoneEvent(const QString& uid, const QString& start, const QString& end, const QString& summary,
                      const QString& description = QString(), const QString& more = QString()) {
  QString text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Phone//Calendar//EN\r\nBEGIN:VEVENT\r\nUID:" + uid +
                 "\r\nDTSTAMP:20261201T120000Z\r\nDTSTART" + start + "\r\n";
  if (!end.isEmpty()) text += "DTEND" + end + "\r\n";
  text += "SUMMARY:" + summary + "\r\n";
  if (!description.isEmpty()) text += "DESCRIPTION:" + QString(description).replace("\n", "\\n") + "\r\n";
  text += more + "END:VEVENT\r\nEND:VCALENDAR\r\n";
  return text.toUtf8();
}

}  // namespace

// A language whose marker above the server's text is another.
class OtherMarker : public QTranslator {
 public:
  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* source, const char*, int) const override {
    if (qstrcmp(context, "SyncEngine") == 0 && QString::fromUtf8(source).startsWith("\u2014 changed"))
      return "\u2014 auf dem Server ge\u00e4ndert: ";
    return QString();
  }
};

class SyncEngineTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TempHome> home;
  std::unique_ptr<CDaybook> memos;
  std::unique_ptr<DaySheet> sheet;
  std::unique_ptr<FakeCollection> server;
  std::unique_ptr<SyncEngine> engine;
  const QTimeZone berlin{"Europe/Berlin"};

  static TDateTime at(int day, int hour) { return EncodeDate(2026, 12, day) + EncodeTime(hour, 0, 0, 0); }
  static QDateTime slot(int day, int hour) { return QDateTime(QDate(2026, 12, day), QTime(hour, 0), Qt::UTC); }
  static AnsiString line(int day, int hour, const AnsiString& text) {
    return DateTimeToStr(at(day, hour)) + "\x03" + text + "\x03";
  }
  AnsiString recordFile() const { return memos->Setting->DaybookFile; }
  AnsiString stateFile() const { return SyncState::DefaultFileName(); }
  EventMapping mapping() const { return EventMapping(berlin, recordFile()); }
  QString ourHref(int day, int hour) const { return server->HrefFor(mapping().UidOf(slot(day, hour))); }
  void newEngine() { engine.reset(new SyncEngine(*sheet, mapping(), Collection, stateFile())); }
  void type(int day, int hour, const QString& text) { SaveMemoIn(*memos, at(day, hour), FromQString(text)); }
  SyncResult sync() { return engine->Run(*server); }
  // The server's events that are memos: slot and text.
  std::map<QDateTime, QString> serverMemos() const {
    std::map<QDateTime, QString> found;
    for (const auto& [href, stored] : server->events) {
      const EventReading reading = mapping().Read(stored.ics);
      if (reading.memo) found[reading.slot] = reading.text;
    }
    return found;
  }
  // Another client sets the event of the slot (the phone, over our event).
  void serverWrites(int day, int hour, const QString& text) {
    const QString href = ourHref(day, hour);
    const auto utc = [day](int h) { return QString(":202612%1T%2").arg(day).arg(h * 10000, 6, 10, QChar('0')) + "Z"; };
    // Berlin is an hour ahead of UTC in December.
    server->Write(
        href, phoneEvent(mapping().UidOf(slot(day, hour)), utc(hour - 1), utc(hour), text.section('\n', 0, 0), text));
  }

 private slots:
  void init() {
    home.reset(new TempHome);
    FormatSettings = BritishFormat();
    TempHome::SetFixedNow(at(15, 8));
    memos.reset(new CDaybook);
    sheet.reset(new DaySheet(*memos, [this](TDateTime key, const AnsiString& text) { SaveMemoIn(*memos, key, text); }));
    server.reset(new FakeCollection);
    newEngine();
  }
  void cleanup() {
    engine.reset();
    sheet.reset();
    memos.reset();
    server.reset();
    home.reset();
  }

  // The slot of 09:00 on 15 December: what both sides agreed on in a first
  // sync, what each side holds before the second ("" for nothing), and what
  // both hold after it.
  void aChangeOnEitherSide_data() {
    QTest::addColumn<QString>("agreed");
    QTest::addColumn<QString>("local");
    QTest::addColumn<QString>("remote");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("sent");
    QTest::addColumn<int>("received");
    QTest::addColumn<int>("merged");
    const QString marker = "\n\u2014 changed on the server: ";
    QTest::newRow("memo added in Respito") << ""
                                           << "Standup"
                                           << ""
                                           << "Standup" << 1 << 0 << 0;
    QTest::newRow("memo of two lines added in Respito") << ""
                                                        << "Review\nbring the notes"
                                                        << ""
                                                        << "Review\nbring the notes" << 1 << 0 << 0;
    QTest::newRow("memo changed in Respito") << "Standup"
                                             << "Standup moved"
                                             << "Standup"
                                             << "Standup moved" << 1 << 0 << 0;
    QTest::newRow("memo deleted in Respito") << "Standup"
                                             << ""
                                             << "Standup"
                                             << "" << 1 << 0 << 0;
    QTest::newRow("event added on the server") << ""
                                               << ""
                                               << "Dentist"
                                               << "Dentist" << 0 << 1 << 0;
    QTest::newRow("event changed on the server") << "Standup"
                                                 << "Standup"
                                                 << "Standup\nin room 4"
                                                 << "Standup\nin room 4" << 0 << 1 << 0;
    QTest::newRow("event deleted on the server") << "Standup"
                                                 << "Standup"
                                                 << ""
                                                 << "" << 0 << 1 << 0;
    QTest::newRow("both changed") << "Standup"
                                  << "Standup 10 min"
                                  << "Standup in room 4"
                                  << "Standup 10 min" + marker + "Standup in room 4" << 0 << 0 << 1;
    QTest::newRow("both changed alike") << "Standup"
                                        << "Standup 10 min"
                                        << "Standup 10 min"
                                        << "Standup 10 min" << 0 << 0 << 0;
    QTest::newRow("both added, each its own") << ""
                                              << "Lunch"
                                              << "Lunch with Bo"
                                              << "Lunch" + marker + "Lunch with Bo" << 0 << 0 << 1;
    QTest::newRow("deleted in Respito, changed on the server") << "Standup"
                                                               << ""
                                                               << "Standup in room 4"
                                                               << "Standup in room 4" << 0 << 1 << 0;
    QTest::newRow("changed in Respito, deleted on the server") << "Standup"
                                                               << "Standup 10 min"
                                                               << ""
                                                               << "Standup 10 min" << 1 << 0 << 0;
    QTest::newRow("deleted on both sides") << "Standup"
                                           << ""
                                           << ""
                                           << "" << 0 << 0 << 0;
    QTest::newRow("non-Latin-1 summary from the server") << ""
                                                         << ""
                                                         << "\u4F1A\u8B70 \u03A9mega \u2013 \U0001F4C5"
                                                         << "\u4F1A\u8B70 \u03A9mega \u2013 \U0001F4C5" << 0 << 1 << 0;
  }
  void aChangeOnEitherSide() {
    QFETCH(QString, agreed);
    QFETCH(QString, local);
    QFETCH(QString, remote);
    QFETCH(QString, result);
    QFETCH(int, sent);
    QFETCH(int, received);
    QFETCH(int, merged);
    type(15, 11, "Other memo");
    if (!agreed.isEmpty()) type(15, 9, agreed);
    const SyncResult first = sync();
    QCOMPARE(first.failed, 0);
    QCOMPARE(serverMemos().size(), std::size_t(agreed.isEmpty() ? 1 : 2));

    if (local != agreed) type(15, 9, local);
    if (remote != agreed) {
      if (remote.isEmpty())
        server->Remove(ourHref(15, 9));
      else if (agreed.isEmpty())
        server->Write("/calendars/anna/work/phone-7.ics",
                      phoneEvent("phone-7@example.org", ":20261215T080000Z", ":20261215T090000Z", remote));
      else
        serverWrites(15, 9, remote);
    }
    const SyncResult second = sync();
    QCOMPARE(second.failed, 0);
    QCOMPARE(second.sent, sent);
    QCOMPARE(second.received, received);
    QCOMPARE(second.merged, merged);

    // Newest first, as the store writes them.
    const AnsiString expected =
        line(15, 11, "Other memo") + (result.isEmpty() ? AnsiString() : line(15, 9, FromQString(result)));
    QCOMPARE(QByteArray::fromStdString(ReadFileBytes(recordFile())), QByteArray::fromStdString(expected));
    std::map<QDateTime, QString> wanted = {{slot(15, 11), "Other memo"}};
    if (!result.isEmpty()) wanted[slot(15, 9)] = result;
    QCOMPARE(serverMemos(), wanted);
    QCOMPARE(server->events.size(), wanted.size());

    // Agreed now: the next sync finds nothing to do (after a write of its own
    // it lists the events once more), and then asks for the tag and stops.
    const SyncResult third = sync();
    QCOMPARE(third.sent + third.received + third.merged + third.failed, 0);
    const int calls = server->calls;
    QVERIFY(sync().idle);
    QCOMPARE(server->calls, calls + 1);
  }

  // Which events are memos, of which slot, with which text.
  void anEventAsAMemo_data() {
    QTest::addColumn<QByteArray>("event");
    QTest::addColumn<QString>("slotText");  // "" for no memo
    QTest::addColumn<QString>("text");
    const auto at9 = [](const QString& summary, const QString& description, const QString& more = QString()) {
      return phoneEvent("m@x", ":20261215T080000Z", ":20261215T090000Z", summary, description, more);
    };
    QTest::newRow("summary alone") << at9("Dentist", "") << "20261215T090000"
                                   << "Dentist";
    QTest::newRow("notes below the summary") << at9("Dentist", "bring the card") << "20261215T090000"
                                             << "Dentist\nbring the card";
    QTest::newRow("the memo's own: the description begins with the summary")
        << at9("Dentist", "Dentist\nbring the card") << "20261215T090000"
        << "Dentist\nbring the card";
    QTest::newRow("a memo's own event whose title was changed elsewhere")
        << phoneEvent("20261215T080000Z-0123456789abcdef@respito", ":20261215T080000Z", ":20261215T090000Z",
                      "Standup in room 4", "Standup\nbring the notes")
        << "20261215T090000" << "Standup in room 4\nbring the notes";
    QTest::newRow("a memo's own event of one line whose title was changed elsewhere")
        << phoneEvent("20261215T080000Z-0123456789abcdef@respito", ":20261215T080000Z", ":20261215T090000Z",
                      "Standup in room 4", "Standup")
        << "20261215T090000" << "Standup in room 4";
    QTest::newRow("escaped text") << at9("Tea\\; cake\\, milk", "") << "20261215T090000"
                                  << "Tea; cake, milk";
    QTest::newRow("half an hour at a full hour")
        << phoneEvent("m@x", ":20261215T080000Z", ":20261215T083000Z", "Short") << "20261215T090000"
        << "Short";
    QTest::newRow("a whole day from a full hour")
        << phoneEvent("m@x", ":20261215T080000Z", ":20261216T080000Z", "Long") << "20261215T090000"
        << "Long";
    QTest::newRow("floating wall time") << phoneEvent("m@x", ":20261215T090000", ":20261215T100000", "Here")
                                        << "20261215T090000"
                                        << "Here";
    QTest::newRow("in another zone") << phoneEvent("m@x", ";TZID=America/New_York:20261215T030000",
                                                   ";TZID=America/New_York:20261215T040000", "Call NY")
                                     << "20261215T090000"
                                     << "Call NY";
    QTest::newRow("not at a full hour") << phoneEvent("m@x", ":20261215T081500Z", ":20261215T091500Z", "Late") << ""
                                        << "";
    QTest::newRow("longer than a day") << phoneEvent("m@x", ":20261215T080000Z", ":20261216T090000Z", "Long") << ""
                                       << "";
    QTest::newRow("all-day") << phoneEvent("m@x", ";VALUE=DATE:20261215", ";VALUE=DATE:20261216", "Off") << ""
                             << "";
    QTest::newRow("recurring") << at9("Weekly", "", "RRULE:FREQ=WEEKLY\r\n") << ""
                               << "";
    QTest::newRow("a changed occurrence") << at9("Weekly", "", "RECURRENCE-ID:20261215T080000Z\r\n") << ""
                                          << "";
  }
  void anEventAsAMemo() {
    QFETCH(QByteArray, event);
    QFETCH(QString, slotText);
    QFETCH(QString, text);
    const EventReading reading = mapping().Read(event);
    QVERIFY(reading.valid);
    QCOMPARE(reading.memo, !slotText.isEmpty());
    if (!reading.memo) return;
    QCOMPARE(SlotTextOf(reading.slot), slotText);
    QCOMPARE(reading.text, text);
  }

  // An event in Berlin's time by the zone's name alone, as some clients
  // write it, read in another zone: the zone's rules come from the zone
  // data the program brings (Windows has none that libical reads; without
  // it the time would float, and land at 15:00 in every zone).
  void anEventInAnotherZone_data() {
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("slotText");
    QTest::newRow("winter, read in UTC") << QByteArray("UTC") << "20261215T150000"
                                         << "20261215T140000";
    QTest::newRow("summer, read in UTC") << QByteArray("UTC") << "20270715T150000"
                                         << "20270715T130000";
    // Offsets alone: Qt under Wine knows few zones by their names.
    QTest::newRow("winter, read nine hours ahead of UTC, a night slot")
        << QByteArray("UTC+09:00") << "20261215T150000"
        << "20261215T230000";
    QTest::newRow("the night before, read five hours behind UTC, a night slot")
        << QByteArray("UTC-05:00") << "20261216T030000"
        << "20261215T210000";
  }
  void anEventInAnotherZone() {
    QFETCH(QByteArray, zone);
    QFETCH(QString, start);
    QFETCH(QString, slotText);
    const QTimeZone reader(zone);
    QVERIFY(reader.isValid());
    const QString end = start.left(9) + QString::number(start.mid(9, 2).toInt() + 1).rightJustified(2, '0') + "0000";
    const EventReading reading = EventMapping(reader, recordFile())
                                     .Read(phoneEvent("z@x", ";TZID=Europe/Berlin:" + start,
                                                      ";TZID=Europe/Berlin:" + end, "Call Hamburg"));
    QVERIFY(reading.memo);
    QCOMPARE(SlotTextOf(reading.slot), slotText);
    QCOMPARE(reading.text, QString("Call Hamburg"));
  }

  // An event after midnight is the memo of the night view's slot, on its
  // own day; the sheet hears of it.
  void anEventOfTheSmallHoursIsANightSlotsMemo() {
    server->Write("/calendars/anna/work/late.ics",
                  phoneEvent("late@x", ":20261216T000000Z", ":20261216T010000Z", "Night train"));
    int heard = 0;
    connect(sheet.get(), &DaySheet::ChangedElsewhere, this, [&heard] { ++heard; });
    QCOMPARE(sync().received, 1);
    QCOMPARE(heard, 1);
    QCOMPARE(QByteArray::fromStdString(ReadFileBytes(recordFile())),
             QByteArray::fromStdString(line(16, 1, "Night train")));
    sheet->SetDay(QDate(2026, 12, 15));
    sheet->SetNightView(true);
    QCOMPARE(sheet->StoredText(SlotRowOf(1)), QString("Night train"));
  }

  // A memo holding a control character is shown with it and sent without:
  // the server's next change still replaces it.
  void aMemoWithAControlCharacter() {
    type(15, 9, "Ring\x07 Bo");
    QCOMPARE(sync().sent, 1);
    QCOMPARE(serverMemos()[slot(15, 9)], QString("Ring Bo"));
    serverWrites(15, 9, "Ring Bo at ten");
    QCOMPARE(sync().received, 1);
    QCOMPARE(QByteArray::fromStdString(ReadFileBytes(recordFile())),
             QByteArray::fromStdString(line(15, 9, "Ring Bo at ten")));
  }

  // Our own event as the server holds it: an hour in the user's zone, the
  // summary the first line, the UID the export's.
  void aMemoIsAnEventOfAnHour() {
    type(15, 9, "Review\nbring the notes");
    QCOMPARE(sync().sent, 1);
    QCOMPARE(server->events.size(), std::size_t(1));
    const QString href = server->events.begin()->first;
    const QString ics = QString::fromUtf8(server->events.begin()->second.ics);
    const QString uid = MemoUidOf(slot(15, 9), berlin, recordFile());
    QCOMPARE(href, server->HrefFor(uid));
    QVERIFY2(uid.startsWith("20261215T080000Z-"), qPrintable(uid));
    QVERIFY2(ics.contains("\r\nUID:" + uid + "\r\n"), qPrintable(ics));
    QVERIFY2(ics.contains("\r\nDTSTART;TZID=Europe/Berlin:20261215T090000\r\n"), qPrintable(ics));
    QVERIFY(ics.contains("\r\nBEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\n"));
    QVERIFY(ics.contains("\r\nDURATION:PT1H\r\n"));
    QVERIFY(ics.contains("\r\nSUMMARY:Review\r\n"));
    QVERIFY(ics.contains("\r\nDESCRIPTION:Review\\nbring the notes\r\n"));
  }

  // Killed after the write to the server and before the state was kept: the
  // next start neither doubles the event nor loses the memo.
  void interruptedAfterThePut_data() {
    QTest::addColumn<bool>("conflict");
    QTest::addColumn<bool>("otherLanguage");
    QTest::newRow("a new memo") << false << false;
    QTest::newRow("a merge") << true << false;
    QTest::newRow("a merge, started again in another language") << true << true;
  }
  void interruptedAfterThePut() {
    QFETCH(bool, conflict);
    QFETCH(bool, otherLanguage);
    const QString marker = "\n\u2014 changed on the server: ";
    QString expected = "Standup";
    if (conflict) {
      type(15, 9, "Standup");
      QCOMPARE(sync().sent, 1);
      type(15, 9, "Standup 10 min");
      serverWrites(15, 9, "Standup in room 4");
      expected = "Standup 10 min" + marker + "Standup in room 4";
    } else {
      type(15, 9, "Standup");
    }
    const AnsiString stateBefore = FileExists(stateFile()) ? ReadFileBytes(stateFile()) : AnsiString();
    server->crashAfterPut = true;
    QVERIFY_THROWS_EXCEPTION(FakeCollection::Crash, sync());
    QCOMPARE(server->events.size(), std::size_t(1));
    QCOMPARE(FileExists(stateFile()) ? ReadFileBytes(stateFile()) : AnsiString(), stateBefore);

    // The program starts again, perhaps in another language.
    OtherMarker german;
    if (otherLanguage) QCoreApplication::installTranslator(&german);
    newEngine();
    const SyncResult again = sync();
    QCOMPARE(again.failed, 0);
    QCOMPARE(again.merged, 0);
    QCOMPARE(server->events.size(), std::size_t(1));
    QCOMPARE(serverMemos(), (std::map<QDateTime, QString>{{slot(15, 9), expected}}));
    QCOMPARE(QByteArray::fromStdString(ReadFileBytes(recordFile())),
             QByteArray::fromStdString(line(15, 9, FromQString(expected))));
    sync();
    QVERIFY(sync().idle);
  }

  // Another copy of Respito wrote the memo's event between the listing and
  // the write: the write is refused (412), and the event is fetched and
  // compared, never doubled.
  void aNewMemoWhoseEventIsThereAlready_data() {
    QTest::addColumn<QString>("theirs");
    QTest::addColumn<QString>("result");
    QTest::newRow("the same text") << "Standup"
                                   << "Standup";
    QTest::newRow("another text") << "Standup in room 4"
                                  << "Standup\n\u2014 changed on the server: Standup in room 4";
  }
  void aNewMemoWhoseEventIsThereAlready() {
    QFETCH(QString, theirs);
    QFETCH(QString, result);
    type(15, 9, "Standup");
    serverWrites(15, 9, theirs);
    server->unlisted << ourHref(15, 9);
    const SyncResult synced = sync();
    QCOMPARE(synced.failed, 0);
    QCOMPARE(synced.sent, 0);
    QCOMPARE(synced.merged, theirs == "Standup" ? 0 : 1);
    QCOMPARE(server->events.size(), std::size_t(1));
    QCOMPARE(serverMemos(), (std::map<QDateTime, QString>{{slot(15, 9), result}}));
    QCOMPARE(QByteArray::fromStdString(ReadFileBytes(recordFile())),
             QByteArray::fromStdString(line(15, 9, FromQString(result))));
    // Agreed: the state holds the event as the server does.
    const auto agreed = engine->State().events.find(mapping().UidOf(slot(15, 9)));
    QVERIFY(agreed != engine->State().events.end());
    QCOMPARE(agreed->second.etag, server->events.at(ourHref(15, 9)).etag);
  }

  // Events that fit no slot stay on the server and show for their days.
  void eventsThatAreNoMemos_data() {
    QTest::addColumn<QByteArray>("event");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QString>("shown");  // "HH:mm summary", or "all day summary"; "" for nothing
    QTest::newRow("not at a full hour") << phoneEvent("a@x", ":20261215T093000Z", ":20261215T100000Z", "Call Bo")
                                        << QDate(2026, 12, 15) << "10:30 Call Bo";
    QTest::newRow("all-day") << phoneEvent("b@x", ";VALUE=DATE:20261215", ";VALUE=DATE:20261216", "Holiday")
                             << QDate(2026, 12, 15) << "all day Holiday";
    QTest::newRow("all-day, the day after")
        << phoneEvent("b@x", ";VALUE=DATE:20261215", ";VALUE=DATE:20261216", "Holiday") << QDate(2026, 12, 16) << "";
    QTest::newRow("longer than a day, its second day")
        << phoneEvent("c@x", ":20261215T080000Z", ":20261217T080000Z", "Conference") << QDate(2026, 12, 16)
        << "all day Conference";
    QTest::newRow("recurring, a week on")
        << phoneEvent("d@x", ";TZID=Europe/Berlin:20261208T090000", ";TZID=Europe/Berlin:20261208T100000", "Weekly",
                      QString(), "RRULE:FREQ=WEEKLY;COUNT=4\r\n")
        << QDate(2026, 12, 15) << "09:00 Weekly";
    QTest::newRow("recurring, a day between")
        << phoneEvent("d@x", ";TZID=Europe/Berlin:20261208T090000", ";TZID=Europe/Berlin:20261208T100000", "Weekly",
                      QString(), "RRULE:FREQ=WEEKLY;COUNT=4\r\n")
        << QDate(2026, 12, 16) << "";
    QTest::newRow("recurring, after its last")
        << phoneEvent("d@x", ";TZID=Europe/Berlin:20261208T090000", ";TZID=Europe/Berlin:20261208T100000", "Weekly",
                      QString(), "RRULE:FREQ=WEEKLY;COUNT=2\r\n")
        << QDate(2026, 12, 22) << "";
  }
  void eventsThatAreNoMemos() {
    QFETCH(QByteArray, event);
    QFETCH(QDate, day);
    QFETCH(QString, shown);
    type(15, 11, "Mine");
    server->Write("/calendars/anna/work/other.ics", event);
    const SyncResult result = sync();
    QCOMPARE(result.received, 0);
    QCOMPARE(result.failed, 0);
    QCOMPARE(QByteArray::fromStdString(ReadFileBytes(recordFile())), QByteArray::fromStdString(line(15, 11, "Mine")));
    QCOMPARE(server->events.at("/calendars/anna/work/other.ics").ics, event);
    QStringList seen;
    for (const PeerEvent& peer : engine->PeerEventsOn(day))
      seen << (peer.time.isValid() ? peer.time.toString("HH:mm") : QString("all day")) + " " + peer.summary;
    QCOMPARE(seen.join("; "), shown);
    // Known now: the next syncs change nothing, and the last asks for the tag alone.
    const SyncResult again = sync();
    QCOMPARE(again.sent + again.received + again.merged + again.failed, 0);
    QVERIFY(sync().idle);
  }

  // A file of the older program keeps its character set: a server's text
  // that Windows-1252 holds is written in it, another stays UTF-8 as a memo
  // typed here would.
  void theOlderProgramsFileKeepsItsCharacterSet() {
    const AnsiString file = recordFile();
    engine.reset();
    sheet.reset();
    memos.reset();
    WriteFileBytes(file, line(14, 9, "Caf\xE9"));
    memos.reset(new CDaybook);
    sheet.reset(new DaySheet(*memos, [this](TDateTime key, const AnsiString& text) { SaveMemoIn(*memos, key, text); }));
    newEngine();
    server->Write("/calendars/anna/work/p1.ics",
                  phoneEvent("p1@x", ":20261215T080000Z", ":20261215T090000Z", "Cr\u00E8me br\u00FBl\u00E9e"));
    QCOMPARE(sync().received, 1);
    QCOMPARE(QByteArray::fromStdString(ReadFileBytes(recordFile())),
             QByteArray::fromStdString(line(15, 9,
                                            "Cr\xE8me br\xFBl\xE9"
                                            "e") +
                                       line(14, 9, "Caf\xE9")));
    // The server holds the older program's memo in UTF-8.
    QCOMPARE(serverMemos()[slot(14, 9)], QString("Caf\u00E9"));
  }

  // A server that does not answer: nothing changes on either side, and the
  // next sync does what this one could not.
  void aFailureChangesNothing_data() {
    QTest::addColumn<int>("kind");
    QTest::newRow("unreachable") << int(CalendarFailure::Unreachable);
    QTest::newRow("password refused") << int(CalendarFailure::PasswordRefused);
  }
  void aFailureChangesNothing() {
    QFETCH(int, kind);
    type(15, 9, "Standup");
    server->failNext = CalendarFailure(kind);
    const SyncResult failed = sync();
    QCOMPARE(failed.failed, 1);
    QCOMPARE(int(failed.error.kind), kind);
    QVERIFY(server->events.empty());
    QVERIFY(!FileExists(stateFile()));
    const SyncResult later = sync();
    QCOMPARE(later.failed, 0);
    QCOMPARE(later.sent, 1);
  }

  // A memo typed while the server was being asked is never replaced: the
  // server's text waits for the next sync, which merges both.
  void aMemoTypedMeanwhileIsKept() {
    type(15, 9, "Standup");
    sync();
    serverWrites(15, 9, "Standup in room 4");
    const MemoSnapshot before = engine->Snapshot();
    // The server is asked on a thread of its own while the user types.
    SyncPlan plan;
    std::thread exchange([&] {
      plan = SyncEngine::Exchange(*server, engine->Mapping(), before, engine->State(), engine->Peers(),
                                  QDateTime::currentDateTimeUtc());
    });
    type(15, 9, "Standup 10 min");
    exchange.join();
    QCOMPARE(plan.changes.size(), std::size_t(1));
    engine->Apply(std::move(plan));
    QCOMPARE(QByteArray::fromStdString(ReadFileBytes(recordFile())),
             QByteArray::fromStdString(line(15, 9, "Standup 10 min")));
    const SyncResult next = sync();
    QCOMPARE(next.merged, 1);
    const QString merged = "Standup 10 min\n\u2014 changed on the server: Standup in room 4";
    QCOMPARE(serverMemos(), (std::map<QDateTime, QString>{{slot(15, 9), merged}}));
    QCOMPARE(QByteArray::fromStdString(ReadFileBytes(recordFile())),
             QByteArray::fromStdString(line(15, 9, FromQString(merged))));
  }

  // The state file read back is the state written; another calendar's state
  // is not used.
  void theStateIsKeptBesideTheSettings() {
    QCOMPARE(SyncState::DefaultFileName(), ConfigHome() + "/respito/sync-state.json");
    type(15, 9, "Standup");
    type(16, 20, "Evening");
    sync();
    const SyncState written = SyncState::Read(stateFile());
    QVERIFY(written == engine->State());
    QCOMPARE(written.events.size(), std::size_t(2));
    QCOMPARE(written.collection, QString(Collection));
    QCOMPARE(written.events.at(mapping().UidOf(slot(16, 20))).slot, slot(16, 20));
    QCOMPARE(written.events.at(mapping().UidOf(slot(16, 20))).etag, server->events.at(ourHref(16, 20)).etag);
    engine.reset(new SyncEngine(*sheet, mapping(), "https://elsewhere.example.org/cal/", stateFile()));
    QVERIFY(engine->State().events.empty());
  }
};

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  SyncEngineTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "SyncEngineTest.moc"
