/*
 * Passes installation and lookup of the music hook on to the one HookSlot kept for this type.
 */
#include "core/record/MusicSwitchHook.h"

#include <utility>

#include "engine/HookSlot.h"

namespace game {

void MusicSwitchHook::Install(std::shared_ptr<MusicSwitchHook> hook) {
    engine::HookSlot<MusicSwitchHook>::Install(std::move(hook));
}

MusicSwitchHook& MusicSwitchHook::Current() {
    return engine::HookSlot<MusicSwitchHook>::Current();
}

}  // namespace game
