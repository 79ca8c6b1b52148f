#include "desktop/WebBrowser.h"

#include "desktop/windows/Shell.h"

void OpenInWebBrowser(const QString& address, std::function<void()> noBrowser) {
  if (!OpenWithShell(address)) noBrowser();
}
