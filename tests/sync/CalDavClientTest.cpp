// The CalDAV client against a small fake server of the test's own: the
// answers no real server gives on purpose (too large, silent, redirected,
// refusing every password) and the spelling of hrefs.
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <functional>

#include "CalDavServers.h"
#include "desktop/sync/CalDavCollection.h"
#include "desktop/sync/CalDavDiscovery.h"

// The data tables carry this enum in a QVariant, which takes only types the meta-type system
// knows.
Q_DECLARE_METATYPE(CalendarFailure)

namespace {

// One request as it came off the socket; the path keeps its percent escapes as sent.
struct Request {
  QByteArray method;
  QByteArray path;
  QMap<QByteArray, QByteArray> headers;  // names in lower case
  QByteArray body;
};

// Answers each request with what answer() gives, then, where stream is set,
// that many filler bytes more and closes; an empty answer is no answer.
class FakeDavServer : public QObject {
 public:
  // Has to be set before the first request comes, since Read calls it unchecked and an empty
  // std::function throws.
  std::function<QByteArray(const Request&)> answer;
  qint64 stream = 0;
  // Whole requests in the order they came, those left without an answer too, so that a test can
  // count the client's attempts.
  QList<Request> requests;

  // Port 0 lets the system choose a free port, which Url() reads back. Connections are served by
  // the event loop of the thread that made the fake, so that loop has to run while a client waits.
  FakeDavServer() {
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      }
    });
  }
  QUrl Url(const QString& path) const {
    // The path goes in last: an escape in it such as %40 would look like a place marker to an
    // arg() that came after.
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path));
  }

 private:
  // Collects a socket's bytes until a whole request is there, then records and answers it. A
  // request may come in pieces, or several at once, so the loop goes on until the rest is
  // incomplete and leaves that rest for the next readyRead.
  void Read(QTcpSocket* socket) {
    QByteArray& buffer = buffers_[socket];
    buffer += socket->readAll();
    for (;;) {
      const qsizetype end = buffer.indexOf("\r\n\r\n");
      if (end < 0) return;
      Request request;
      // Splitting at the line feed leaves a carriage return at the end of a line, which trimmed()
      // takes off below.
      const QList<QByteArray> lines = buffer.left(end).split('\n');
      const QList<QByteArray> first = lines.first().trimmed().split(' ');
      request.method = first.value(0);
      request.path = first.value(1);
      for (qsizetype n = 1; n < lines.size(); ++n) {
        const qsizetype colon = lines[n].indexOf(':');
        // The first colon parts name and value, so a value with colons of its own, such as an
        // address, stays whole.
        if (colon > 0) request.headers[lines[n].left(colon).trimmed().toLower()] = lines[n].mid(colon + 1).trimmed();
      }
      // Without a Content-Length this is 0 and the request ends with its headers. The 4 is the
      // blank line: headers ending at 100 with a body of 20 need 124 bytes.
      const qsizetype length = request.headers.value("content-length").toLongLong();
      if (buffer.size() < end + 4 + length) return;
      request.body = buffer.mid(end + 4, length);
      buffer.remove(0, end + 4 + length);
      requests << request;
      const QByteArray reply = answer(request);
      // The connection stays open without a word, which leaves the client to its own timeout.
      if (reply.isEmpty()) continue;
      socket->write(reply);
      if (stream > 0) Stream(socket, stream);
    }
  }
  // Sends the filler as the socket drains, so fewer than five chunks of 64 KB wait in memory at a
  // time. Whole chunks are sent, so a count is rounded up to the next 64 KB; 55 MB is 880 chunks
  // exactly. The count left is shared because connect() keeps a copy of the lambda while the call
  // below starts it.
  void Stream(QTcpSocket* socket, qint64 left) {
    const QByteArray chunk(64 * 1024, 'x');
    auto remaining = std::make_shared<qint64>(left);
    const auto more = [socket, chunk, remaining] {
      // The signal still comes while the last bytes drain, and the client may have hung up at its
      // bound; neither may write more.
      if (*remaining <= 0 || socket->state() != QAbstractSocket::ConnectedState) return;
      while (socket->bytesToWrite() < 4 * chunk.size() && *remaining > 0) {
        socket->write(chunk);
        *remaining -= chunk.size();
      }
      // The socket closes only after its pending bytes are out. For an answer without a
      // Content-Length this close is what ends the body.
      if (*remaining <= 0) socket->disconnectFromHost();
    };
    connect(socket, &QTcpSocket::bytesWritten, socket, more);
    more();
  }

  QTcpServer server_;
  // Bytes that do not make a whole request yet, kept by socket so that two connections do not mix.
  QHash<QTcpSocket*, QByteArray> buffers_;
};

// The length is taken from the body. Extra headers must each end in a line break of their own,
// since the blank line follows them directly.
QByteArray Answer(const QByteArray& status, const QByteArray& body, const QByteArray& headers = {}) {
  return "HTTP/1.1 " + status + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n" + headers + "\r\n" +
         body;
}

// Declares the prefixes d, c and cs; the responses put into it can use these without declaring
// them.
QByteArray Multistatus(const QByteArray& responses) {
  return "<?xml version=\"1.0\"?><d:multistatus xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\" "
         "xmlns:cs=\"http://calendarserver.org/ns/\">" +
         responses + "</d:multistatus>";
}

// The href goes into the XML as it is, so a caller has to write an ampersand as &amp;.
QByteArray EventResponse(const QByteArray& href, const QByteArray& properties) {
  return "<d:response><d:href>" + href + "</d:href><d:propstat><d:prop>" + properties +
         "</d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>";
}

// A collection that is a calendar, with the tag "t1" that the tests expect back from Tag().
const QByteArray kCalendarTag = Multistatus(
    EventResponse("/cal/", "<d:resourcetype><d:collection/><c:calendar/></d:resourcetype><cs:getctag>t1</cs:getctag>"));

// The timeout, the bounds and the consent to plain http keep the account's defaults until a test
// changes them.
CalDavAccount AccountAt(const QUrl& url) {
  CalDavAccount account;
  account.url = url;
  account.user = QStringLiteral("alice");
  account.password = QStringLiteral("s3cret pass");
  return account;
}

}  // namespace

// A slot ending in _data fills the table for the test of the same name, which then runs once for
// each row. The fakes live on the test's own thread, so a client call made there has to let that
// thread's events run while it blocks, or no answer would come.
class CalDavClientTest : public QObject {
  Q_OBJECT
  QTemporaryDir home_;

 private slots:
  // Runs before the tests, so that what is looked up under these folders falls into the temporary
  // one.
  void initTestCase() {
    QVERIFY(home_.isValid());
    qputenv("HOME", home_.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home_.path() + "/.config").toUtf8());
    qputenv("XDG_DATA_HOME", (home_.path() + "/.local/share").toUtf8());
  }

  void anAddressWithoutASchemeIsHttps_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("address");
    QTest::newRow("host alone") << "cal.example.com"
                                << "https://cal.example.com";
    QTest::newRow("host, port and path") << "cal.example.com:8443/dav/"
                                         << "https://cal.example.com:8443/dav/";
    QTest::newRow("plain http as typed") << "  http://localhost:5232/ "
                                         << "http://localhost:5232/";
    QTest::newRow("encoded path kept") << "https://x.example/a%20b/"
                                       << "https://x.example/a%20b/";
  }
  void anAddressWithoutASchemeIsHttps() {
    QFETCH(QString, typed);
    QFETCH(QString, address);
    // Compared fully encoded, since the default form shows %20 as a blank and would hide a change
    // of the escapes.
    QCOMPARE(CalDavAddress(typed).toString(QUrl::FullyEncoded), address);
  }

  void plainHttpGoesToThisComputerOnly_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<CalendarFailure>("failure");
    // Nothing listens on this port, so an address that passes the check ends as Unreachable. That
    // is how the rows tell a connection that was tried from one refused beforehand.
    const QString port = QString::number(FreePort());
    QTest::newRow("another host") << "http://calendar.example.com/cal/" << false << CalendarFailure::Insecure;
    QTest::newRow("another host, typed without https")
        << CalDavAddress("http://192.0.2.1/cal/").toString() << false << CalendarFailure::Insecure;
    // Then it is tried: nothing answers there.
    QTest::newRow("another host, confirmed")
        << "http://127.0.0.2:" + port + "/cal/" << true << CalendarFailure::Unreachable;
    QTest::newRow("127.0.0.1") << "http://127.0.0.1:" + port + "/cal/" << false << CalendarFailure::Unreachable;
    QTest::newRow("localhost") << "http://localhost:" + port + "/cal/" << false << CalendarFailure::Unreachable;
    QTest::newRow("::1") << "http://[::1]:" + port + "/cal/" << false << CalendarFailure::Unreachable;
    // Another scheme is a Server failure and not an Insecure one, even at this computer's own
    // address.
    QTest::newRow("no http at all") << "ftp://127.0.0.1/cal/" << false << CalendarFailure::Server;
  }
  void plainHttpGoesToThisComputerOnly() {
    QFETCH(QString, address);
    QFETCH(bool, confirmed);
    QFETCH(CalendarFailure, failure);
    CalDavAccount account = AccountAt(QUrl(address));
    account.plainHttpConfirmed = confirmed;
    account.timeoutMs = 2000;
    CalDavCollection collection(account);
    CalendarError error;
    QVERIFY(!collection.Tag(&error));
    QCOMPARE(error.kind, failure);
    QVERIFY(!error.detail.isEmpty());
    // Discovery is a second way to the network with the same account, so it has to fail for the
    // same reason.
    CalDavDiscovery discovery(account);
    QVERIFY(!discovery.Calendars(&error));
    QCOMPARE(error.kind, failure);
  }

  void noAnswerIsUnreachable_data() {
    QTest::addColumn<bool>("listening");
    QTest::newRow("nothing listening") << false;
    QTest::newRow("listening, never answering") << true;
  }
  void noAnswerIsUnreachable() {
    QFETCH(bool, listening);
    FakeDavServer fake;
    fake.answer = [](const Request&) { return QByteArray(); };
    CalDavAccount account =
        AccountAt(listening ? fake.Url("/cal/") : QUrl(QStringLiteral("http://127.0.0.1:%1/cal/").arg(FreePort())));
    account.timeoutMs = 300;
    CalDavCollection collection(account);
    CalendarError error;
    QVERIFY(!collection.List(&error));
    QCOMPARE(error.kind, CalendarFailure::Unreachable);
    // One request means that the client did not try again after its timeout. In the other row the
    // account points elsewhere and the fake hears nothing.
    QCOMPARE(fake.requests.size(), listening ? 1 : 0);
  }

  void anAnswerOverItsBoundIsRefused_data() {
    QTest::addColumn<QString>("call");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<qint64>("stream");
    QTest::addColumn<int>("listingEvents");
    // The default bound, which leaves the event count out of play in the rows that are about
    // bytes.
    const int most = CalDavAccount::Bounds().listingEvents;
    // No body follows, so the announced length alone has to be enough; a client that waited for
    // the bytes would run into its timeout instead.
    QTest::newRow("a listing announced over 50 MB")
        << "list" << QByteArray("HTTP/1.1 207 Multi-Status\r\nContent-Length: 60000000\r\n\r\n") << qint64(0) << most;
    // No length is announced here, so the bound can only be noticed while the body is being read.
    QTest::newRow("a listing growing over 50 MB")
        << "list" << QByteArray("HTTP/1.1 207 Multi-Status\r\nConnection: close\r\n\r\n") << qint64(55) * 1024 * 1024
        << most;
    QTest::newRow("a put's answer growing over 10 MB")
        << "put" << QByteArray("HTTP/1.1 201 Created\r\nConnection: close\r\n\r\n") << qint64(12) * 1024 * 1024 << most;
    QByteArray many;
    // Eleven events against a bound lowered to 10 for this row: one too many, without building a
    // listing of the default size.
    for (int n = 0; n < 11; ++n)
      many += EventResponse("/cal/" + QByteArray::number(n) + ".ics", "<d:getetag>\"1\"</d:getetag>");
    QTest::newRow("more events than the bound")
        << "list" << Answer("207 Multi-Status", Multistatus(many)) << qint64(0) << 10;
    // The 11 MB sit in a single calendar-data element, so it is the size of one event that counts
    // here and not the number of events.
    const QByteArray huge =
        "<c:calendar-data>BEGIN:VCALENDAR\n" + QByteArray(11 * 1024 * 1024, 'x') + "\nEND:VCALENDAR</c:calendar-data>";
    QTest::newRow("one event over 10 MB in a fetch")
        << "fetch" << Answer("207 Multi-Status", Multistatus(EventResponse("/cal/a.ics", huge))) << qint64(0) << most;
  }
  void anAnswerOverItsBoundIsRefused() {
    QFETCH(QString, call);
    QFETCH(QByteArray, answer);
    QFETCH(qint64, stream);
    QFETCH(int, listingEvents);
    FakeDavServer fake;
    fake.answer = [&](const Request&) { return answer; };
    fake.stream = stream;
    CalDavAccount account = AccountAt(fake.Url("/cal/"));
    account.bounds.listingEvents = listingEvents;
    CalDavCollection collection(account);
    CalendarError error;
    bool done = false;
    if (call == "list")
      done = collection.List(&error).has_value();
    else if (call == "put")
      done = collection.Put("/cal/a.ics", "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n", {}, &error).has_value();
    else
      done = collection.Fetch({"/cal/a.ics"}, &error).has_value();
    QVERIFY(!done);
    // The client breaks off the transfer itself, and that must not be reported as a lost
    // connection.
    QCOMPARE(error.kind, CalendarFailure::TooLarge);
  }

  void redirectsStayOnTheSameServer_data() {
    QTest::addColumn<QByteArray>("location");
    QTest::addColumn<bool>("followed");
    QTest::newRow("another path") << QByteArray("/moved/") << true;
    QTest::newRow("another host") << QByteArray("http://localhost.invalid/moved/") << false;
    // The host is the same, but the scheme differs and with it the port, so this is another
    // server.
    QTest::newRow("another scheme") << QByteArray("https://127.0.0.1/moved/") << false;
    // The address leads back to itself, so only a limit on the number of redirects ends it.
    QTest::newRow("in a circle") << QByteArray("/cal/") << false;
  }
  void redirectsStayOnTheSameServer() {
    QFETCH(QByteArray, location);
    QFETCH(bool, followed);
    FakeDavServer fake;
    // Only /moved/ has the calendar; a request for another path is sent on to the row's location.
    fake.answer = [&](const Request& request) {
      if (request.path == "/moved/") return Answer("207 Multi-Status", kCalendarTag);
      return Answer("301 Moved Permanently", "moved", "Location: " + location + "\r\n");
    };
    CalDavCollection collection(AccountAt(fake.Url("/cal/")));
    CalendarError error;
    const auto tag = collection.Tag(&error);
    if (followed) {
      QVERIFY2(tag, qPrintable(error.detail));
      QCOMPARE(*tag, QByteArray("t1"));
      // One request to /cal/ and one to /moved/.
      QCOMPARE(fake.requests.size(), 2);
      // A PROPFIND stays one, with its depth and body.
      QCOMPARE(fake.requests[1].method, QByteArray("PROPFIND"));
      QCOMPARE(fake.requests[1].headers.value("depth"), QByteArray("0"));
      QCOMPARE(fake.requests[1].body, fake.requests[0].body);
    } else {
      QVERIFY(!tag);
      QCOMPARE(error.kind, CalendarFailure::Server);
      // In the circle this allows the first request and five redirects after it.
      QVERIFY(fake.requests.size() <= 6);
    }
  }

  // The sync calls from a thread of its own, not always the same one.
  void blockingCallsRunOnTheCallersThread() {
    FakeDavServer fake;
    fake.answer = [](const Request&) { return Answer("207 Multi-Status", kCalendarTag); };
    CalDavCollection collection(AccountAt(fake.Url("/cal/")));
    // The same collection is used from a new thread in each round, so nothing it tied to the first
    // thread may get in the way of the second.
    for (int round = 0; round < 2; ++round) {
      std::optional<QByteArray> tag;
      CalendarError error;
      // The thread writes tag and error, and this side reads them only once the thread has
      // finished, so they need no lock.
      std::unique_ptr<QThread> thread(QThread::create([&] { tag = collection.Tag(&error); }));
      thread->start();
      // The fake answers on this thread's event loop meanwhile.
      QTRY_VERIFY_WITH_TIMEOUT(thread->isFinished(), 10000);
      QVERIFY2(tag, qPrintable(error.detail));
      QCOMPARE(*tag, QByteArray("t1"));
    }
    QCOMPARE(fake.requests.size(), 2);
  }

  void aRefusedPasswordIsGivenOnce_data() {
    QTest::addColumn<QByteArray>("challenge");
    QTest::addColumn<QByteArray>("scheme");
    QTest::newRow("Basic") << QByteArray("Basic realm=\"cal\"") << QByteArray("Basic ");
    QTest::newRow("Digest") << QByteArray("Digest realm=\"cal\", nonce=\"dcd98b7102dd2f0e\", qop=\"auth\"")
                            << QByteArray("Digest ");
  }
  void aRefusedPasswordIsGivenOnce() {
    QFETCH(QByteArray, challenge);
    QFETCH(QByteArray, scheme);
    FakeDavServer fake;
    // The request that carries the password is refused like the one without it.
    fake.answer = [&](const Request&) {
      return Answer("401 Unauthorized", "no", "WWW-Authenticate: " + challenge + "\r\n");
    };
    const CalDavAccount account = AccountAt(fake.Url("/cal/"));
    CalDavCollection collection(account);
    CalendarError error;
    QVERIFY(!collection.Tag(&error));
    QCOMPARE(error.kind, CalendarFailure::PasswordRefused);
    QVERIFY(!error.detail.contains(account.password));
    // The first request draws the challenge and the second carries the password; a third would
    // give the refused password again.
    QCOMPARE(fake.requests.size(), 2);
    const QByteArray authorization = fake.requests[1].headers.value("authorization");
    QVERIFY2(authorization.startsWith(scheme), authorization.constData());
    // Digest sends the user's name in clear, while Basic packs it with the password in base64, so
    // the name is looked for only here.
    if (scheme == "Digest ") QVERIFY(authorization.contains("username=\"alice\""));
  }

  // A server may spell an href as a whole address, relative to the collection or with other
  // escapes. Each has to come out as one path, or the same event would look like two.
  void hrefsAreResolvedAndSpelledOneWay() {
    FakeDavServer fake;
    const QByteArray full = fake.Url("/cal/a%40b.ics").toEncoded();
    fake.answer = [&](const Request& request) {
      // The listing has to be asked for with REPORT; another method gets an error.
      if (request.method != "REPORT") return Answer("500 Oops", "");
      // The collection lists itself too; it is no event and must not appear in the result.
      QByteArray responses = EventResponse("/cal/", "<d:getetag>\"c\"</d:getetag>");
      for (const QByteArray& href :
           {full, QByteArray("c%20d.ics"), QByteArray("/cal/e@f.ics"), QByteArray("/cal/%C3%A4&amp;.ics")})
        responses += EventResponse(href, "<d:getetag>\"" + href.right(5) + "\"</d:getetag>");
      responses += "<d:response><d:href>/cal/gone.ics</d:href><d:status>HTTP/1.1 404 Not Found</d:status></d:response>";
      return Answer("207 Multi-Status", Multistatus(responses));
    };
    // Without its closing slash, "c%20d.ics" would by the plain rules for addresses resolve to
    // /c%20d.ics, beside the collection and not in it.
    CalDavCollection collection(AccountAt(fake.Url("/cal")));
    CalendarError error;
    const auto listed = collection.List(&error);
    QVERIFY2(listed, qPrintable(error.detail));
    QStringList hrefs;
    for (const EventRef& event : *listed) hrefs << event.href + " " + QString::fromUtf8(event.etag);
    // Each etag is the last five bytes of the href as written in the XML, which shows where an
    // event came from: "&amp;.ics" gives ";.ics". The escaped @ is decoded, while the blank and
    // the letter outside ASCII stay escaped. The entry with status 404 is left out.
    QCOMPARE(hrefs, QStringList({"/cal/a@b.ics \"b.ics\"", "/cal/c%20d.ics \"d.ics\"", "/cal/e@f.ics \"f.ics\"",
                                 "/cal/%C3%A4&.ics \";.ics\""}));
    QCOMPARE(fake.requests.first().headers.value("depth"), QByteArray("1"));
    QVERIFY(fake.requests.first().body.contains("calendar-query"));
    QCOMPARE(collection.HrefFor("20270104T070000Z-0123456789abcdef@respito"),
             QString("/cal/20270104T070000Z-0123456789abcdef@respito.ics"));
    // A UID that is no file name: its hash, the same each time.
    QCOMPARE(collection.HrefFor("a/b c"), collection.HrefFor("a/b c"));
    QVERIFY(collection.HrefFor("a/b c").contains(QRegularExpression("^/cal/[0-9a-f]{40}\\.ics$")));
  }

  void aNewEventsAddressIsInTheCollection_data() {
    QTest::addColumn<QString>("collection");
    QTest::addColumn<QString>("href");
    QTest::newRow("no closing slash") << "/cal"
                                      << "/cal/x@respito.ics";
    QTest::newRow("closing slash") << "/cal/"
                                   << "/cal/x@respito.ics";
    QTest::newRow("a blank") << "/my%20cal"
                             << "/my%20cal/x@respito.ics";
    QTest::newRow("not ASCII") << "/caf%C3%A9/"
                               << "/caf%C3%A9/x@respito.ics";
    // The @ is decoded as in a listing, so the address of a new event equals the one the server's
    // listing gives later.
    QTest::newRow("an encoded @") << "/user%40example.com/cal/"
                                  << "/user@example.com/cal/x@respito.ics";
  }
  void aNewEventsAddressIsInTheCollection() {
    QFETCH(QString, collection);
    QFETCH(QString, href);
    // No fake is started: the address has to come from the account's URL and the UID alone.
    QCOMPARE(CalDavCollection(AccountAt(QUrl("https://cal.example.com" + collection))).HrefFor("x@respito"), href);
  }

  void writesCarryTheirPreconditions_data() {
    QTest::addColumn<QString>("call");
    QTest::addColumn<QByteArray>("etag");
    QTest::addColumn<QByteArray>("header");
    // Without an etag the event must not exist yet, and "If-None-Match: *" has the server refuse
    // to overwrite one. With an etag, If-Match allows the write only while the server still holds
    // that version.
    QTest::newRow("a new event") << "put" << QByteArray() << QByteArray("if-none-match: *");
    QTest::newRow("a replaced event") << "put" << QByteArray("\"7\"") << QByteArray("if-match: \"7\"");
    QTest::newRow("a deleted event") << "delete" << QByteArray("\"7\"") << QByteArray("if-match: \"7\"");
  }
  void writesCarryTheirPreconditions() {
    QFETCH(QString, call);
    QFETCH(QByteArray, etag);
    QFETCH(QByteArray, header);
    FakeDavServer fake;
    bool refuse = false;
    // Reads refuse at each request, so the test can turn the server's mood between two calls.
    fake.answer = [&](const Request&) {
      return refuse ? Answer("412 Precondition Failed", "") : Answer("204 No Content", "", "ETag: \"8\"\r\n");
    };
    CalDavCollection collection(AccountAt(fake.Url("/cal/")));
    const QString href = collection.HrefFor("x@respito");
    CalendarError error;
    const auto send = [&] {
      if (call == "put") return collection.Put(href, "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n", etag, &error).has_value();
      return collection.Delete(href, etag, &error);
    };
    QVERIFY2(send(), qPrintable(error.detail));
    // This refers into the fake's list, which the next request may move in memory, so it is used
    // up before the next call is sent.
    const Request& sent = fake.requests.last();
    QCOMPARE(sent.method, call == "put" ? QByteArray("PUT") : QByteArray("DELETE"));
    QCOMPARE(sent.path, QByteArray("/cal/x@respito.ics"));
    // Parts into name and value, as no value in the table holds a colon. The names are in lower
    // case because the fake stores them so.
    const QList<QByteArray> named = header.split(':');
    QCOMPARE(sent.headers.value(named[0]), named[1].trimmed());
    // Put gives back the ETag of the version just written, which the next If-Match needs.
    if (call == "put")
      QCOMPARE(collection.Put(href, "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n", etag, &error).value_or("?"),
               QByteArray("\"8\""));
    // From here on the fake answers 412, as a server does when the precondition fails. That has to
    // come out as Changed, apart from other server errors.
    refuse = true;
    QVERIFY(!send());
    QCOMPARE(error.kind, CalendarFailure::Changed);
  }
};

// Runs with a QCoreApplication, whose event loop the sockets need, and so without a display.
QTEST_GUILESS_MAIN(CalDavClientTest)
#include "CalDavClientTest.moc"
