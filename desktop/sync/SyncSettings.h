// What the calendar sync is set up with: the server, the user, the calendar
// chosen, what the user allowed of an unprotected connection, and the
// calendars subscribed to. Kept in a file of its own beside the settings,
// written whole; the password is the keyring's (Secrets.h), never here,
// kept under serverAddress and user.
#pragma once

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <vector>

// A server certificate the user accepted by its fingerprint, for one host
// and port alone.
struct PinnedCertificate {
  QString host;
  int port = 443;
  // SHA-256 of the certificate's DER bytes, in lower-case hex.
  QString sha256;
  bool operator==(const PinnedCertificate& other) const {
    return host == other.host && port == other.port && sha256 == other.sha256;
  }
};

struct SyncSettings {
  Q_DECLARE_TR_FUNCTIONS(SyncSettings)
 public:
  // The address the user gave: the calendar collection's or the server's.
  QString serverAddress;
  QString user;
  // The calendar collection synced with; empty until one is chosen.
  QString calendarUrl;
  // The user agreed to plain http to the server address, which is not this
  // computer.
  bool plainHttpConfirmed = false;
  std::vector<PinnedCertificate> pinnedCertificates;
  // Read-only calendars (.ics addresses) shown beside the memos.
  QStringList subscriptions;
  // When the last sync ended (UTC; invalid before the first) and what it
  // said, for the user.
  QDateTime lastSync;
  QString lastResult;

  // Whether sync is set up at all: a calendar and a user to ask for it.
  bool Configured() const { return !calendarUrl.isEmpty() && !user.isEmpty(); }

  // Whether plain http to this address needs the user's yes: any host but
  // this computer.
  static bool NeedsPlainHttpConsent(const QString& address);
  // An http or https address with a host.
  static bool IsWebAddress(const QUrl& url);

  // $XDG_CONFIG_HOME/respito/sync.json (%APPDATA%\respito on Windows).
  static QString FileName();
  // The settings kept; where there are none, the defaults. A file that
  // cannot be read gives the defaults too, with the reason in *error (left
  // empty otherwise); it stays until the next Save.
  static SyncSettings Load(QString* error = nullptr);
  // Writes the file whole (temporary file, flush, rename), keeping values
  // that a newer Respito wrote. Raises EFCreateError or EWriteError with the
  // reason when it cannot; the old file is then as it was.
  void Save() const;

 private:
  // The file's values as read, so that those this version does not know
  // are written back.
  QJsonObject read_;
};
