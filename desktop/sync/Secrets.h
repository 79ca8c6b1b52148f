// The calendar sync's passwords, one for each server address and user name,
// kept in the system's keyring: the Secret Service on Linux, the Credential
// Manager on Windows. Never in the settings, a file of ours or a message.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <optional>

class Secrets {
  Q_DECLARE_TR_FUNCTIONS(Secrets)
 public:
  virtual ~Secrets() = default;
  // Keeps the password, replacing one kept before; false, with the reason
  // in *error, when the keyring does not take it.
  virtual bool Store(const QString& server, const QString& user, const QString& password, QString* error) = 0;
  // The password kept. Nothing when none is kept (*error is then empty) or
  // when the keyring cannot be read (*error says why).
  virtual std::optional<QString> Read(const QString& server, const QString& user, QString* error) = 0;
  // True also when none was kept.
  virtual bool Delete(const QString& server, const QString& user, QString* error) = 0;
};

// The system's keyring. Its calls wait for the keyring's answer (which may
// ask the user to unlock it) and need an application object.
Secrets& SystemSecrets();
