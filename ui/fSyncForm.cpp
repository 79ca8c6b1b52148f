/*
 * Fills the sync dialog from the stored settings and writes them back once the fields pass their
 * checks. The settings read at opening stay in loaded_, the baseline that later steps compare with
 * to tell whether the account, host or calendar has changed. Finding calendars and syncing go
 * through static hooks, and passwords go to a keyring rather than into the settings. Saving runs
 * in a fixed order: the pending subscription, the checks, the keyring, the settings file, and last
 * the removal of the old account's password. An accepted certificate is the exception, as it is
 * written at once.
 */
#include "ui/fSyncForm.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QUrl>
#include <algorithm>

#include "desktop/RunTime.h"
#include "desktop/sync/Secrets.h"
#include "desktop/sync/Subscriptions.h"
#include "ui_fSyncForm.h"

// These hooks are shared by all instances of the form and start empty. The click handlers test
// them first, because calling an empty std::function throws.
TSyncForm::CalendarFinder TSyncForm::FindCalendarsWith;
std::function<void()> TSyncForm::SyncNowWith;
Secrets* TSyncForm::Keyring = nullptr;

// setupUi must run first, since it creates the widgets that the public pointers below merely
// alias. Qt's parent ownership deletes them, so they must not be deleted here.
TSyncForm::TSyncForm(QWidget* parent) : QDialog(parent, DialogBorder), ui(new Ui::TSyncForm) {
  ui->setupUi(this);
  ServerAddress = ui->ServerAddress;
  UserName = ui->UserName;
  Password = ui->Password;
  Calendars = ui->Calendars;
  FindCalendars = ui->FindCalendars;
  FindResult = ui->FindResult;
  LastSync = ui->LastSync;
  SyncNow = ui->SyncNow;
  btnSave = ui->btnSave;
  btnCancel = ui->btnCancel;
  Subscriptions = ui->Subscriptions;
  SubscriptionAddress = ui->SubscriptionAddress;
  AddSubscription = ui->AddSubscription;
  RemoveSubscription = ui->RemoveSubscription;
  SubscriptionStatus = ui->SubscriptionStatus;
  SubscriptionStatus->hide();
  // The lambda drops the bool result, which matters to btnSaveClick but not to a button.
  connect(AddSubscription, &QPushButton::clicked, this, Handled([this] { AddSubscriptionClick(); }));
  connect(RemoveSubscription, &QPushButton::clicked, this, Handled(this, &TSyncForm::RemoveSubscriptionClick));
  connect(SubscriptionAddress, &QLineEdit::textChanged, this, [this] { enableSubscriptionButtons(); });
  connect(Subscriptions, &QListWidget::currentRowChanged, this, [this] { enableSubscriptionButtons(); });
  connect(FindCalendars, &QPushButton::clicked, this, Handled(this, &TSyncForm::FindCalendarsClick));
  connect(SyncNow, &QPushButton::clicked, this, Handled(this, &TSyncForm::SyncNowClick));
  connect(btnSave, &QPushButton::clicked, this, Handled(this, &TSyncForm::btnSaveClick));
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  // The calendars shown are those of the address they were found at.
  connect(ServerAddress, &QLineEdit::textEdited, this, [this] {
    // textEdited fires for the user's typing and not for setText, so filling in the saved address
    // below does not wipe a load error already put in FindResult.
    Calendars->clear();
    FindResult->clear();
  });

  QString error;
  loaded_ = SyncSettings::Load(&error);
  if (!error.isEmpty()) FindResult->setText(error);
  ServerAddress->setText(loaded_.serverAddress);
  UserName->setText(loaded_.user);
  // The address serves as both text and data, because gather() reads the data of the current
  // entry. The first item added to an empty combo box becomes current, so saving without a new
  // search keeps this calendar.
  if (!loaded_.calendarUrl.isEmpty()) Calendars->addItem(loaded_.calendarUrl, loaded_.calendarUrl);
  // The keyring is not asked when the window opens: it may want to be
  // unlocked, and the password is shown to no one anyway.
  if (loaded_.Configured()) Password->setPlaceholderText(tr("kept in the system keyring; type to replace it"));
  Subscriptions->addItems(loaded_.subscriptions);
  // Adding the items selects no row and the address field has not changed, so neither signal has
  // set the buttons yet.
  enableSubscriptionButtons();
  ShowLastSync();
}

// Defined here because the unique_ptr needs the complete Ui::TSyncForm to delete it, and the
// header only declares that class.
TSyncForm::~TSyncForm() = default;

QStringList TSyncForm::subscriptions() const {
  QStringList addresses;
  for (int row = 0; row < Subscriptions->count(); ++row) addresses << Subscriptions->item(row)->text();
  return addresses;
}

void TSyncForm::enableSubscriptionButtons() {
  AddSubscription->setEnabled(!SubscriptionAddress->text().trimmed().isEmpty());
  RemoveSubscription->setEnabled(Subscriptions->currentItem() != nullptr);
}

// An empty field counts as success, which lets btnSaveClick call this every time and stop only on
// an address that was refused.
bool TSyncForm::AddSubscriptionClick() {
  const QString typed = SubscriptionAddress->text().trimmed();
  if (typed.isEmpty()) return true;
  // The leading :: is needed: inside the class, plain Subscriptions names the list widget.
  if (!SyncSettings::IsWebAddress(::Subscriptions::AddressOf(typed))) {
    ShowMessage(tr("Please give the calendar's address, such as webcal://example.org/holidays.ics."), MB_ICONWARNING);
    SubscriptionAddress->setFocus();
    return false;
  }
  const QString address = typed.contains("://") ? typed : "https://" + typed;
  // The same calendar twice would show its events twice.
  const QUrl meant = ::Subscriptions::AddressOf(address);
  bool known = false;
  for (const QString& other : subscriptions()) known = known || ::Subscriptions::AddressOf(other) == meant;
  if (!known) Subscriptions->addItem(address);
  Subscriptions->setCurrentRow(subscriptions().indexOf(address));
  // Clearing fires textChanged, which disables the Add button again.
  SubscriptionAddress->clear();
  return true;
}

void TSyncForm::RemoveSubscriptionClick() {
  // takeItem hands ownership to the caller, hence the delete. With no current row it returns null,
  // and deleting null does nothing.
  delete Subscriptions->takeItem(Subscriptions->currentRow());
  enableSubscriptionButtons();
}

void TSyncForm::ShowSubscriptionStatus(const QString& status) {
  SubscriptionStatus->setText(status);
  SubscriptionStatus->setVisible(!status.isEmpty());
}

// An injected keyring is borrowed and never deleted here, so it must outlive its use by the form.
Secrets& TSyncForm::keyring() const { return Keyring != nullptr ? *Keyring : SystemSecrets(); }

QString TSyncForm::AddressOf(const QString& typed) {
  const QString address = typed.trimmed();
  if (address.isEmpty() || address.contains("://")) return address;
  return "https://" + address;
}

QString TSyncForm::LastSyncText(const SyncSettings& settings, const QLocale& locale) {
  if (!settings.lastSync.isValid()) return tr("Never");
  const QString when = locale.toString(settings.lastSync.toLocalTime(), QLocale::ShortFormat);
  return settings.lastResult.isEmpty() ? when : tr("%1: %2").arg(when, settings.lastResult);
}

// Reads the stored settings anew instead of using loaded_, which does not follow a sync that ends
// while the window is open.
void TSyncForm::ShowLastSync() { LastSync->setText(LastSyncText(SyncSettings::Load(), locale())); }

// Starts from a copy of loaded_ so that values without a field here, such as the pinned
// certificates, survive the save. The new values are written in only after the last check has
// passed.
bool TSyncForm::gather(SyncSettings& settings) {
  settings = loaded_;
  const QString address = AddressOf(ServerAddress->text());
  if (!SyncSettings::IsWebAddress(QUrl(address, QUrl::StrictMode))) {
    ShowMessage(tr("Please give the server's address, such as https://cloud.example.org/."), MB_ICONWARNING);
    ServerAddress->setFocus();
    return false;
  }
  const QString user = UserName->text().trimmed();
  if (user.isEmpty()) {
    ShowMessage(tr("Please give the user name."), MB_ICONWARNING);
    UserName->setFocus();
    return false;
  }
  // Without a calendar found, the address is taken for the calendar's own.
  const QString calendar = Calendars->currentIndex() >= 0 ? Calendars->currentData().toString() : address;

  // Both addresses are tested, since a server reached over https may still list a calendar under
  // plain http. The question then names the host of the one concerned.
  const QString unprotected = SyncSettings::NeedsPlainHttpConsent(address)    ? address
                              : SyncSettings::NeedsPlainHttpConsent(calendar) ? calendar
                                                                : QString();
  // An earlier yes holds while the server's host stays the same, so a changed path does not ask
  // again.
  const bool sameHost = QUrl(address).host() == QUrl(loaded_.serverAddress).host();
  // Stays false when neither address needs consent. That is saved too, so a later return to plain
  // http asks afresh.
  bool consent = false;
  if (!unprotected.isEmpty()) {
    consent = loaded_.plainHttpConfirmed && sameHost;
    if (!consent &&
        MessageBox(tr("%1 is plain http: the password and the memos would cross the network unprotected, readable "
                      "by anyone on the way. Use it all the same?")
                       .arg(QUrl(unprotected).host()),
                   tr("Calendar Sync"), MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
      return false;
    consent = true;
  }
  if (calendar != loaded_.calendarUrl) {
    // What the last sync said was of another calendar.
    settings.lastSync = QDateTime();
    settings.lastResult.clear();
  } else {
    // A sync that ended while the window was open said it last.
    const SyncSettings now = SyncSettings::Load();
    settings.lastSync = now.lastSync;
    settings.lastResult = now.lastResult;
  }
  settings.serverAddress = address;
  settings.user = user;
  settings.calendarUrl = calendar;
  settings.plainHttpConfirmed = consent;
  settings.subscriptions = subscriptions();
  return true;
}

void TSyncForm::btnSaveClick() {
  // An address typed and not added yet is meant to be kept too.
  if (!AddSubscriptionClick()) return;
  SyncSettings settings;
  // Calendars to subscribe to need no account of the own.
  const bool subscriptionsAlone = loaded_.serverAddress.isEmpty() && loaded_.user.isEmpty() &&
                                  ServerAddress->text().trimmed().isEmpty() && UserName->text().trimmed().isEmpty() &&
                                  Password->text().isEmpty();
  // This path goes round gather(), which would refuse the empty server address and user name.
  if (subscriptionsAlone) {
    settings = loaded_;
    settings.subscriptions = subscriptions();
    try {
      settings.Save();
    } catch (const std::exception& failure) {
      ShowMessage(tr("The settings were not saved: %1").arg(TApplication::MessageOf(failure)), MB_ICONERROR);
      return;
    }
    loaded_ = settings;
    accept();
    return;
  }
  if (!gather(settings)) return;
  const QString password = Password->text();
  // A blank password is accepted only for an unchanged account, because keyring entries are filed
  // under address and user. The comparison is exact: even an added trailing slash makes it another
  // account and asks for the password.
  const bool sameAccount = loaded_.Configured() && settings.serverAddress == loaded_.serverAddress &&
                           settings.user == loaded_.user;
  if (password.isEmpty() && !sameAccount) {
    ShowMessage(tr("Please give the password. It is kept in the system keyring, not in a file."), MB_ICONWARNING);
    Password->setFocus();
    return;
  }
  QString error;
  // The keyring comes before the file, so a refusal leaves the stored settings as they were.
  if (!password.isEmpty() && !keyring().Store(settings.serverAddress, settings.user, password, &error)) {
    ShowMessage(tr("The settings were not saved: %1").arg(error), MB_ICONERROR);
    return;
  }
  // The old account's password is deleted only after this write succeeds. If it fails, the earlier
  // settings still have their password.
  try {
    settings.Save();
  } catch (const std::exception& failure) {
    ShowMessage(tr("The settings were not saved: %1").arg(TApplication::MessageOf(failure)), MB_ICONERROR);
    return;
  }
  // The account given up keeps no password behind.
  if (!sameAccount && !loaded_.user.isEmpty() && !loaded_.serverAddress.isEmpty())
    keyring().Delete(loaded_.serverAddress, loaded_.user, nullptr);
  Password->clear();
  loaded_ = settings;
  accept();
}

void TSyncForm::FindCalendarsClick() {
  const QString address = AddressOf(ServerAddress->text());
  const QString user = UserName->text().trimmed();
  if (!SyncSettings::IsWebAddress(QUrl(address, QUrl::StrictMode)) || user.isEmpty()) {
    FindResult->setText(tr("Give the server's address and the user name first."));
    return;
  }
  if (!FindCalendarsWith) {
    FindResult->setText(tr("Finding the calendars of a server is not available yet: give the calendar's own "
                           "address as the server address."));
    return;
  }
  QString password = Password->text();
  // The stored password stands in for a blank field only while address and user match the saved
  // account. If the keyring has no entry and reports no error, the search goes on with an empty
  // password.
  if (password.isEmpty() && address == loaded_.serverAddress && user == loaded_.user) {
    QString error;
    password = keyring().Read(address, user, &error).value_or(QString());
    if (!error.isEmpty()) {
      FindResult->setText(error);
      return;
    }
  }
  std::vector<CalendarInfo> found;
  try {
    // The inner try deals with certificates alone. A declined one is rethrown to the outer
    // handler, which shows its message, and so is whatever the second attempt raises: the user is
    // asked once per click.
    try {
      found = FindCalendarsWith(address, user, password);
    } catch (const UntrustedCertificate& certificate) {
      if (!pin(certificate)) throw;
      found = FindCalendarsWith(address, user, password);
    }
  } catch (const std::exception& failure) {
    FindResult->setText(TApplication::MessageOf(failure));
    return;
  }
  // Reached only after a successful search, so a failed one leaves the earlier entries in place.
  Calendars->clear();
  for (const CalendarInfo& calendar : found) {
    Calendars->addItem(calendar.name.isEmpty() ? calendar.url : calendar.name, calendar.url);
    Calendars->setItemData(Calendars->count() - 1, calendar.url, Qt::ToolTipRole);
  }
  // findData returns -1 when the saved calendar is not among those found, and the first entry then
  // stays selected.
  const int chosen = Calendars->findData(loaded_.calendarUrl);
  if (chosen >= 0) Calendars->setCurrentIndex(chosen);
  FindResult->setText(found.empty() ? tr("No calendars were found at this address.")
                                    : tr("Calendars found: %1.").arg(found.size()));
}

bool TSyncForm::pin(const UntrustedCertificate& certificate) {
  QString grouped;
  // Each step takes two hex digits, one byte: "ab12" reads "AB:12". A new line starts at every
  // 32nd digit, so the 64 digits of a SHA-256 fill two lines of 16 bytes.
  for (int at = 0; at < certificate.sha256.size(); at += 2) {
    if (at > 0) grouped += at % 32 == 0 ? "\n" : ":";
    grouped += certificate.sha256.mid(at, 2).toUpper();
  }
  if (MessageBox(tr("The certificate of %1 is not trusted by this computer. Its SHA-256 fingerprint is:\n\n%2\n\n"
                    "Trust it only when it is the one the server's administrator gave you. Trust this certificate "
                    "for %1 from now on?")
                     .arg(certificate.host, grouped),
                 tr("Calendar Sync"), MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
    return false;
  const PinnedCertificate pinned{certificate.host, certificate.port, certificate.sha256};
  // Kept at once: the finder and the sync read the pins from the settings.
  SyncSettings kept = SyncSettings::Load();
  // The pin goes into loaded_ as well, because a later save starts from that copy and would
  // otherwise write the list without it.
  for (SyncSettings* settings : {&kept, &loaded_})
    if (std::find(settings->pinnedCertificates.begin(), settings->pinnedCertificates.end(), pinned) ==
        settings->pinnedCertificates.end())
      settings->pinnedCertificates.push_back(pinned);
  try {
    kept.Save();
  } catch (const std::exception& failure) {
    FindResult->setText(tr("The settings were not saved: %1").arg(TApplication::MessageOf(failure)));
    return false;
  }
  return true;
}

void TSyncForm::SyncNowClick() {
  if (!SyncNowWith) {
    LastSync->setText(tr("Sync is not available yet in this version."));
    return;
  }
  // Tests the saved settings, not the fields, as the sync runs on what was saved.
  if (!loaded_.Configured()) {
    ShowMessage(tr("Please save the calendar's settings first."), MB_ICONINFORMATION);
    return;
  }
  // A changed time after the call means the sync has already ended, and its result can be shown
  // straight away.
  const QDateTime before = SyncSettings::Load().lastSync;
  SyncNowWith();
  // A sync that talks to the server ends later, and the line follows then.
  if (SyncSettings::Load().lastSync != before)
    ShowLastSync();
  else
    LastSync->setText(tr("Syncing\u2026"));
}

void TSyncForm::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // Retranslating puts the designer's texts back, so the last sync's line is written after it. A
  // change of locale alone needs only that line, for its date format.
  if (event->type() == QEvent::LanguageChange) ui->retranslateUi(this);
  if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange) ShowLastSync();
}
