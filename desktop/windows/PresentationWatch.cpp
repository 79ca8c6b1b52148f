#include "desktop/PresentationWatch.h"

#include <windows.h>
#include <shellapi.h>

namespace {

// The shell's own notion of a user who must not be disturbed. Windows tells
// of no change of it, so it is asked when a notice is due and while one
// waits.
class ShellNotificationState : public PresentationWatch {
 public:
  using PresentationWatch::PresentationWatch;
  Presenting State() override {
    QUERY_USER_NOTIFICATION_STATE state{};
    if (FAILED(::SHQueryUserNotificationState(&state))) return Presenting::No;
    switch (state) {
      case QUNS_BUSY:
      case QUNS_RUNNING_D3D_FULL_SCREEN:
      case QUNS_PRESENTATION_MODE:
        return Presenting::FullScreen;
      default:
        return Presenting::No;
    }
  }
};

}  // namespace

std::unique_ptr<PresentationWatch> MakePresentationWatch(QObject* parent) {
  return std::make_unique<ShellNotificationState>(parent);
}
