/*
 * Holds the avatar hook in an engine slot whose fallback ignores both calls, so callers can use
 * Current without first checking that an avatar is installed.
 */
#include "core/config/AvatarRenderHook.h"

#include <utility>

#include "engine/HookSlot.h"

namespace game {
namespace {

class NeutralAvatarHook final : public AvatarRenderHook {
public:
    void SetFurLayerCount(int) override {}
    void SetActiveMagicCloth(bool) override {}
};

using Slot = engine::HookSlot<AvatarRenderHook, NeutralAvatarHook>;

}  // namespace

void AvatarRenderHook::Install(std::shared_ptr<AvatarRenderHook> hook) {
    Slot::Install(std::move(hook));
}

AvatarRenderHook& AvatarRenderHook::Current() {
    return Slot::Current();
}

}  // namespace game
