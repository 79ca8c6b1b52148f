#include "desktop/RecordFileWatch.h"

#include <QFile>
#include <QFileSystemWatcher>
#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include "platform/FileStream.h"
#include "store/Cdaybook.h"

RecordFileWatch::RecordFileWatch(const CDaybook& memos, QObject* parent) : QObject(parent), memos_(memos) {
  settle_.setSingleShot(true);
  settle_.setInterval(250);
}

RecordFileWatch::~RecordFileWatch() {
#ifndef _WIN32
  for (int descriptor : descriptors_) ::close(descriptor);
#endif
}

void RecordFileWatch::Start() {
  if (watcher_ != nullptr) return;
  watcher_ = new QFileSystemWatcher(this);
  watcher_->addPaths(watchedPaths());
  const auto changed = [this] { settle_.start(); };
  connect(watcher_, &QFileSystemWatcher::fileChanged, this, changed);
  connect(watcher_, &QFileSystemWatcher::directoryChanged, this, changed);
  connect(&settle_, &QTimer::timeout, this, [this] {
    watcher_->addPaths(watchedPaths());
    emit Changed();
  });
}

// A sync tool or an editor replaces the file by a rename, which ends the
// watch on the file itself: the folders see the new one arrive. A path whose
// bytes are no UTF-8 (a folder named in Latin-1) does not survive the
// watcher's text, nor QFile::decodeName; it is watched through a descriptor,
// whose name under /proc is plain digits. A descriptor holds on to the file it
// opened, so it is opened anew each time, after a rename too.
QStringList RecordFileWatch::watchedPaths() {
#ifdef _WIN32
  // Windows names files in UTF-16, which Qt's texts hold whole.
  const AnsiString file = memos_.Setting->DaybookFile;
  QStringList paths;
  for (const AnsiString& path : {file, ExtractFilePath(file), ExtractFilePath(ResolvedPath(file))}) {
    const QString text = QString::fromStdString(path);
    if (!paths.contains(text, Qt::CaseInsensitive)) paths << text;
  }
  return paths;
#else
  if (!descriptors_.isEmpty()) {
    QStringList old;
    for (int descriptor : descriptors_) old << QString("/proc/self/fd/%1").arg(descriptor);
    watcher_->removePaths(old);
    for (int descriptor : descriptors_) ::close(descriptor);
    descriptors_.clear();
  }
  const AnsiString file = memos_.Setting->DaybookFile;
  QStringList paths;
  QList<QByteArray> seen;
  for (const AnsiString& path : {file, ExtractFilePath(file), ExtractFilePath(ResolvedPath(file))}) {
    const QByteArray bytes = QByteArray::fromStdString(path);
    if (seen.contains(bytes)) continue;
    seen << bytes;
    const QString text = QString::fromStdString(path);
    if (QFile::encodeName(text) == bytes) {
      paths << text;
      continue;
    }
    const int descriptor = ::open(path.c_str(), O_PATH | O_CLOEXEC);
    if (descriptor < 0) continue;
    descriptors_ << descriptor;
    paths << QString("/proc/self/fd/%1").arg(descriptor);
  }
  return paths;
#endif
}
