/*
 * Reaches the current BoardHost through a shared hook slot and supplies the base random source and
 * tuning.
 */
#include "match/board/BoardHost.h"

#include <utility>

#include "engine/HookSlot.h"
#include "match/level/SeededRandom.h"

namespace game {

namespace {
using Slot = engine::HookSlot<BoardHost>;
}  // namespace

void BoardHost::Install(std::shared_ptr<BoardHost> host) {
    Slot::Install(std::move(host));
}

BoardHost& BoardHost::Current() {
    return Slot::Current();
}

// One generator with seed 0, shared by all callers, so its sequence starts alike in each run.
SeededRandom& BoardHost::LevelRandom() {
    static SeededRandom fixed(0);
    return fixed;
}

const BoardTuning& BoardHost::Tuning() const {
    static const BoardTuning defaults;
    return defaults;
}

}  // namespace game
