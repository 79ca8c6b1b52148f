// Whether the user is presenting: a window full screen, or another program
// keeping the screen on for a meeting or a video. Each desktop tells it its
// own way; where nothing tells, nobody presents.
#pragma once

#include <QObject>
#include <memory>

enum class Presenting { No, FullScreen, Inhibited };

class PresentationWatch : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  // Asks anew what cannot be followed, so it is called when a notice is due
  // and now and then while it waits, not every second.
  virtual Presenting State() = 0;

 signals:
  // What State() answers may have changed.
  void Changed();
};

// The watch of this session: on Linux the full-screen state of the active
// X11 window, GNOME's inhibited idle and logind's idle inhibitors; on
// Windows the shell's notification state.
std::unique_ptr<PresentationWatch> MakePresentationWatch(QObject* parent = nullptr);
