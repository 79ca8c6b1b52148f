/*
 * Keeps the sync settings as one JSON object and judges the addresses they hold. Load remembers
 * the whole object it read in read_; Save starts from that copy and sets its own keys over it, so
 * values of other keys survive only in settings that came from Load. After a failed Load read_ is
 * empty, and a Save then replaces all that the file held.
 */
#include "desktop/sync/SyncSettings.h"

#include <QFile>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>

#include "desktop/RunTime.h"
#include "platform/Application.h"
#include "platform/FileStream.h"

namespace {

// A settings file is a few hundred bytes; one far larger is no file of ours.
constexpr qint64 largestFile = 1024 * 1024;

QString text(const QJsonObject& object, const char* name) { return object.value(name).toString(); }

}  // namespace

bool SyncSettings::NeedsPlainHttpConsent(const QString& address) {
  const QUrl url(address);
  if (url.scheme() != "http") return false;
  const QString host = url.host().toLower();
  if (host == "localhost" || host.endsWith(".localhost")) return false;
  const QHostAddress ip(host);
  return ip.isNull() || !ip.isLoopback();
}

bool SyncSettings::IsWebAddress(const QUrl& url) {
  return url.isValid() && (url.scheme() == "https" || url.scheme() == "http") && !url.host().isEmpty();
}

QString SyncSettings::FileName() { return ToQString(ConfigHome()) + "/respito/sync.json"; }

SyncSettings SyncSettings::Load(QString* error) {
  if (error != nullptr) error->clear();
  SyncSettings settings;
  QFile file(FileName());
  // No file yet is the normal first start: the defaults, and *error stays empty.
  if (!file.exists()) return settings;
  const auto damaged = [&](const QString& why) {
    if (error != nullptr)
      *error = tr("The calendar sync's settings in %1 cannot be read (%2); sync is not set up until they are saved "
                  "again.")
                   .arg(FileName(), why);
    return SyncSettings();
  };
  if (!file.open(QIODevice::ReadOnly)) return damaged(file.errorString());
  // Asked before readAll, so that a huge file is never taken into memory.
  if (file.size() > largestFile) return damaged(tr("the file is too large"));
  QJsonParseError parsing{};
  const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parsing);
  if (parsing.error != QJsonParseError::NoError) return damaged(parsing.errorString());
  if (!document.isObject()) return damaged(tr("no settings object"));

  const QJsonObject object = document.object();
  settings.read_ = object;
  settings.serverAddress = text(object, "server");
  settings.user = text(object, "user");
  settings.calendarUrl = text(object, "calendar");
  settings.plainHttpConfirmed = object.value("plainHttpConfirmed").toBool(false);
  for (const QJsonValue& value : object.value("pinnedCertificates").toArray()) {
    const QJsonObject pin = value.toObject();
    // A pin without a port is one for 443. The fingerprint is brought to lower case because pins
    // are compared as plain strings, where "AB" and "ab" would differ.
    PinnedCertificate certificate{text(pin, "host"), pin.value("port").toInt(443), text(pin, "sha256").toLower()};
    // A pin without its host or its fingerprint would trust nothing or anything.
    if (!certificate.host.isEmpty() && !certificate.sha256.isEmpty())
      settings.pinnedCertificates.push_back(certificate);
  }
  for (const QJsonValue& value : object.value("subscriptions").toArray())
    if (!value.toString().isEmpty()) settings.subscriptions << value.toString();
  // A missing or malformed time gives an invalid QDateTime, the same as before the first sync.
  settings.lastSync = QDateTime::fromString(text(object, "lastSync"), Qt::ISODate);
  settings.lastResult = text(object, "lastResult");
  return settings;
}

void SyncSettings::Save() const {
  QJsonObject object = read_;
  object.insert("server", serverAddress);
  object.insert("user", user);
  object.insert("calendar", calendarUrl);
  object.insert("plainHttpConfirmed", plainHttpConfirmed);
  QJsonArray pins;
  for (const PinnedCertificate& certificate : pinnedCertificates)
    pins.append(QJsonObject{{"host", certificate.host}, {"port", certificate.port}, {"sha256", certificate.sha256}});
  object.insert("pinnedCertificates", pins);
  object.insert("subscriptions", QJsonArray::fromStringList(subscriptions));
  // The object began as a copy of the file's, so an earlier time has to be taken out by hand;
  // merely not inserting one would leave the old value in place.
  if (lastSync.isValid())
    object.insert("lastSync", lastSync.toUTC().toString(Qt::ISODate));
  else
    object.remove("lastSync");
  object.insert("lastResult", lastResult);
  // The folder may not exist yet at the first save.
  MakeFolders(ConfigHome() + "/respito");
  WriteWholeFile(FromQString(FileName()), QJsonDocument(object).toJson(QJsonDocument::Indented).toStdString());
}
