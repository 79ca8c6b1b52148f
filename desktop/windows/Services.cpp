#include "desktop/Services.h"

#include "desktop/StartEntry.h"

namespace {

// The settings write the entry: a value under the Run key.
class RunKeyEntry : public StartEntry {
 public:
  bool Offered() const override { return true; }
};

}  // namespace

Services PlatformServices() { return ServicesOfTheBackends(std::make_shared<RunKeyEntry>()); }
