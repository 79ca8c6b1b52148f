#include "desktop/sync/Secrets.h"

#include <QEventLoop>
#include <qt6keychain/keychain.h>

namespace {

// The keyring's entries are named by the program and, within it, by the
// user and the server, so that two accounts on one server, or one name on
// two servers, are kept apart.
const QString service = QStringLiteral("Respito");

QString keyOf(const QString& server, const QString& user) { return user + QLatin1Char('@') + server; }

// The keyring answers through the event loop; the callers want the answer
// before they go on.
void runToTheEnd(QKeychain::Job& job) {
  job.setAutoDelete(false);
  // A password kept in a plain file is what the keyring is there to avoid.
  job.setInsecureFallback(false);
  QEventLoop loop;
  QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
  job.start();
  loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void tell(QString* error, const QString& text) {
  if (error != nullptr) *error = text;
}

class Keychain : public Secrets {
 public:
  bool Store(const QString& server, const QString& user, const QString& password, QString* error) override {
    QKeychain::WritePasswordJob job(service);
    job.setKey(keyOf(server, user));
    job.setTextData(password);
    runToTheEnd(job);
    if (job.error() == QKeychain::NoError) return true;
    tell(error, Secrets::tr("The system keyring did not keep the password: %1").arg(job.errorString()));
    return false;
  }

  std::optional<QString> Read(const QString& server, const QString& user, QString* error) override {
    tell(error, QString());
    QKeychain::ReadPasswordJob job(service);
    job.setKey(keyOf(server, user));
    runToTheEnd(job);
    if (job.error() == QKeychain::NoError) return job.textData();
    if (job.error() != QKeychain::EntryNotFound)
      tell(error, Secrets::tr("The system keyring could not be read: %1").arg(job.errorString()));
    return std::nullopt;
  }

  bool Delete(const QString& server, const QString& user, QString* error) override {
    QKeychain::DeletePasswordJob job(service);
    job.setKey(keyOf(server, user));
    runToTheEnd(job);
    if (job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound) return true;
    tell(error, Secrets::tr("The system keyring did not delete the password: %1").arg(job.errorString()));
    return false;
  }
};

}  // namespace

Secrets& SystemSecrets() {
  static Keychain keychain;
  return keychain;
}
