// The calendars subscribed to, against a tiny server of the test's own: a
// good calendar, then an error, then one too large; the last good copy stays
// through both, and a start without the network shows it from the file.
#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include "desktop/sync/Subscriptions.h"

namespace {

// Answers every GET with what answer holds, whole, and closes.
class IcsServer : public QObject {
 public:
  // The complete response with its headers, read when a request is complete, so a test can change
  // it between two fetches.
  QByteArray answer;
  // Counts complete requests, which lets a test show that something was displayed without a fetch.
  int requests = 0;

  IcsServer() {
    server_.listen(QHostAddress::LocalHost, 0);
    // The server lives in the test's thread and answers only while an event loop runs there, as in
    // QSignalSpy::wait.
    connect(&server_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
          buffer_[socket] += socket->readAll();
          // A request may arrive in several pieces; they are collected until the blank line that
          // ends the headers.
          if (!buffer_[socket].contains("\r\n\r\n")) return;
          buffer_.remove(socket);
          ++requests;
          socket->write(answer);
          // Closes once the pending data is written, so the answer is not cut off.
          socket->disconnectFromHost();
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      }
    });
  }
  QString Address() const { return QStringLiteral("http://127.0.0.1:%1/team.ics").arg(server_.serverPort()); }

 private:
  QTcpServer server_;
  QHash<QTcpSocket*, QByteArray> buffer_;
};

// The length is taken from the body, so an answer is always complete and a failure under test
// comes from its status or content.
QByteArray Answer(const QByteArray& status, const QByteArray& body) {
  return "HTTP/1.1 " + status +
         "\r\nContent-Type: text/calendar\r\nContent-Length: " + QByteArray::number(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

// The review falls on 7, 14 and 21 December, three Mondays. The holiday ends on the 25th, which is
// exclusive, so it covers the 24th alone. The other times carry no zone and are expected back as
// written. Stand-up comes before the earlier review, so the text is not in order of time.
const QByteArray kTeamCalendar =
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\n"
    "BEGIN:VEVENT\r\nUID:standup@test\r\nDTSTAMP:20261201T000000Z\r\n"
    "DTSTART:20261214T093000\r\nDTEND:20261214T094500\r\nSUMMARY:Stand-up\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:review@test\r\nDTSTAMP:20261201T000000Z\r\n"
    "DTSTART:20261207T080000\r\nDTEND:20261207T083000\r\nRRULE:FREQ=WEEKLY;COUNT=3\r\n"
    "SUMMARY:Weekly review\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:board@test\r\nDTSTAMP:20261201T000000Z\r\n"
    "DTSTART:20261214T100000\r\nDTEND:20261214T110000\r\nSUMMARY:Board meeting\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:holiday@test\r\nDTSTAMP:20261201T000000Z\r\n"
    "DTSTART;VALUE=DATE:20261224\r\nDTEND;VALUE=DATE:20261225\r\nSUMMARY:Holiday\r\nEND:VEVENT\r\n"
    "END:VCALENDAR\r\n";

// An event without a valid time is shown as "all day". Nothing is sorted here, so a comparison
// also checks the order PeerEventsOn gives.
QString Listed(const std::vector<PeerEvent>& events) {
  QStringList texts;
  for (const PeerEvent& event : events)
    texts << (event.time.isValid() ? event.time.toString("HH:mm") : QStringLiteral("all day")) + " " + event.summary;
  return texts.join(", ");
}

// A fixed zone keeps the expected times independent of the machine's own.
EventMapping Mapping() { return EventMapping(QTimeZone("Europe/Berlin"), "/tmp/record.txt"); }

// Limits the size of a fetched calendar to the given bytes, and a request to ten seconds so that a
// hanging one does not stall the test.
CalDavAccount Bounded(qint64 bytes) {
  CalDavAccount account;
  account.timeoutMs = 10 * 1000;
  account.bounds.listingBytes = bytes;
  return account;
}

}  // namespace

class SubscriptionsTest : public QObject {
  Q_OBJECT
  QTemporaryDir home_;
  // The file where the last good copy is kept. Two Subscriptions given the same path stand for the
  // program before and after a restart.
  AnsiString cache_;

 private slots:
  void initTestCase() {
    QVERIFY(home_.isValid());
    qputenv("HOME", home_.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home_.path() + "/.config").toUtf8());
    qputenv("XDG_DATA_HOME", (home_.path() + "/.local/share").toUtf8());
  }
  // QTest calls this before each case and each data row, so no copy kept by one can show up in the
  // next.
  void init() {
    cache_ = (home_.path() + "/.config/respito/subscriptions.json").toStdString();
    QFile::remove(QString::fromStdString(cache_));
  }

  // The 14th has the review, Stand-up and the board meeting, by time. The 28th would be the
  // review's fourth Monday, but COUNT=3 ends on the 21st. The 25th is empty because an all-day
  // DTEND is exclusive.
  void theDaysEventsComeByTime_data() {
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QString>("events");
    QTest::newRow("a day with three") << QDate(2026, 12, 14)
                                      << "08:00 Weekly review, 09:30 Stand-up, 10:00 Board meeting";
    QTest::newRow("the rule's first") << QDate(2026, 12, 7) << "08:00 Weekly review";
    QTest::newRow("the rule's last") << QDate(2026, 12, 21) << "08:00 Weekly review";
    QTest::newRow("past the rule's count") << QDate(2026, 12, 28) << "";
    QTest::newRow("all day") << QDate(2026, 12, 24) << "all day Holiday";
    QTest::newRow("the day after all day") << QDate(2026, 12, 25) << "";
    QTest::newRow("nothing") << QDate(2026, 12, 15) << "";
  }
  void theDaysEventsComeByTime() {
    QFETCH(QDate, day);
    QFETCH(QString, events);
    IcsServer server;
    server.answer = Answer("200 OK", kTeamCalendar);
    Subscriptions subscriptions(Mapping(), cache_);
    subscriptions.SetAccount(Bounded(1024 * 1024));
    subscriptions.SetAddresses({server.Address()});
    subscriptions.Refresh();
    // An empty status means that the refresh went well; checked first, so a failed fetch is not
    // mistaken for a day without events.
    QCOMPARE(subscriptions.Status(), QString());
    QCOMPARE(Listed(subscriptions.PeerEventsOn(day)), events);
  }

  void theLastGoodCopyOutlivesAnErrorAndAnOversizedCalendar() {
    IcsServer server;
    server.answer = Answer("200 OK", kTeamCalendar);
    const QString standUp = "08:00 Weekly review, 09:30 Stand-up, 10:00 Board meeting";
    {
      // This one lives in a block of its own: it is gone before the next is made, which can then
      // have the events from the file alone.
      Subscriptions subscriptions(Mapping(), cache_);
      subscriptions.SetAccount(Bounded(4096));
      subscriptions.SetAddresses({server.Address()});
      subscriptions.Refresh();
      QCOMPARE(Listed(subscriptions.PeerEventsOn(QDate(2026, 12, 14))), standUp);
    }
    QFile file(QString::fromStdString(cache_));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The bytes as the good fetch left them, compared at the end to show that no failure rewrote
    // the file.
    const QByteArray kept = file.readAll();
    file.close();

    // A start offline: the copy kept shows before any fetch.
    Subscriptions subscriptions(Mapping(), cache_);
    subscriptions.SetAccount(Bounded(4096));
    subscriptions.SetAddresses({server.Address()});
    // No Refresh has run on this object yet; the count of requests at the end confirms that
    // nothing was fetched.
    QCOMPARE(Listed(subscriptions.PeerEventsOn(QDate(2026, 12, 14))), standUp);

    server.answer = Answer("500 Internal Server Error", "down");
    subscriptions.Refresh();
    QVERIFY2(subscriptions.Status().contains("500"), qPrintable(subscriptions.Status()));
    QCOMPARE(Listed(subscriptions.PeerEventsOn(QDate(2026, 12, 14))), standUp);

    QByteArray oversized = kTeamCalendar;
    // The filler goes before the closing line, so the calendar stays well-formed and its size is
    // what is wrong: 8000 characters against a limit of 4096.
    oversized.insert(oversized.indexOf("END:VCALENDAR"), "X-FILLER:" + QByteArray(8000, 'x') + "\r\n");
    server.answer = Answer("200 OK", oversized);
    subscriptions.Refresh();
    QVERIFY2(subscriptions.Status().contains("too large"), qPrintable(subscriptions.Status()));
    QCOMPARE(Listed(subscriptions.PeerEventsOn(QDate(2026, 12, 14))), standUp);

    // A login page sent with status 200: the status alone must not be enough for the text to
    // replace the good copy.
    server.answer = Answer("200 OK", "<html>Please log in</html>");
    subscriptions.Refresh();
    QVERIFY2(subscriptions.Status().contains("not an iCalendar"), qPrintable(subscriptions.Status()));
    QCOMPARE(Listed(subscriptions.PeerEventsOn(QDate(2026, 12, 14))), standUp);

    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), kept);
    // The good answer, the 500, the oversized one and the page make four. Creating the second
    // object and setting its addresses added none.
    QCOMPARE(server.requests, 4);
  }

  void aNewCopyReplacesTheOldOneAndItsFile() {
    IcsServer server;
    server.answer = Answer("200 OK", kTeamCalendar);
    Subscriptions subscriptions(Mapping(), cache_);
    subscriptions.SetAddresses({server.Address()});
    subscriptions.Refresh();
    QByteArray moved = kTeamCalendar;
    // Both times move together: the meeting goes from 09:30–09:45 to 09:15–09:30, and the UID
    // stays the same.
    moved.replace("DTSTART:20261214T093000\r\nDTEND:20261214T094500",
                  "DTSTART:20261214T091500\r\nDTEND:20261214T093000");
    server.answer = Answer("200 OK", moved);
    subscriptions.Refresh();
    QCOMPARE(Listed(subscriptions.PeerEventsOn(QDate(2026, 12, 14))),
             QString("08:00 Weekly review, 09:15 Stand-up, 10:00 Board meeting"));
    // Made while the first object still exists, so the new copy must have been written by Refresh
    // and not on destruction.
    Subscriptions restarted(Mapping(), cache_);
    restarted.SetAddresses({server.Address()});
    QCOMPARE(Listed(restarted.PeerEventsOn(QDate(2026, 12, 14))),
             QString("08:00 Weekly review, 09:15 Stand-up, 10:00 Board meeting"));
  }

  void anAddressNoLongerSubscribedShowsNothing() {
    IcsServer server;
    server.answer = Answer("200 OK", kTeamCalendar);
    Subscriptions subscriptions(Mapping(), cache_);
    subscriptions.SetAddresses({server.Address()});
    subscriptions.Refresh();
    // Takes effect at once, without a Refresh, even though the events were fetched before.
    subscriptions.SetAddresses({});
    QCOMPARE(Listed(subscriptions.PeerEventsOn(QDate(2026, 12, 14))), QString());
  }

  void theStartFetchesInAThreadOfItsOwn() {
    IcsServer server;
    server.answer = Answer("200 OK", kTeamCalendar);
    Subscriptions subscriptions(Mapping(), cache_);
    subscriptions.SetAddresses({server.Address()});
    // Set up before Start, so that the signal cannot be missed.
    QSignalSpy changed(&subscriptions, &Subscriptions::Changed);
    subscriptions.Start();
    // Start has returned with the fetch still under way. The wait below runs the event loop that
    // the test's server needs in order to answer.
    QVERIFY(subscriptions.Refreshing());
    QVERIFY(changed.wait(20 * 1000));
    // By the time Changed arrives the refresh must count as finished, so that whoever reacts to it
    // sees the final state.
    QVERIFY(!subscriptions.Refreshing());
    QCOMPARE(Listed(subscriptions.PeerEventsOn(QDate(2026, 12, 24))), QString("all day Holiday"));
  }

  // A network not up yet at the start: tried again soon, not an hour later.
  void aFailedStartIsTriedAgainSoon() {
    IcsServer server;
    server.answer = Answer("503 Service Unavailable", "starting");
    Subscriptions subscriptions(Mapping(), cache_);
    subscriptions.SetAddresses({server.Address()});
    QSignalSpy changed(&subscriptions, &Subscriptions::Changed);
    // An hour between regular fetches and 200 ms before a retry: the second Changed, awaited for
    // 20 seconds, can only come from the retry.
    subscriptions.Start(60 * 60 * 1000, 200);
    QVERIFY(changed.wait(20 * 1000));
    QVERIFY(subscriptions.Status().contains("503"));
    // Changed before the next wait. No event loop runs in between, so the retry cannot still get
    // the 503.
    server.answer = Answer("200 OK", kTeamCalendar);
    QVERIFY(changed.wait(20 * 1000));
    // A success has to clear the message of the failure before it.
    QCOMPARE(subscriptions.Status(), QString());
    QCOMPARE(Listed(subscriptions.PeerEventsOn(QDate(2026, 12, 24))), QString("all day Holiday"));
    // The failed fetch and one retry; more would mean that the short delay went on after the
    // success.
    QCOMPARE(server.requests, 2);
  }

  // The scheme is recognised in either case, blanks around the text are dropped, and an address
  // without a scheme gets https. Plain http is kept here as typed, with its port.
  void webcalIsHttps_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("address");
    QTest::newRow("webcal") << "webcal://example.com/holidays.ics"
                            << "https://example.com/holidays.ics";
    QTest::newRow("WEBCAL") << "WEBCAL://example.com/h.ics"
                            << "https://example.com/h.ics";
    QTest::newRow("no scheme") << " example.com/h.ics "
                               << "https://example.com/h.ics";
    QTest::newRow("http kept") << "http://localhost:8080/h.ics"
                               << "http://localhost:8080/h.ics";
  }
  void webcalIsHttps() {
    QFETCH(QString, typed);
    QFETCH(QString, address);
    QCOMPARE(Subscriptions::AddressOf(typed).toString(), address);
  }

  void plainHttpElsewhereIsRefused() {
    Subscriptions subscriptions(Mapping(), cache_);
    subscriptions.SetAddresses({"http://calendar.example.com/team.ics"});
    subscriptions.Refresh();
    QVERIFY2(subscriptions.Status().startsWith("calendar.example.com: plain http"), qPrintable(subscriptions.Status()));
  }
};

// The fetches and the test's own server need an event loop, which a QCoreApplication provides
// without a display.
QTEST_GUILESS_MAIN(SubscriptionsTest)
#include "SubscriptionsTest.moc"
