#include "desktop/IdleSource.h"

namespace {

// Without the desktop's idle time, breaks count on whatever the user does.
class NoIdle : public IdleSource {
 public:
  using IdleSource::IdleSource;
  QString Name() const override { return "none"; }
  qint64 IdleMilliseconds() override { return -1; }
};

}  // namespace

std::unique_ptr<IdleSource> MakeIdleSource(QObject* parent) { return std::make_unique<NoIdle>(parent); }
