#include "desktop/sync/Secrets.h"

namespace {

// A build without QtKeychain keeps no password at all: one in a file of
// ours would be readable by anything that reads the user's files.
class NoKeyring : public Secrets {
 public:
  bool Store(const QString&, const QString&, const QString&, QString* error) override {
    tell(error);
    return false;
  }
  std::optional<QString> Read(const QString&, const QString&, QString* error) override {
    tell(error);
    return std::nullopt;
  }
  bool Delete(const QString&, const QString&, QString* error) override {
    tell(error);
    return false;
  }

 private:
  static void tell(QString* error) {
    if (error != nullptr) *error = Secrets::tr("This build of Respito has no system keyring: the password cannot be kept.");
  }
};

}  // namespace

Secrets& SystemSecrets() {
  static NoKeyring none;
  return none;
}
