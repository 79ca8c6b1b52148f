/*
 * Opens an address in the user's browser and calls noBrowser on failure, judged by xdg-open's exit
 * code or, without xdg-open, by Qt's own answer.
 */
#include "desktop/WebBrowser.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

// Qt only starts xdg-open and takes that for success; xdg-open itself knows
// whether a browser came up.
void OpenInWebBrowser(const QString& address, std::function<void()> noBrowser) {
  const QString opener = QStandardPaths::findExecutable("xdg-open");
  if (opener.isEmpty()) {
    if (!QDesktopServices::openUrl(QUrl(address))) noBrowser();
    return;
  }
  auto* process = new QProcess(qApp);
  QObject::connect(process, &QProcess::finished, process, [process, noBrowser](int code, QProcess::ExitStatus status) {
    process->deleteLater();
    if (status != QProcess::NormalExit || code != 0) noBrowser();
  });
  // A process that never started emits no finished signal, so it is reported and freed here; a
  // crash is left to finished, so that noBrowser runs once.
  QObject::connect(process, &QProcess::errorOccurred, process, [process, noBrowser](QProcess::ProcessError error) {
    if (error != QProcess::FailedToStart) return;
    process->deleteLater();
    noBrowser();
  });
  process->setProcessChannelMode(QProcess::ForwardedChannels);
  process->start(opener, {address});
}
