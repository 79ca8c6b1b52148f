/*
 * Leaves the address to Qt, and calls noBrowser if Qt refuses.
 */
#include "desktop/WebBrowser.h"

#include <QDesktopServices>
#include <QUrl>

void OpenInWebBrowser(const QString& address, std::function<void()> noBrowser) {
  if (!QDesktopServices::openUrl(QUrl(address))) noBrowser();
}
