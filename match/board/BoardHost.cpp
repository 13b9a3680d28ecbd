#include "match/board/BoardHost.h"

namespace game {

namespace {
// Weak, so that a controller that goes away without its destruction hook
// (a world reset) leaves no dangling host behind.
std::weak_ptr<BoardHost> current;
}  // namespace

BoardHost* BoardHost::Current() { return current.lock().get(); }

void BoardHost::SetCurrent(const std::shared_ptr<BoardHost>& host) { current = host; }

}  // namespace game
