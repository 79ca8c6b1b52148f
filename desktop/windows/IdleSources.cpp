#include "desktop/IdleSource.h"

#include <windows.h>

namespace {

// The session's last keyboard or mouse input, as every Windows desktop keeps it.
class LastInputIdle : public IdleSource {
 public:
  using IdleSource::IdleSource;
  QString Name() const override { return "GetLastInputInfo"; }
  qint64 IdleMilliseconds() override {
    LASTINPUTINFO last{};
    last.cbSize = sizeof last;
    if (!::GetLastInputInfo(&last)) return -1;
    // Both are 32-bit tick counts: the difference is right across their wrap.
    return static_cast<qint64>(static_cast<DWORD>(::GetTickCount() - last.dwTime));
  }
};

}  // namespace

std::unique_ptr<IdleSource> MakeIdleSource(QObject* parent) { return std::make_unique<LastInputIdle>(parent); }
