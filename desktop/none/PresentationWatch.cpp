#include "desktop/PresentationWatch.h"

namespace {

// Nothing tells of a presentation: breaks are never held for one.
class NoPresentation : public PresentationWatch {
 public:
  using PresentationWatch::PresentationWatch;
  Presenting State() override { return Presenting::No; }
};

}  // namespace

std::unique_ptr<PresentationWatch> MakePresentationWatch(QObject* parent) {
  return std::make_unique<NoPresentation>(parent);
}
