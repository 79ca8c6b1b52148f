// One calendar sync as a user's Respito is set up for it: the server, user
// and calendar that respito --calendar saved, the password from the
// system's keyring, the record file of the program's folder or the user's,
// the computer's time zone. It prints "sent N, received N, merged N,
// failed N" and exits 0, or the reason and 1. Cross-built, it runs under
// Wine against a server on the host (tests/e2e/windows_sync.sh).
#include <QCoreApplication>
#include <QTextStream>
#include <QTimeZone>
#include <exception>

#include "desktop/DaySheet.h"
#include "desktop/Session.h"
#include "desktop/Start.h"
#include "desktop/sync/CalDavCollection.h"
#include "desktop/sync/Secrets.h"
#include "desktop/sync/SyncEngine.h"
#include "desktop/sync/SyncSettings.h"
#include "platform/Application.h"
#include "settings/Csetting.h"
#include "store/Cdaybook.h"

namespace {

int failWith(const QString& reason) {
  QTextStream(stderr) << "sync_once: " << reason << "\n" << Qt::flush;
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  QCoreApplication::setApplicationName("Respito");
  StartRunTime(application);
  try {
    QString note;
    const SyncSettings settings = SyncSettings::Load(&note);
    if (!note.isEmpty()) return failWith(note);
    if (!settings.Configured()) return failWith("no calendar is set up");
    QString error;
    const std::optional<QString> password = SystemSecrets().Read(settings.serverAddress, settings.user, &error);
    if (!password) return failWith("no password in the keyring: " + error);
    CalDavAccount account;
    account.url = QUrl(settings.calendarUrl);
    account.user = settings.user;
    account.password = *password;
    account.plainHttpConfirmed = settings.plainHttpConfirmed;
    CalDavCollection calendar(account);
    CDaybook memos;
    DaySheet sheet(memos, [&memos](TDateTime key, const AnsiString& text) { SaveMemoIn(memos, key, text); });
    const QTimeZone zone = QTimeZone::systemTimeZone();
    SyncEngine engine(sheet, EventMapping(zone, memos.Setting->DaybookFile), settings.calendarUrl,
                      SyncState::DefaultFileName());
    const SyncResult result = engine.Run(calendar);
    QTextStream(stdout) << QString("sent %1, received %2, merged %3, failed %4 (zone %5)\n")
                               .arg(result.sent)
                               .arg(result.received)
                               .arg(result.merged)
                               .arg(result.failed)
                               .arg(QString::fromUtf8(zone.id()))
                        << Qt::flush;
    if (result.error.kind != CalendarFailure::None) return failWith(result.error.detail);
    return result.failed == 0 ? 0 : 1;
  } catch (const std::exception& error) {
    return failWith(QString::fromLocal8Bit(error.what()));
  }
}
