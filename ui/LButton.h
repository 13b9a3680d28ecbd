#pragma once

#include "engine/MonoBehaviour.h"
#include "engine/Object.h"
#include "engine/PointerEventData.h"
#include "engine/RectTransform.h"
#include "engine/lua/LuaRef.h"
#include "engine/lua/Value.h"

namespace game {

class LButtonEffect;

/// A tap or press target that calls a Lua function, then locks out further
/// calls for `canTriggerInterval` seconds and pauses its press feedback.
class LButton : public engine::MonoBehaviour, public engine::IPointerClickHandler, public engine::IPointerDownHandler {
public:
    LButton() = default;
    LButton(const LButton&) = default;

    engine::lua::LuaRef onClick;
    engine::lua::LuaRef onDown;
    /// When set, passed first (a method-style call).
    engine::lua::LuaRef self;
    engine::lua::Value param{0};
    float canTriggerInterval = 1.0f;
    /// Lock-out time left; the button reacts only at 0 or below.
    float canTouchTimer = 0.0f;
    engine::Ref<LButtonEffect> buttonEffect;

    engine::RectTransform* rectTransform() const;

    void OnPointerClick(engine::PointerEventData& eventData) override;
    void OnPointerDown(engine::PointerEventData& eventData) override;

protected:
    void OnEnable() override;
    void Update() override;

private:
    void Trigger(const engine::lua::LuaRef& fn);
    LButtonEffect* Effect();
};

}  // namespace game
