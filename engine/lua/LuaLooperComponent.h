#pragma once

#include <optional>

#include "engine/MonoBehaviour.h"
#include "engine/lua/LuaLooper.h"

namespace engine::lua {

class LuaState;

/// The per-frame looper as a component: once attached to a VM it calls the
/// scripts' Update, LateUpdate and FixedUpdate handlers from the frame loop.
class LuaLooperComponent : public MonoBehaviour {
public:
    LuaLooperComponent() = default;
    LuaLooperComponent(const LuaLooperComponent&) = default;

    /// Starts driving `state`'s scripts (replacing an earlier VM).
    void Attach(LuaState& state);
    bool IsAttached() const { return looper_.has_value(); }

protected:
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;

private:
    std::optional<LuaLooper> looper_;
};

}  // namespace engine::lua
