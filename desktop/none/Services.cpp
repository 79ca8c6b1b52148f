#include "desktop/Services.h"

#include "desktop/StartEntry.h"

namespace {

// Qt alone knows of no way to start a program at login.
class NoStartEntry : public StartEntry {
 public:
  bool Offered() const override { return false; }
};

}  // namespace

Services PlatformServices() { return ServicesOfTheBackends(std::make_shared<NoStartEntry>()); }
