/*
 * Holds the installed host in a HookSlot and supplies the neutral bodies that need code: default
 * tuning, and delayed calls that run on vp_Timer without a level.
 */
#include "match/pieces/PieceHost.h"

#include <utility>

#include "engine/HookSlot.h"

namespace game {

namespace {
using Slot = engine::HookSlot<PieceHost>;
}  // namespace

void PieceHost::Install(std::shared_ptr<PieceHost> host) {
    Slot::Install(std::move(host));
}

PieceHost& PieceHost::Current() {
    return Slot::Current();
}

// The static lives until the program ends, so the returned reference outlasts any host.
const PieceTuning& PieceHost::Tuning() const {
    static const PieceTuning defaults;
    return defaults;
}

void PieceHost::DelayCall(float delay, Callback callback) {
    vp_Timer::In(delay, vp_Timer::Callback(std::move(callback), "DelayCall"), nullptr, true);
}

void PieceHost::DelayCall(float delay, Callback callback, vp_Timer::Handle& handle) {
    vp_Timer::In(delay, vp_Timer::Callback(std::move(callback), "DelayCall"), &handle, true);
}

void PieceHost::DelayFrameCall(Callback callback) {
    DelayCall(0.02f, std::move(callback));
}

}  // namespace game
