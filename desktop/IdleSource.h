// Where the time since the last keyboard or mouse input comes from. Each
// desktop tells it its own way; the source is chosen once, at start.
#pragma once

#include <QObject>
#include <QString>
#include <memory>

class IdleSource : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  virtual QString Name() const = 0;
  // Milliseconds since the last input, or -1 where the source tells only by
  // its signals.
  virtual qint64 IdleMilliseconds() = 0;
  // Sources that tell by signals need the threshold to tell at.
  virtual void SetThreshold(qint64 milliseconds) { (void)milliseconds; }

 signals:
  // No input for the threshold, and input again.
  void Idled();
  void Resumed();
};

// The source that serves this session: ext-idle-notify-v1 on a Wayland
// session, the X11 screen saver extension on an X11 session, GNOME's idle
// monitor or the freedesktop screen saver service over D-Bus; "none" where
// nothing tells.
std::unique_ptr<IdleSource> MakeIdleSource(QObject* parent = nullptr);
