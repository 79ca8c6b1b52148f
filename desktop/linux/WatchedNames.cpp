#include "desktop/WatchedNames.h"

#include <QFile>
#include <fcntl.h>
#include <unistd.h>

// A path whose bytes are no UTF-8 (a folder named in Latin-1) does not
// survive the watcher's text, nor QFile::decodeName; it is watched through a
// descriptor, whose name under /proc is plain digits. A descriptor holds on to
// the file it opened, so it is opened anew each time, after a rename too.
QStringList WatchedNames::TextsFor(const std::vector<AnsiString>& paths) {
  QStringList texts;
  QList<QByteArray> seen;
  for (const AnsiString& path : paths) {
    const QByteArray bytes = QByteArray::fromStdString(path);
    if (seen.contains(bytes)) continue;
    seen << bytes;
    const QString text = QString::fromStdString(path);
    if (QFile::encodeName(text) == bytes) {
      texts << text;
      continue;
    }
    const int descriptor = ::open(path.c_str(), O_PATH | O_CLOEXEC);
    if (descriptor < 0) continue;
    descriptors_ << descriptor;
    texts << QString("/proc/self/fd/%1").arg(descriptor);
  }
  return texts;
}

QStringList WatchedNames::Held() const {
  QStringList texts;
  for (int descriptor : descriptors_) texts << QString("/proc/self/fd/%1").arg(descriptor);
  return texts;
}

void WatchedNames::Release() {
  for (int descriptor : descriptors_) ::close(descriptor);
  descriptors_.clear();
}
