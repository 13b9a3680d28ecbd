#include "match/board/BoardHost.h"

namespace game {

namespace {
BoardHost* current = nullptr;
}

BoardHost* BoardHost::Current() { return current; }

void BoardHost::SetCurrent(BoardHost* host) { current = host; }

}  // namespace game
