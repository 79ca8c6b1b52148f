#include "desktop/Services.h"

#include "desktop/StartEntry.h"

namespace {

// The settings write the entry: a file in the autostart folder, as the
// registry's Run key stands for it.
class RunKeyEntry : public StartEntry {
 public:
  bool Offered() const override { return true; }
};

}  // namespace

Services PlatformServices() { return ServicesOfTheBackends(std::make_shared<RunKeyEntry>()); }
