#pragma once

#include <memory>

namespace game {

/// What the local settings' music switch drives in the sound layer, which
/// installs it while its manager lives; the neutral one does nothing.
class MusicSwitchHook {
public:
    virtual ~MusicSwitchHook() = default;
    /// Starts or stops the background music.
    virtual void SetBgSound(bool /*on*/) {}

    /// Installs `hook`; null puts the neutral one back.
    static void Install(std::shared_ptr<MusicSwitchHook> hook);
    /// The installed hook, else the neutral one. Valid until the next Install.
    static MusicSwitchHook& Current();
};

}  // namespace game
