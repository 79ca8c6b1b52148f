// The CalDAV client against real servers, Radicale and Xandikos, each case
// on both; what a server holds is read back with python3-caldav.
#include <QCryptographicHash>
#include <QSslCertificate>
#include <QTemporaryDir>
#include <QTest>
#include <map>

#include "CalDavServers.h"
#include "desktop/sync/CalDavCollection.h"
#include "desktop/sync/CalDavDiscovery.h"

// The rows of the _data functions carry these enums, and addColumn and QFETCH handle a column's
// type through Qt's meta-type system.
Q_DECLARE_METATYPE(CalDavServer::Kind)
Q_DECLARE_METATYPE(CalendarFailure)

namespace {

// One event of an hour, 07:00 to 08:00 UTC on 4 January 2027; the UID and the summary alone vary.
// Both go in unescaped, so a caller must keep commas, semicolons, backslashes and line breaks out
// of the summary.
QByteArray Ics(const QString& uid, const QString& summary) {
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Respito//EN\r\nBEGIN:VEVENT\r\nUID:" + uid.toUtf8() +
         "\r\nDTSTAMP:20270101T000000Z\r\nDTSTART:20270104T070000Z\r\nDURATION:PT1H\r\nSUMMARY:" + summary.toUtf8() +
         "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

// Names the data rows. Whatever is not Radicale is called xandikos, so a third kind would need a
// branch here.
const char* KindName(CalDavServer::Kind kind) { return kind == CalDavServer::Kind::Radicale ? "radicale" : "xandikos"; }

}  // namespace

// One server of each kind is started in initTestCase and shared by the cases that follow. A
// calendar therefore holds what earlier cases left, and a case looks for its own UIDs or compares
// with a state it has read itself. The TLS case starts a server of its own.
class CalDavServerTest : public QObject {
  Q_OBJECT
  QTemporaryDir home_;
  // Held by pointer because a CalDavServer owns a QProcess and cannot be copied or moved. Declared
  // after home_, so it is destroyed before that folder is removed.
  std::map<CalDavServer::Kind, std::unique_ptr<CalDavServer>> servers_;
  // Counts on over all cases and rows: if the Radicale row gets put-1@respito, the Xandikos row
  // gets a higher number.
  int uids_ = 0;

  // Reads the current row, so it works only in a test function whose data has a "kind" column. The
  // cases without data rows choose their server themselves.
  CalDavServer& Server() {
    QFETCH(CalDavServer::Kind, kind);
    return *servers_.at(kind);
  }
  // The address comes separately because the same user and password serve for the root and for the
  // calendar. Pins and limits stay at the account's defaults.
  CalDavAccount AccountOf(const CalDavServer& server, const QUrl& url) {
    CalDavAccount account;
    account.url = url;
    account.user = server.User();
    account.password = server.Password();
    return account;
  }
  // Each case its own UIDs, so that the cases share a calendar undisturbed.
  QString NewUid(const char* name) { return QStringLiteral("%1-%2@respito").arg(name).arg(++uids_); }
  // The column must be called "kind", since Server() fetches it under that name.
  static void EachServer() {
    QTest::addColumn<CalDavServer::Kind>("kind");
    for (CalDavServer::Kind kind : {CalDavServer::Kind::Radicale, CalDavServer::Kind::Xandikos})
      QTest::newRow(KindName(kind)) << kind;
  }

 private slots:
  void initTestCase() {
    QVERIFY(home_.isValid());
    // Set before the servers start: their constructor copies this process's environment. It
    // replaces HOME and XDG_CONFIG_HOME with its own, but XDG_DATA_HOME reaches the servers as set
    // here.
    qputenv("HOME", home_.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home_.path() + "/.config").toUtf8());
    qputenv("XDG_DATA_HOME", (home_.path() + "/.local/share").toUtf8());
    for (CalDavServer::Kind kind : {CalDavServer::Kind::Radicale, CalDavServer::Kind::Xandikos}) {
      auto server = std::make_unique<CalDavServer>(kind);
      // A failure here returns at once, and QTest then runs none of the cases. Failure() puts the
      // server's log into the message. Only a started server gets into the map.
      QVERIFY2(server->Started(), qPrintable(server->Failure()));
      servers_[kind] = std::move(server);
    }
  }

  // Two servers with two starting points each give four rows. The address of the calendar itself
  // must lead to the calendar as well as the root does.
  void discoveryFindsTheCalendar_data() {
    QTest::addColumn<CalDavServer::Kind>("kind");
    QTest::addColumn<QString>("from");
    for (CalDavServer::Kind kind : {CalDavServer::Kind::Radicale, CalDavServer::Kind::Xandikos}) {
      QTest::addRow("%s from the server's address", KindName(kind)) << kind << "root";
      QTest::addRow("%s from the calendar's address", KindName(kind)) << kind << "calendar";
    }
  }
  void discoveryFindsTheCalendar() {
    QFETCH(QString, from);
    CalDavServer& server = Server();
    CalDavDiscovery discovery(AccountOf(server, from == "root" ? server.Root() : server.Calendar()));
    CalendarError error;
    const auto calendars = discovery.Calendars(&error);
    // The result is tested as a whole before the loop goes through it; error.detail explains a
    // missing one.
    QVERIFY2(calendars, qPrintable(error.detail));
    bool found = false;
    for (const CalendarFound& calendar : *calendars) {
      // Other calendars may be listed too and are passed over. Both sides go through
      // CanonicalPath, so the comparison does not rest on how either address is written.
      if (CanonicalPath(calendar.url) != CanonicalPath(server.Calendar())) continue;
      found = true;
      QVERIFY(calendar.holdsEvents);
      QVERIFY(!calendar.displayName.isEmpty());
      // The address found has to carry the port this server listens on, or later requests would go
      // elsewhere.
      QCOMPARE(calendar.url.port(), server.Root().port());
    }
    // Without this an empty list, or one lacking the calendar, would pass, because the checks
    // above run for a match alone.
    QVERIFY2(found, qPrintable(server.Calendar().toString()));
  }

  void putNewAndReplace_data() { EachServer(); }
  // Goes through the life of one event's tag: created without a tag, refused as new a second time,
  // replaced under the current tag, and refused under the outdated one.
  void putNewAndReplace() {
    CalDavServer& server = Server();
    CalDavCollection collection(AccountOf(server, server.Calendar()));
    const QString uid = NewUid("put");
    const QString href = collection.HrefFor(uid);
    CalendarError error;
    // An empty tag says that the event is new. What comes back is the tag the event now has,
    // needed for the next replace.
    const auto first = collection.Put(href, Ics(uid, "Standup"), {}, &error);
    QVERIFY2(first, qPrintable(error.detail));
    QVERIFY(!first->isEmpty());
    // Read back through python3-caldav and not through the client under test.
    // QStringList::contains compares whole lines, so "Standup in room 4" would not count as
    // "Standup".
    QVERIFY(server.Events().contains(uid + "\tStandup"));

    // A second "new" one under the same address would overwrite it unseen.
    QVERIFY(!collection.Put(href, Ics(uid, "Other"), {}, &error));
    QCOMPARE(error.kind, CalendarFailure::Changed);

    const auto second = collection.Put(href, Ics(uid, "Standup in room 4"), *first, &error);
    QVERIFY2(second, qPrintable(error.detail));
    // If the tag stayed the same, the stale Put below could not be told from a current one.
    QVERIFY2(*second != *first, (*first + " " + *second).constData());
    QVERIFY(server.Events().contains(uid + "\tStandup in room 4"));

    // Cleared so that the Changed left by the refused Put above cannot satisfy the check that
    // follows.
    error = {};
    QVERIFY(!collection.Put(href, Ics(uid, "Stale"), *first, &error));
    QCOMPARE(error.kind, CalendarFailure::Changed);
    // A refusal alone is not enough: the text on the server must still be that of the second Put.
    QVERIFY(server.Events().contains(uid + "\tStandup in room 4"));
  }

  void aChangeOnTheServerStopsTheReplace_data() { EachServer(); }
  // The same guard with the change made by another client. The tag is from our own Put, and the
  // peer's edit makes it outdated without our client knowing.
  void aChangeOnTheServerStopsTheReplace() {
    CalDavServer& server = Server();
    CalDavCollection collection(AccountOf(server, server.Calendar()));
    const QString uid = NewUid("peer");
    const QString href = collection.HrefFor(uid);
    CalendarError error;
    const auto tag = collection.Put(href, Ics(uid, "Lunch"), {}, &error);
    QVERIFY2(tag, qPrintable(error.detail));
    QVERIFY(server.ChangeEvent(uid, "Lunch with Ana"));
    QVERIFY(!collection.Put(href, Ics(uid, "Lunch alone"), *tag, &error));
    QCOMPARE(error.kind, CalendarFailure::Changed);
    // Delete is bound to the tag as Put is; otherwise it would throw away an edit nobody here has
    // seen.
    QVERIFY(!collection.Delete(href, *tag, &error));
    QCOMPARE(error.kind, CalendarFailure::Changed);
    // The peer's text proves that neither the replace nor the delete got through.
    QVERIFY(server.Events().contains(uid + "\tLunch with Ana"));
  }

  void deleteUnderItsTag_data() { EachServer(); }
  void deleteUnderItsTag() {
    CalDavServer& server = Server();
    CalDavCollection collection(AccountOf(server, server.Calendar()));
    const QString uid = NewUid("delete");
    const QString href = collection.HrefFor(uid);
    CalendarError error;
    const auto tag = collection.Put(href, Ics(uid, "Dentist"), {}, &error);
    QVERIFY2(tag, qPrintable(error.detail));
    QVERIFY2(collection.Delete(href, *tag, &error), qPrintable(error.detail));
    QVERIFY(!server.Events().contains(uid + "\tDentist"));
    // The listing is the client's own view, checked beside that of python3-caldav above.
    for (const EventRef& event : collection.List(&error).value_or(std::vector<EventRef>{})) QVERIFY(event.href != href);
    QVERIFY(!collection.Delete(href, *tag, &error));
    // For an event already gone, a server may report the missing resource or the tag that no
    // longer matches, so either kind is accepted.
    QVERIFY2(error.kind == CalendarFailure::NotFound || error.kind == CalendarFailure::Changed,
             qPrintable(error.detail));
  }

  void listAndFetchRoundTrip_data() { EachServer(); }
  // Puts two events with the client and one with python3-caldav, lists the collection, then
  // fetches what was listed. Address, tag and text have to agree over all three steps.
  void listAndFetchRoundTrip() {
    CalDavServer& server = Server();
    CalDavCollection collection(AccountOf(server, server.Calendar()));
    // A UID that cannot be a file name as it stands, and one made elsewhere.
    const QStringList uids{NewUid("list"), "odd/uid with blanks+ä " + NewUid("list")};
    // Keyed by the address as HrefFor writes it; the listing and the fetch are matched against
    // these keys.
    std::map<QString, QByteArray> tags;
    CalendarError error;
    for (const QString& uid : uids) {
      const auto tag = collection.Put(collection.HrefFor(uid), Ics(uid, "Memo of " + uid), {}, &error);
      QVERIFY2(tag, qPrintable(error.detail));
      tags[collection.HrefFor(uid)] = *tag;
    }
    const QString foreign = NewUid("phone");
    // The other client stores this one, so its address is not in tags. It is recognised further
    // down by the UID in its text.
    QVERIFY(server.AddEvent(foreign, "Call from the phone"));

    const auto listed = collection.List(&error);
    QVERIFY2(listed, qPrintable(error.detail));
    // Events of other cases are skipped, ours are counted and must come to two. If the listing
    // wrote an address differently from HrefFor, the lookup would miss it and the count would fall
    // short.
    int ours = 0;
    for (const EventRef& event : *listed) {
      QVERIFY(!event.etag.isEmpty());
      if (!tags.count(event.href)) continue;
      // A tag from the listing must equal the one Put returned, or an unchanged event would look
      // changed.
      QCOMPARE(event.etag, tags[event.href]);
      ++ours;
    }
    QCOMPARE(ours, uids.size());

    // Every listed one, and one that is gone meanwhile: left out.
    QStringList asked;
    for (const EventRef& event : *listed) asked << event.href;
    asked << collection.HrefFor(NewUid("gone"));
    const auto fetched = collection.Fetch(asked, &error);
    QVERIFY2(fetched, qPrintable(error.detail));
    // With five events listed, six addresses are asked for and five events must come back: the
    // missing one neither fails the whole fetch nor appears as an empty entry.
    QCOMPARE(fetched->size(), listed->size());
    std::map<QString, QByteArray> texts;
    for (const EventResource& event : *fetched) {
      // The answer has to use the spelling of the request, since a caller finds its events by that
      // address.
      QVERIFY(asked.contains(event.href));
      if (tags.count(event.href)) QCOMPARE(event.etag, tags[event.href]);
      texts[event.href] = event.ics;
    }
    for (const QString& uid : uids) {
      const QByteArray ics = texts[collection.HrefFor(uid)];
      // Looks for the first ten characters of the UID in the summary, "odd/uid wi" for the second
      // one.
      QVERIFY2(ics.contains(("SUMMARY:Memo of " + uid.left(10)).toUtf8()), ics.constData());
    }
    bool foreignSeen = false;
    // Searched by UID, because the address under which the other client stored the event is not
    // known here.
    for (const auto& [href, ics] : texts)
      if (ics.contains(("UID:" + foreign).toUtf8())) foreignSeen = ics.contains("SUMMARY:Call from the phone");
    QVERIFY(foreignSeen);
    // The odd UID must reach the server whole, with its slash, blanks, plus sign and umlaut, and
    // not in the form used for the address.
    QVERIFY(server.Events().contains(uids.at(1) + "\tMemo of " + uids.at(1)));
  }

  void theTagChangesWithAPut_data() { EachServer(); }
  // The collection's tag tells whether anything in it has changed: it must hold still between two
  // readings and move after a Put.
  void theTagChangesWithAPut() {
    CalDavServer& server = Server();
    CalDavCollection collection(AccountOf(server, server.Calendar()));
    CalendarError error;
    const auto before = collection.Tag(&error);
    QVERIFY2(before, qPrintable(error.detail));
    QVERIFY(!before->isEmpty());
    // A failed second request yields "(failed)", which differs from the tag and so fails the
    // comparison.
    QCOMPARE(collection.Tag(&error).value_or("(failed)"), *before);
    const QString uid = NewUid("tag");
    QVERIFY(collection.Put(collection.HrefFor(uid), Ics(uid, "Gym"), {}, &error));
    const auto after = collection.Tag(&error);
    QVERIFY2(after, qPrintable(error.detail));
    QVERIFY(*after != *before);
  }

  // The servers differ in how they refuse an unknown token, so the expected failure is a column of
  // its own.
  void changesSinceASyncToken_data() {
    QTest::addColumn<CalDavServer::Kind>("kind");
    QTest::addColumn<CalendarFailure>("unknownToken");
    QTest::newRow("radicale") << CalDavServer::Kind::Radicale << CalendarFailure::Changed;
    // Xandikos 0.2.8 fails on a token it never gave, with a 500.
    QTest::newRow("xandikos") << CalDavServer::Kind::Xandikos << CalendarFailure::Server;
  }
  void changesSinceASyncToken() {
    CalDavServer& server = Server();
    CalDavCollection collection(AccountOf(server, server.Calendar()));
    CalendarError error;
    const QString kept = NewUid("kept"), gone = NewUid("gone"), added = NewUid("added");
    QVERIFY(collection.Put(collection.HrefFor(kept), Ics(kept, "Kept"), {}, &error));
    const auto goneTag = collection.Put(collection.HrefFor(gone), Ics(gone, "Gone"), {}, &error);
    QVERIFY2(goneTag, qPrintable(error.detail));
    // An empty token asks for everything there is, and the answer brings the token to continue
    // from.
    const auto all = collection.ChangesSince({}, &error);
    QVERIFY2(all, qPrintable(error.detail));
    QVERIFY(!all->token.isEmpty());
    QStringList hrefs;
    for (const EventRef& event : all->changed) hrefs << event.href;
    // Looked up one by one, as the shared calendar also holds events of other cases.
    QVERIFY(hrefs.contains(collection.HrefFor(kept)) && hrefs.contains(collection.HrefFor(gone)));

    // After the token one event is deleted and one added, while "kept" is left alone. The next
    // answer must name the first as removed and the second as changed, and leave out "kept".
    QVERIFY(collection.Delete(collection.HrefFor(gone), *goneTag, &error));
    const auto addedTag = collection.Put(collection.HrefFor(added), Ics(added, "Added"), {}, &error);
    QVERIFY2(addedTag, qPrintable(error.detail));
    const auto since = collection.ChangesSince(all->token, &error);
    QVERIFY2(since, qPrintable(error.detail));
    QVERIFY(since->token != all->token);
    QCOMPARE(since->removed, QStringList{collection.HrefFor(gone)});
    // Written as size_t because QCOMPARE wants the same type on both sides.
    QCOMPARE(since->changed.size(), size_t(1));
    QCOMPARE(since->changed.front().href, collection.HrefFor(added));
    // The tag reported with a change can be used for the next Put just like the one Put returned.
    QCOMPARE(since->changed.front().etag, *addedTag);

    QFETCH(CalendarFailure, unknownToken);
    // A well-formed address that neither server issued as a token.
    QVERIFY(!collection.ChangesSince("http://respito.invalid/no-such-token", &error));
    QCOMPARE(error.kind, unknownToken);
  }

  void notACalendar_data() { EachServer(); }
  void notACalendar() {
    CalDavServer& server = Server();
    // The root exists and answers, but it is not a calendar. The client has to tell this apart
    // from a server that fails.
    CalDavCollection collection(AccountOf(server, server.Root()));
    CalendarError error;
    QVERIFY(!collection.Tag(&error));
    QCOMPARE(error.kind, CalendarFailure::NotACalendar);
  }

  // Runs against Radicale alone, because Xandikos asks for no password and would have nothing to
  // refuse.
  void aWrongPasswordIsRefused() {
    CalDavServer& server = *servers_.at(CalDavServer::Kind::Radicale);
    CalDavAccount account = AccountOf(server, server.Calendar());
    account.password = "wrong password 7";
    CalDavCollection collection(account);
    CalendarError error;
    QVERIFY(!collection.Tag(&error));
    QCOMPARE(error.kind, CalendarFailure::PasswordRefused);
    // The detail may end up in a message or a log, so the password must not be in it.
    QVERIFY(!error.detail.contains(account.password));
    // The discovery meets the same refusal from the root, and must report it rather than an empty
    // list of calendars.
    account.url = server.Root();
    CalDavDiscovery discovery(account);
    QVERIFY(!discovery.Calendars(&error));
    QCOMPARE(error.kind, CalendarFailure::PasswordRefused);
  }

  // Uses a TLS server of its own and goes through three states of the account: nothing pinned, a
  // wrong fingerprint pinned, and the right one added.
  void aSelfSignedCertificateIsRefusedUntilPinned() {
    QTemporaryDir folder;
    CalDavServer::Tls tls;
    QVERIFY(MakeSelfSignedCertificate(folder.path(), &tls));
    CalDavServer server(CalDavServer::Kind::Radicale, tls);
    QVERIFY2(server.Started(), qPrintable(server.Failure()));
    const QList<QSslCertificate> certificates = QSslCertificate::fromPath(tls.certificate);
    QCOMPARE(certificates.size(), 1);
    const QByteArray fingerprint = CertificateFingerprint(certificates.first());

    CalDavAccount account = AccountOf(server, server.Calendar());
    CalendarError error;
    {
      CalDavCollection collection(account);
      QVERIFY(!collection.Tag(&error));
      QCOMPARE(error.kind, CalendarFailure::Certificate);
      QVERIFY2(error.detail.contains("self signed", Qt::CaseInsensitive) ||
                   error.detail.contains("self-signed", Qt::CaseInsensitive),
               qPrintable(error.detail));
      QVERIFY(!error.detail.contains(account.password));
      // The refused certificate's fingerprint is kept so that it can be shown and pinned; it must
      // be that of the file the server was given.
      QCOMPARE(collection.RefusedCertificate(), fingerprint);
    }
    // Another certificate's fingerprint pinned accepts not this one.
    account.pinnedCertificates << QCryptographicHash::hash("another", QCryptographicHash::Sha256).toHex();
    QVERIFY(!CalDavCollection(account).Tag(&error));
    QCOMPARE(error.kind, CalendarFailure::Certificate);
    // As the dialog pins it: upper case with colons.
    account.pinnedCertificates << QByteArray::fromHex(fingerprint).toHex(':').toUpper();
    CalDavCollection pinned(account);
    const auto tag = pinned.Tag(&error);
    QVERIFY2(tag, qPrintable(error.detail));
    const QString uid = NewUid("tls");
    // The pin must hold for writing too, and below for the discovery, not just for reading the
    // tag.
    QVERIFY2(pinned.Put(pinned.HrefFor(uid), Ics(uid, "Secure"), {}, &error), qPrintable(error.detail));
    QVERIFY(server.Events().contains(uid + "\tSecure"));
    account.url = server.Root();
    QVERIFY2(CalDavDiscovery(account).Calendars(&error), qPrintable(error.detail));
  }

  // Destroying the servers stops their processes while the test's home folder still exists.
  void cleanupTestCase() { servers_.clear(); }
};

// Runs with a QCoreApplication, so no display is needed. The moc file is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(CalDavServerTest)
#include "CalDavServerTest.moc"
