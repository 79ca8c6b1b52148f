// Tells when another program has changed the record file: a sync tool, an
// editor, a second machine writing to a shared folder.
#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include "desktop/WatchedNames.h"

class CDaybook;
class QFileSystemWatcher;

class RecordFileWatch : public QObject {
  Q_OBJECT
 public:
  // The store is asked for its record file at every look, so that a path
  // changed later is watched from then on.
  explicit RecordFileWatch(const CDaybook& memos, QObject* parent = nullptr);
  ~RecordFileWatch() override;

  void Start();

 signals:
  // A quarter of a second after the last change seen, when a writer has
  // likely finished.
  void Changed();

 private:
  QStringList watchedPaths();

  const CDaybook& memos_;
  QFileSystemWatcher* watcher_ = nullptr;
  QTimer settle_;
  WatchedNames names_;
};
