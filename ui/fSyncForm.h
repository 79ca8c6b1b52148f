// Calendar Sync: the server, the user and the password (which goes to the
// system keyring alone), the calendar chosen from those the server has, a
// sync at once, and what the last sync did.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "desktop/sync/CalendarInfo.h"
#include "desktop/sync/SyncSettings.h"

namespace Ui {
class TSyncForm;
}
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QLocale;
class QPushButton;
class Secrets;

class TSyncForm : public QDialog {
  Q_OBJECT
 public:
  explicit TSyncForm(QWidget* parent = nullptr);
  ~TSyncForm() override;

  QLineEdit* ServerAddress;
  QLineEdit* UserName;
  QLineEdit* Password;
  QComboBox* Calendars;
  QPushButton* FindCalendars;
  QLabel* FindResult;
  QLabel* LastSync;
  QPushButton* SyncNow;
  // The .ics addresses subscribed to, added and removed here, saved with
  // the rest.
  QListWidget* Subscriptions;
  QLineEdit* SubscriptionAddress;
  QPushButton* AddSubscription;
  QPushButton* RemoveSubscription;
  QLabel* SubscriptionStatus;
  QPushButton* btnSave;
  QPushButton* btnCancel;

  // The calendars at an address for a user and password; raises an
  // exception with the reason when the server cannot be asked. Without one
  // the calendar is the address itself.
  using CalendarFinder =
      std::function<std::vector<CalendarInfo>(const QString& address, const QString& user, const QString& password)>;
  static CalendarFinder FindCalendarsWith;
  // What the finder raises for a certificate the system does not trust:
  // the user may accept it by its fingerprint, which is then pinned.
  struct UntrustedCertificate : std::runtime_error {
    UntrustedCertificate(const QString& why, QString host, int port, QString sha256)
        : std::runtime_error(why.toStdString()), host(std::move(host)), port(port), sha256(std::move(sha256)) {}
    QString host;
    int port;
    // Lower-case hex, as pinned.
    QString sha256;
  };
  // Starts a sync with the saved settings; the last sync's line follows
  // the settings once it has ended (ShowLastSync).
  static std::function<void()> SyncNowWith;
  // Where passwords go; the system keyring when none is given.
  static Secrets* Keyring;

  // The address as the user meant it: "https://" before one without a
  // scheme.
  static QString AddressOf(const QString& typed);
  // "Never", or the local time and what the last sync said.
  static QString LastSyncText(const SyncSettings& settings, const QLocale& locale);

 public slots:
  void FindCalendarsClick();
  void SyncNowClick();
  // Saves and closes; stays open, nothing saved, where something is missing
  // or the keyring refuses.
  void btnSaveClick();
  void ShowLastSync();
  // Takes the address typed into the list; false with a message where it
  // is no web address.
  bool AddSubscriptionClick();
  void RemoveSubscriptionClick();
  // Why the subscribed calendars were not fetched last; empty when they were.
  void ShowSubscriptionStatus(const QString& status);

 protected:
  void changeEvent(QEvent* event) override;

 private:
  Secrets& keyring() const;
  // What the fields say, checked; false with a message shown where not.
  bool gather(SyncSettings& settings);
  QStringList subscriptions() const;
  void enableSubscriptionButtons();
  // Asks whether to trust the certificate; pins it where the user says yes.
  bool pin(const UntrustedCertificate& certificate);
  std::unique_ptr<Ui::TSyncForm> ui;
  SyncSettings loaded_;
};
