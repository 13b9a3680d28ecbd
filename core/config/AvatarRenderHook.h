#pragma once

#include <memory>

namespace game {

/// What the render-quality manager asks of the avatar side: fur shells and the
/// cloth simulation. The avatar installs its implementation; until then a
/// neutral one does nothing.
class AvatarRenderHook {
public:
    virtual ~AvatarRenderHook() = default;
    /// Every registered fur-shell renderer shows `count` shell layers.
    virtual void SetFurLayerCount(int count) = 0;
    /// Switches the avatar's cloth simulation on or off.
    virtual void SetActiveMagicCloth(bool active) = 0;

    /// Installs the avatar's hook; null puts the neutral one back. Main thread only.
    static void Install(std::shared_ptr<AvatarRenderHook> hook);
    /// The installed hook, else the neutral one. Valid until the next Install.
    static AvatarRenderHook& Current();
};

}  // namespace game
