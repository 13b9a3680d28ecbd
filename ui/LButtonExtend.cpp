/*
 * Builds a Lua button on an element by reusing or adding its components, then stores the handler.
 * OnClick and OnDown share the Attach step and differ in the slot they fill, so one element can
 * carry both handlers. The button holds param and self once, so the later call sets them for both.
 */
#include "ui/LButtonExtend.h"

#include "engine/GameObject.h"
#include "ui/LButton.h"
#include "ui/LButtonEffect.h"

namespace game {
namespace {

LButton* Attach(engine::Component* element, const engine::lua::Value& param, const engine::lua::LuaRef& self,
                bool addClickEffect) {
    if (!element) return nullptr;
    engine::GameObject* go = element->gameObject();
    LButton* button = go->GetComponent<LButton>();
    if (!button) button = go->AddComponent<LButton>();
    button->param = param;
    button->self = self;
    LButtonEffect* effect = go->GetComponent<LButtonEffect>();
    // An effect already present keeps its settings; the button looks it up by itself when it first
    // needs it.
    if (addClickEffect && !effect) {
        button->buttonEffect = go->AddComponent<LButtonEffect>();
    } else if (!addClickEffect && effect) {
        // The component is removed, not just paused, so a later call with addClickEffect adds a
        // new one with default settings.
        engine::DestroyImmediate(effect);
        button->buttonEffect = nullptr;
    }
    return button;
}

}  // namespace

LButton* LButtonExtend::OnClick(engine::Component* element, const engine::lua::Value& param,
                                const engine::lua::LuaRef& clickEvent, const engine::lua::LuaRef& self,
                                bool addClickEffect) {
    LButton* button = Attach(element, param, self, addClickEffect);
    if (button) button->onClick = clickEvent;
    return button;
}

LButton* LButtonExtend::OnDown(engine::Component* element, const engine::lua::Value& param,
                               const engine::lua::LuaRef& pointerDownEvent, const engine::lua::LuaRef& self,
                               bool addClickEffect) {
    LButton* button = Attach(element, param, self, addClickEffect);
    if (button) button->onDown = pointerDownEvent;
    return button;
}

void LButtonExtend::ClearEvent(engine::Component* element) {
    if (!element) return;
    engine::GameObject* go = element->gameObject();
    if (auto* button = go->GetComponent<LButton>()) engine::DestroyImmediate(button);
    if (auto* effect = go->GetComponent<LButtonEffect>()) engine::DestroyImmediate(effect);
}

}  // namespace game
