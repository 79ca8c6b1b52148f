#include "desktop/RecordFileWatch.h"

#include <QFileSystemWatcher>

#include "platform/FileStream.h"
#include "store/Cdaybook.h"

RecordFileWatch::RecordFileWatch(const CDaybook& memos, QObject* parent) : QObject(parent), memos_(memos) {
  settle_.setSingleShot(true);
  settle_.setInterval(250);
}

RecordFileWatch::~RecordFileWatch() = default;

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
// watch on the file itself: the folders see the new one arrive. What stood
// for the old file is let go first.
QStringList RecordFileWatch::watchedPaths() {
  const QStringList held = names_.Held();
  if (!held.isEmpty()) watcher_->removePaths(held);
  names_.Release();
  const AnsiString file = memos_.Setting->DaybookFile;
  return names_.TextsFor({file, ExtractFilePath(file), ExtractFilePath(ResolvedPath(file))});
}
