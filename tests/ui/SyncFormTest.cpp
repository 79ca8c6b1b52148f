// Calendar Sync: what is typed is saved to the sync's settings, the password
// to the keyring alone; what is missing, refused or unprotected stops the
// save with the reason; the finder and the sync come through their seams.
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <map>
#include <stdexcept>

#include "FormsFixture.h"
#include "desktop/sync/Secrets.h"
#include "desktop/sync/SyncSettings.h"
#include "ui/MainForm.h"
#include "ui/fSyncForm.h"

namespace {

// A keyring that remembers what it was given, and refuses when told to.
class FakeKeyring : public Secrets {
 public:
  // A call is counted before the refusal is looked at, so a count of zero proves that the form
  // never asked. A second password for the same server and user replaces the first.
  bool Store(const QString& server, const QString& user, const QString& password, QString* error) override {
    ++stores;
    if (!refusal.isEmpty()) {
      if (error != nullptr) *error = refusal;
      return false;
    }
    kept[{server, user}] = password;
    return true;
  }
  // A missing entry gives nullopt with the error cleared, which sets it apart from a keyring that
  // failed.
  std::optional<QString> Read(const QString& server, const QString& user, QString* error) override {
    if (error != nullptr) error->clear();
    const auto found = kept.find({server, user});
    if (found == kept.end()) return std::nullopt;
    return found->second;
  }
  // Succeeds also when there is nothing to delete, and leaves the error argument alone.
  bool Delete(const QString& server, const QString& user, QString*) override {
    kept.erase({server, user});
    return true;
  }
  // Keyed by the exact address and user: an address with a closing slash and the same one without
  // it are two entries.
  std::map<std::pair<QString, QString>, QString> kept;
  // Empty means that passwords are accepted. Store alone heeds it; Read and Delete work on
  // regardless.
  QString refusal;
  int stores = 0;
};

// An unlikely text, so that finding it in a file means the password was written there and not that
// it matched by chance.
const QString password = "pw-never-in-a-file-31337";

}  // namespace

// A case seeds SyncSettings and the keyring, opens a form, types and clicks, then compares four
// things: the form's widgets, the messages gathered in shown, the settings loaded back from disk
// and the fake keyring. Answers to questions are queued in answers beforehand, because the form
// asks during the click.
class SyncFormTest : public FormsFixture {
  Q_OBJECT

  FakeKeyring keyring_;
  // Owned here so that a case can close one dialog and open another; cleanup destroys the last
  // one.
  std::unique_ptr<TSyncForm> form_;

  // Called again within a case, this builds a new form, which reads the settings as they are by
  // then, and destroys the earlier one. Pointers to the old form's widgets are dead afterwards.
  void open() {
    form_ = std::make_unique<TSyncForm>();
    form_->show();
  }
  // The password arrives as key presses, which emit textEdited as a user's typing does; setText,
  // used for the other two fields, emits textChanged alone. An empty typedPassword leaves the
  // field as if nobody had typed.
  void fill(const QString& address, const QString& user, const QString& typedPassword) {
    form_->ServerAddress->setText(address);
    form_->UserName->setText(user);
    form_->Password->clear();
    QTest::keyClicks(form_->Password, typedPassword);
  }
  void save() { QTest::mouseClick(form_->btnSave, Qt::LeftButton); }
  // Files under the test's home whose bytes hold the text.
  QStringList filesHolding(const QString& text) const {
    // An empty result means that no readable file below the home holds the text. Hidden files are
    // asked for by name, as QDir::Files by itself passes over them; bytes are compared, so the
    // file's format does not matter.
    QStringList holding;
    QDirIterator files(QString::fromStdString(home->root), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
      QFile file(files.next());
      if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text.toUtf8())) holding << file.fileName();
    }
    return holding;
  }

 private slots:
  void init() {
    setUpHome();
    keyring_ = FakeKeyring();
    // The seams are static members of TSyncForm and outlive a case, so each one is set afresh
    // here. A null finder or sync stands for a feature that is not there yet.
    TSyncForm::Keyring = &keyring_;
    TSyncForm::FindCalendarsWith = nullptr;
    TSyncForm::SyncNowWith = nullptr;
  }
  void cleanup() {
    // The form goes first, while the keyring it may use is still set and the test's home still
    // exists.
    form_.reset();
    TSyncForm::Keyring = nullptr;
    TSyncForm::FindCalendarsWith = nullptr;
    TSyncForm::SyncNowWith = nullptr;
    tearDown();
  }

  void fillsFindsAndSavesThePasswordToTheKeyringAlone() {
    QStringList asked;
    // Records its arguments and returns two calendars, the second without a name. It captures by
    // reference, which holds because the clicks that call it happen within this case.
    TSyncForm::FindCalendarsWith = [&](const QString& address, const QString& user, const QString& given) {
      asked << address << user << given;
      return std::vector<CalendarInfo>{{"https://cloud.example.org/dav/calendars/ann/personal/", "Personal"},
                                       {"https://cloud.example.org/dav/calendars/ann/work/", ""}};
    };
    open();
    QCOMPARE(form_->windowTitle(), QString("Calendar Sync"));
    QCOMPARE(form_->Password->echoMode(), QLineEdit::Password);
    QCOMPARE(form_->LastSync->text(), QString("Never"));
    fill("cloud.example.org", "ann", password);
    QTest::mouseClick(form_->FindCalendars, Qt::LeftButton);
    QCOMPARE(asked, QStringList({"https://cloud.example.org", "ann", password}));
    QCOMPARE(form_->Calendars->count(), 2);
    QCOMPARE(form_->Calendars->itemText(0), QString("Personal"));
    // A calendar without a name is shown by its address.
    QCOMPARE(form_->Calendars->itemText(1), QString("https://cloud.example.org/dav/calendars/ann/work/"));
    QCOMPARE(form_->FindResult->text(), QString("Calendars found: 2."));
    form_->Calendars->setCurrentIndex(1);
    save();
    QCOMPARE(form_->result(), int(QDialog::Accepted));
    QCOMPARE(shown.size(), 0);

    // Loaded from disk, so this shows what was written and not what the form holds in memory.
    const SyncSettings saved = SyncSettings::Load();
    QCOMPARE(saved.serverAddress, QString("https://cloud.example.org"));
    QCOMPARE(saved.user, QString("ann"));
    QCOMPARE(saved.calendarUrl, QString("https://cloud.example.org/dav/calendars/ann/work/"));
    QVERIFY(!saved.plainHttpConfirmed);
    QCOMPARE(keyring_.kept.size(), std::size_t(1));
    // The password is filed under the completed address, the same text the settings carry, or a
    // later Read would miss it. The extra parentheses keep the macro from splitting its argument
    // at the comma inside the braces.
    QCOMPARE((keyring_.kept[{saved.serverAddress, "ann"}]), password);
    QVERIFY(QFile::exists(SyncSettings::FileName()));
    // The check above makes sure there is a settings file to search, so the empty list is not owed
    // to an empty home.
    QCOMPARE(filesHolding(password), QStringList());
  }

  void reopenedItShowsTheAccountAndKeepsThePasswordUntyped() {
    SyncSettings settings;
    settings.serverAddress = "https://cal.example.org/";
    settings.user = "ann";
    settings.calendarUrl = "https://cal.example.org/ann/home/";
    settings.Save();
    // Put straight into the map, past Store, so that the count of stores stays zero until the form
    // itself stores something.
    keyring_.kept[{settings.serverAddress, "ann"}] = password;
    QStringList asked;
    TSyncForm::FindCalendarsWith = [&](const QString&, const QString&, const QString& given) {
      asked << given;
      return std::vector<CalendarInfo>{{"https://cal.example.org/ann/other/", "Other"},
                                       {"https://cal.example.org/ann/home/", "Home"}};
    };
    open();
    QCOMPARE(form_->ServerAddress->text(), settings.serverAddress);
    QCOMPARE(form_->UserName->text(), QString("ann"));
    // The kept password is not put into the field; the placeholder tells the user about it
    // instead.
    QCOMPARE(form_->Password->text(), QString());
    QVERIFY(!form_->Password->placeholderText().isEmpty());
    // The finder is given the kept password, and the chosen calendar stays chosen.
    QTest::mouseClick(form_->FindCalendars, Qt::LeftButton);
    QCOMPARE(asked, QStringList{password});
    // The finder lists "Home" second, so a form that simply took the first entry would fail here.
    QCOMPARE(form_->Calendars->currentData().toString(), settings.calendarUrl);
    save();
    QCOMPARE(form_->result(), int(QDialog::Accepted));
    // Nothing was typed, so there is nothing to store, and the save goes through without a call to
    // Store.
    QCOMPARE(keyring_.stores, 0);
    QCOMPARE(SyncSettings::Load().calendarUrl, settings.calendarUrl);
  }

  void whatIsMissingStopsTheSave_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("typedPassword");
    QTest::addColumn<QString>("message");
    // The expected message is just the beginning of the text, compared with startsWith, so the
    // form may add examples or advice after it.
    QTest::newRow("no address") << "" << "ann" << password << "Please give the server's address";
    QTest::newRow("not a web address") << "ftp://cal.example.org/" << "ann" << password
                                       << "Please give the server's address";
    // A user name of blanks counts as missing.
    QTest::newRow("no user") << "https://cal.example.org/" << "  " << password << "Please give the user name.";
    QTest::newRow("no password for a new account") << "https://cal.example.org/" << "ann" << ""
                                                   << "Please give the password.";
  }
  void whatIsMissingStopsTheSave() {
    QFETCH(QString, address);
    QFETCH(QString, user);
    QFETCH(QString, typedPassword);
    QFETCH(QString, message);
    open();
    fill(address, user, typedPassword);
    save();
    QVERIFY(form_->isVisible());
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].text.startsWith(message), qPrintable(shown[0].text));
    // The 0xF0 bits of the flags carry the icon, the 0x0F bits the buttons.
    QCOMPARE(shown[0].flags & 0xF0, int(MB_ICONWARNING));
    // The input is checked before anything is kept: a refused save leaves neither a password in
    // the keyring nor a settings file.
    QCOMPARE(keyring_.stores, 0);
    QVERIFY(!QFile::exists(SyncSettings::FileName()));
  }

  void plainHttpNeedsAYesButToThisComputer_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("confirmed");
    // In the rows that ask nothing the queued IDOK is never used. confirmed stays false there,
    // even for http to this computer, because it records a yes that was given and not the mere use
    // of http.
    QTest::newRow("https") << "https://cal.example.org/" << int(IDOK) << false << true << false;
    QTest::newRow("this computer by name") << "http://localhost:5232/" << int(IDOK) << false << true << false;
    QTest::newRow("this computer by IPv4") << "http://127.0.0.1:5232/" << int(IDOK) << false << true << false;
    QTest::newRow("this computer by IPv6") << "http://[::1]:5232/" << int(IDOK) << false << true << false;
    QTest::newRow("another host, no") << "http://cal.example.org/" << int(IDNO) << true << false << false;
    QTest::newRow("another host, yes") << "http://cal.example.org/" << int(IDYES) << true << true << true;
    QTest::newRow("a name that begins as this computer's") << "http://127.0.0.1.example.org/" << int(IDNO) << true
                                                           << false << false;
  }
  void plainHttpNeedsAYesButToThisComputer() {
    QFETCH(QString, address);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, saved);
    QFETCH(bool, confirmed);
    // Queued before the save, which may ask its question while the click is still being handled.
    answers << answer;
    open();
    fill(address, "ann", password);
    save();
    QCOMPARE(shown.size(), asked ? 1 : 0);
    if (asked) {
      QCOMPARE(shown[0].flags & 0x0F, int(MB_YESNO));
      QCOMPARE(shown[0].flags & 0xF0, int(MB_ICONWARNING));
      // No is what Enter gives.
      QCOMPARE(shown[0].flags & MB_DEFBUTTON2, int(MB_DEFBUTTON2));
      QVERIFY(shown[0].text.contains("plain http"));
    }
    QCOMPARE(form_->result() == QDialog::Accepted, saved);
    QCOMPARE(QFile::exists(SyncSettings::FileName()), saved);
    // A no must leave the keyring empty as well as the file unwritten, so the question has to come
    // before Store.
    QCOMPARE(keyring_.kept.size(), std::size_t(saved ? 1 : 0));
    // Without a save there is no stored confirmation to compare, so the row's value is left
    // unused.
    if (saved) QCOMPARE(SyncSettings::Load().plainHttpConfirmed, confirmed);
  }

  void aConfirmedHostIsNotAskedAgain() {
    SyncSettings settings;
    settings.serverAddress = "http://cal.example.org/";
    settings.user = "ann";
    settings.calendarUrl = settings.serverAddress;
    settings.plainHttpConfirmed = true;
    settings.Save();
    open();
    // Nothing is typed and the keyring holds no entry, yet this save passes: the account is the
    // one already saved, so no password is demanded, and the stored yes answers the question about
    // http.
    save();
    QCOMPARE(shown.size(), 0);
    QCOMPARE(form_->result(), int(QDialog::Accepted));
    QVERIFY(SyncSettings::Load().plainHttpConfirmed);
  }

  void aKeyringThatRefusesSavesNothing() {
    keyring_.refusal = "The keyring is locked";
    open();
    fill("https://cal.example.org/", "ann", password);
    save();
    QVERIFY(form_->isVisible());
    QCOMPARE(shown.size(), 1);
    QVERIFY(shown[0].text.contains("The keyring is locked"));
    // A keyring that fails is an error, whereas missing input is a warning.
    QCOMPARE(shown[0].flags & 0xF0, int(MB_ICONERROR));
    QVERIFY(!shown[0].text.contains(password));
    // The settings must not be written when the password could not be kept, or the account would
    // stand on disk without one.
    QVERIFY(!QFile::exists(SyncSettings::FileName()));
  }

  void anotherAccountTakesThePasswordOfTheOldOneAway() {
    SyncSettings settings;
    settings.serverAddress = "https://cal.example.org/";
    settings.user = "ann";
    settings.calendarUrl = settings.serverAddress;
    settings.lastSync = QDateTime::currentDateTimeUtc();
    settings.lastResult = "1 sent";
    settings.Save();
    keyring_.kept[{settings.serverAddress, "ann"}] = "old";
    open();
    // Another user needs a password of its own.
    fill("https://cal.example.org/", "bob", "");
    save();
    // The server is the same, but ann's password does not count for bob, so the empty field stops
    // the save.
    QVERIFY(form_->isVisible());
    fill("https://cal.example.org/", "bob", password);
    save();
    QCOMPARE(form_->result(), int(QDialog::Accepted));
    // One entry in all: ann's was deleted when bob's was stored, so no password of an abandoned
    // account stays behind.
    QCOMPARE(keyring_.kept.size(), std::size_t(1));
    QCOMPARE((keyring_.kept[{"https://cal.example.org/", "bob"}]), password);
    // The same calendar: its last sync still holds.
    QCOMPARE(SyncSettings::Load().lastResult, QString("1 sent"));
  }

  void anotherAddressLeavesTheCalendarsOfTheOldOne() {
    SyncSettings settings;
    settings.serverAddress = "https://old.example.org/";
    settings.user = "ann";
    settings.calendarUrl = "https://old.example.org/ann/home/";
    settings.Save();
    open();
    // The saved calendar is in the list as soon as the form opens, without a search.
    QCOMPARE(form_->Calendars->currentData().toString(), settings.calendarUrl);
    form_->ServerAddress->clear();
    // Typing another address empties the list, since its calendars belong to the old server. With
    // none to choose, the save takes the typed address itself as the calendar's.
    QTest::keyClicks(form_->ServerAddress, "https://new.example.org/ann/cal/");
    QCOMPARE(form_->Calendars->count(), 0);
    QTest::keyClicks(form_->Password, password);
    save();
    QCOMPARE(form_->result(), int(QDialog::Accepted));
    QCOMPARE(SyncSettings::Load().calendarUrl, QString("https://new.example.org/ann/cal/"));
  }

  void theFinderTellsWhyItFoundNothing() {
    open();
    fill("https://cal.example.org/", "ann", password);
    // No finder is set yet. The three tries share one open form, which shows that the seam is read
    // at each click and not when the form is built.
    QTest::mouseClick(form_->FindCalendars, Qt::LeftButton);
    QVERIFY(form_->FindResult->text().contains("not available yet"));
    // The return type is spelled out because a body that only throws would be deduced as returning
    // void.
    TSyncForm::FindCalendarsWith = [](const QString&, const QString&, const QString&) -> std::vector<CalendarInfo> {
      throw std::runtime_error("The server refused the password.");
    };
    QTest::mouseClick(form_->FindCalendars, Qt::LeftButton);
    // The exception's own text reaches the user unchanged, so whatever a finder throws must be fit
    // to be read.
    QCOMPARE(form_->FindResult->text(), QString("The server refused the password."));
    TSyncForm::FindCalendarsWith = [](const QString&, const QString&, const QString&) {
      return std::vector<CalendarInfo>();
    };
    QTest::mouseClick(form_->FindCalendars, Qt::LeftButton);
    QCOMPARE(form_->FindResult->text(), QString("No calendars were found at this address."));
    QCOMPARE(form_->Calendars->count(), 0);
    // Without a calendar found the address is the calendar's.
    save();
    QCOMPARE(SyncSettings::Load().calendarUrl, QString("https://cal.example.org/"));
  }

  void syncNowRunsTheSyncAndShowsWhatItSaid() {
    open();
    QTest::mouseClick(form_->SyncNow, Qt::LeftButton);
    QVERIFY(form_->LastSync->text().contains("not available yet"));
    int runs = 0;
    // A sync reports through the settings file: it loads the settings, sets the time and the
    // result line and saves them, and the form reads them back.
    TSyncForm::SyncNowWith = [&runs] {
      ++runs;
      SyncSettings settings = SyncSettings::Load();
      // Stored in UTC from 09:30 local time, so the form has to convert it back to show the local
      // 09:30 expected below.
      settings.lastSync = QDateTime(QDate(2027, 1, 2), QTime(9, 30), Qt::LocalTime).toUTC();
      settings.lastResult = "3 sent, 2 received, 0 merged, 0 failed";
      settings.Save();
    };
    // Not before the settings are saved.
    QTest::mouseClick(form_->SyncNow, Qt::LeftButton);
    // One message in all: the click without a sync wrote its answer into the LastSync line, and
    // this one, before any settings are saved, is stopped by a message box.
    QCOMPARE(runs, 0);
    QCOMPARE(shown.size(), 1);
    fill("https://cal.example.org/", "ann", password);
    save();
    // The accepted save closed the dialog, so a new one is opened for the click that does run the
    // sync.
    open();
    QTest::mouseClick(form_->SyncNow, Qt::LeftButton);
    QCOMPARE(runs, 1);
    const QString when = form_->locale().toString(QDateTime(QDate(2027, 1, 2), QTime(9, 30)), QLocale::ShortFormat);
    QCOMPARE(form_->LastSync->text(), when + ": 3 sent, 2 received, 0 merged, 0 failed");
  }

  // The calendars subscribed to: added, a second time not, removed, and
  // saved with the account; the dialog shows them again.
  void subscriptionsAreAddedRemovedAndSavedWithTheAccount() {
    open();
    fill("https://cal.example.org/", "ann", password);
    // Add waits for text in the field, and Remove for a selected row.
    QVERIFY(!form_->AddSubscription->isEnabled());
    QVERIFY(!form_->RemoveSubscription->isEnabled());
    for (const QString& typed : QStringList{"webcal://example.org/holidays.ics", "intranet.example.com/team.ics",
                                            "https://example.org/fairs.ics", "WEBCAL://example.org/holidays.ics"}) {
      QTest::keyClicks(form_->SubscriptionAddress, typed);
      QVERIFY(form_->AddSubscription->isEnabled());
      QTest::mouseClick(form_->AddSubscription, Qt::LeftButton);
      // The field is emptied after a duplicate too, so the next address does not run on from the
      // old text.
      QCOMPARE(form_->SubscriptionAddress->text(), QString());
    }
    QCOMPARE(form_->Subscriptions->count(), 3);
    // Row 2 is the fairs calendar, the last one added; the other two must be saved in the order
    // they were typed.
    form_->Subscriptions->setCurrentRow(2);
    QVERIFY(form_->RemoveSubscription->isEnabled());
    QTest::mouseClick(form_->RemoveSubscription, Qt::LeftButton);
    save();
    QVERIFY(!form_->isVisible());
    QCOMPARE(shown.size(), 0);
    const QStringList expected{"webcal://example.org/holidays.ics", "https://intranet.example.com/team.ics"};
    QCOMPARE(SyncSettings::Load().subscriptions, expected);
    open();
    QCOMPARE(form_->Subscriptions->count(), 2);
    QCOMPARE(form_->Subscriptions->item(0)->text(), expected[0]);
    QCOMPARE(form_->Subscriptions->item(1)->text(), expected[1]);
  }

  // Holidays alone need no server: an address typed, not yet added, is
  // saved by Save, and no password is asked for.
  void subscriptionsAloneNeedNoAccount() {
    open();
    // Add is not clicked: Save has to take up the text still standing in the field.
    QTest::keyClicks(form_->SubscriptionAddress, "webcal://example.org/holidays.ics");
    save();
    QVERIFY(!form_->isVisible());
    QCOMPARE(shown.size(), 0);
    QCOMPARE(keyring_.stores, 0);
    const SyncSettings settings = SyncSettings::Load();
    QCOMPARE(settings.subscriptions, QStringList{"webcal://example.org/holidays.ics"});
    // Subscriptions by themselves do not make the settings count as configured, which takes an
    // account.
    QVERIFY(!settings.Configured());
  }

  void aSubscriptionThatIsNoWebAddressIsRefused_data() {
    QTest::addColumn<QString>("typed");
    QTest::newRow("ftp") << "ftp://example.org/holidays.ics";
    // The scheme is accepted elsewhere; here the host between the slashes is empty.
    QTest::newRow("no host") << "webcal:///holidays.ics";
    QTest::newRow("a file") << "file:///home/ann/holidays.ics";
  }
  void aSubscriptionThatIsNoWebAddressIsRefused() {
    QFETCH(QString, typed);
    open();
    QTest::keyClicks(form_->SubscriptionAddress, typed);
    QTest::mouseClick(form_->AddSubscription, Qt::LeftButton);
    QCOMPARE(form_->Subscriptions->count(), 0);
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].text.startsWith("Please give the calendar's address"), qPrintable(shown[0].text));
    // A refused address stays in the field so that it can be corrected.
    QCOMPARE(form_->SubscriptionAddress->text(), typed);
    // The refused text is still in the field and Save would take it up, so Save has to refuse it
    // as well and write nothing.
    save();
    QVERIFY(form_->isVisible());
    QVERIFY(!QFile::exists(SyncSettings::FileName()));
  }

  void whyTheSubscriptionsWereNotFetchedShows() {
    open();
    // The status line takes no room until there is something to tell.
    QVERIFY(!form_->SubscriptionStatus->isVisible());
    form_->ShowSubscriptionStatus("example.org: server not reachable");
    QVERIFY(form_->SubscriptionStatus->isVisible());
    QCOMPARE(form_->SubscriptionStatus->text(), QString("example.org: server not reachable"));
  }

  // A certificate this computer does not trust: its fingerprint shown, and
  // pinned for its host and port only on a yes, then the server asked
  // again; a no leaves the settings as they were.
  void anUntrustedCertificateIsPinnedOnAYes_data() {
    QTest::addColumn<int>("answer");
    QTest::newRow("yes") << int(IDYES);
    QTest::newRow("no") << int(IDNO);
  }
  void anUntrustedCertificateIsPinnedOnAYes() {
    QFETCH(int, answer);
    // 32 times "ab" makes 64 hex digits, the length of a SHA-256. The form shows them in capitals,
    // in pairs parted by colons, but the pin keeps them as given.
    const QString sha256 = QString("ab").repeated(32);
    int asked = 0;
    // Acts as a server whose certificate is unknown: it throws as long as the saved settings hold
    // no pin. Because it reads them from disk, the form must save the pin before it asks again.
    TSyncForm::FindCalendarsWith = [&](const QString&, const QString&, const QString&) {
      ++asked;
      const std::vector<PinnedCertificate> pins = SyncSettings::Load().pinnedCertificates;
      if (pins.empty())
        throw TSyncForm::UntrustedCertificate("certificate not trusted", "cal.example.org", 8443, sha256);
      return std::vector<CalendarInfo>{{"https://cal.example.org:8443/ann/work/", "Work"}};
    };
    open();
    fill("https://cal.example.org:8443/", "ann", password);
    answers << answer;
    QTest::mouseClick(form_->FindCalendars, Qt::LeftButton);
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].text.contains("AB:AB:AB"), qPrintable(shown[0].text));
    QCOMPARE(shown[0].flags & 0x0F, int(MB_YESNO));
    // As with plain http, the second button, No, is the default, so a hasty Enter pins nothing.
    QCOMPARE(shown[0].flags & MB_DEFBUTTON2, int(MB_DEFBUTTON2));
    const std::vector<PinnedCertificate> pins = SyncSettings::Load().pinnedCertificates;
    if (answer == IDYES) {
      // The first call throws, the yes saves the pin, and the second call finds it and returns the
      // calendar, all from a single click.
      QCOMPARE(asked, 2);
      QCOMPARE(pins.size(), std::size_t(1));
      // The pin holds host, port and fingerprint together, so the same certificate on another port
      // is not covered by it.
      QVERIFY(pins[0] == (PinnedCertificate{"cal.example.org", 8443, sha256}));
      QCOMPARE(form_->Calendars->count(), 1);
      // Saved with the rest, the pin stays.
      save();
      // The pin was saved while the form was open; a Save that wrote back the settings as first
      // loaded would lose it.
      QCOMPARE(SyncSettings::Load().pinnedCertificates.size(), std::size_t(1));
    } else {
      QCOMPARE(asked, 1);
      QVERIFY(pins.empty());
      // After a no the text of the exception is shown as the result of the search.
      QCOMPARE(form_->FindResult->text(), QString("certificate not trusted"));
      QCOMPARE(form_->Calendars->count(), 0);
    }
  }

  // A sync that ends later: the line says so until it has ended.
  void syncNowSaysItRunsUntilItEnds() {
    open();
    fill("https://cal.example.org/", "ann", password);
    save();
    open();
    int runs = 0;
    // Returns at once and writes no result, like a sync that carries on in the background.
    TSyncForm::SyncNowWith = [&runs] { ++runs; };
    QTest::mouseClick(form_->SyncNow, Qt::LeftButton);
    QCOMPARE(runs, 1);
    QCOMPARE(form_->LastSync->text(), QString("Syncing\u2026"));
    SyncSettings settings = SyncSettings::Load();
    settings.lastSync = QDateTime::currentDateTimeUtc();
    settings.lastResult = "1 sent, 0 received, 0 merged, 0 failed";
    settings.Save();
    // Called by the test in place of the sync's end: it reads the stored time and result again and
    // replaces the "Syncing" text.
    form_->ShowLastSync();
    QVERIFY(form_->LastSync->text().endsWith(": 1 sent, 0 received, 0 merged, 0 failed"));
  }

  // A sync that ends while the window is open: Save keeps what it said.
  void saveKeepsTheLineOfASyncMeanwhile() {
    open();
    fill("https://cal.example.org/", "ann", password);
    save();
    // The order is the point: this form opens before the result below is written, so what it
    // loaded is out of date by the time it saves.
    open();
    SyncSettings settings = SyncSettings::Load();
    settings.lastSync = QDateTime(QDate(2027, 1, 2), QTime(9, 30), Qt::UTC);
    settings.lastResult = "2 sent, 0 received, 0 merged, 0 failed";
    settings.Save();
    save();
    QCOMPARE(form_->result(), int(QDialog::Accepted));
    QCOMPARE(SyncSettings::Load().lastResult, QString("2 sent, 0 received, 0 merged, 0 failed"));
    // Both times are given in UTC, so the comparison does not hang on the computer's time zone.
    QCOMPARE(SyncSettings::Load().lastSync, QDateTime(QDate(2027, 1, 2), QTime(9, 30), Qt::UTC));
  }

  void theFileMenuOpensIt() {
    startForms();
    QAction* item = Form1->findChild<QAction*>("CalendarSync1");
    QVERIFY(item != nullptr);
    QCOMPARE(item->text(), QString("&Calendar Sync…"));
    QVERIFY(Form1->findChild<QMenu*>("File1")->actions().contains(item));
    QString opened;
    // Queued before the trigger, because a modal dialog holds trigger() until it closes. The timer
    // fires inside the dialog's own event loop, notes the title and rejects the dialog, which lets
    // the case go on.
    QTimer::singleShot(0, [&opened] {
      if (auto* dialog = qobject_cast<TSyncForm*>(QApplication::activeModalWidget())) {
        opened = dialog->windowTitle();
        dialog->reject();
      }
    });
    item->trigger();
    QCOMPARE(opened, QString("Calendar Sync"));
  }

  void addressesAsTheUserMeantThem_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("address");
    QTest::newRow("a host alone") << "cloud.example.org" << "https://cloud.example.org";
    QTest::newRow("blanks around") << "  https://cal.example.org/dav/ " << "https://cal.example.org/dav/";
    QTest::newRow("plain http as given") << "http://127.0.0.1:5232/" << "http://127.0.0.1:5232/";
    QTest::newRow("nothing") << "" << "";
  }
  void addressesAsTheUserMeantThem() {
    QFETCH(QString, typed);
    QFETCH(QString, address);
    QCOMPARE(TSyncForm::AddressOf(typed), address);
  }
};

RESPITO_FORMS_TEST_MAIN(SyncFormTest)
#include "SyncFormTest.moc"
