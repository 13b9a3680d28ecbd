/*
 * Publishes LButton and LButtonEffect to Lua and gives Component the methods that attach and
 * remove them. The attaching methods forward to LButtonExtend and return the LButton, so a script
 * can go on to adjust fields such as canTriggerInterval. The shorter overloads fill in what the
 * script leaves out: parameter 0, an empty self or no press feedback.
 */
#include "engine/lua/Binding.h"
#include "ui/LButton.h"
#include "ui/LButtonEffect.h"
#include "ui/LButtonExtend.h"
#include "ui/UiLua.h"
#include "ui/UiLua_private.h"

namespace game {

namespace {

using engine::Component;
using engine::lua::LuaRef;
using engine::lua::Value;

// The same 0 that LButton::param starts with; the overloads without a parameter pass it on each
// call, so it replaces one set earlier.
const Value kNoParam{0};

}  // namespace

// The button family: the Lua button, its press feedback and the element
// methods (`img:OnClick(fn, self, true)`) that attach them.
void RegisterLButtonLua(engine::lua::LuaState& lua) {
    lua.Class<LButtonEffect>("LButtonEffect")
        .Base<engine::Behaviour>()
        .Field("scale", &LButtonEffect::scale)
        .Field("pressScale", &LButtonEffect::pressScale)
        .Field("color", &LButtonEffect::color)
        .Field("changeColor", &LButtonEffect::changeColor)
        .Field("texture", &LButtonEffect::texture)
        .Field("defaultScale", &LButtonEffect::defaultScale)
        .Method("SetDefaultScale", &LButtonEffect::SetDefaultScale)
        .Method("OnPointerDown", &EventEntry<LButtonEffect, &LButtonEffect::OnPointerDown>)
        .Method("OnPointerUp", &EventEntry<LButtonEffect, &LButtonEffect::OnPointerUp>);

    // The functions, param and self are read when the button fires, so a script may change them
    // between taps.
    lua.Class<LButton>("LButton")
        .Base<engine::Behaviour>()
        .Field("param", &LButton::param)
        .Field("self", &LButton::self)
        .Field("canTriggerInterval", &LButton::canTriggerInterval)
        .Field("onClick", &LButton::onClick)
        .Field("onDown", &LButton::onDown)
        .Property("rectTransform", &LButton::rectTransform)
        .Method("OnPointerClick", &EventEntry<LButton, &LButton::OnPointerClick>)
        .Method("OnPointerDown", &EventEntry<LButton, &LButton::OnPointerDown>);

    // The four OnClick forms take one to four arguments, so the count tells them apart; the
    // parameter comes first, and just in the longest form. The forms without the effect flag pass
    // false, which removes an LButtonEffect already on the element. OnDown has just the forms with
    // three and four arguments.
    lua.Class<Component>("Component")
        .Method("OnClick",
                [](Component* c, const LuaRef& fn) { return LButtonExtend::OnClick(c, kNoParam, fn, {}, false); })
        .Method("OnClick", [](Component* c, const LuaRef& fn,
                              const LuaRef& self) { return LButtonExtend::OnClick(c, kNoParam, fn, self, false); })
        .Method("OnClick", [](Component* c, const LuaRef& fn, const LuaRef& self,
                              bool effect) { return LButtonExtend::OnClick(c, kNoParam, fn, self, effect); })
        .Method("OnClick", [](Component* c, const Value& param, const LuaRef& fn, const LuaRef& self,
                              bool effect) { return LButtonExtend::OnClick(c, param, fn, self, effect); })
        .Method("OnDown", [](Component* c, const LuaRef& fn, const LuaRef& self,
                             bool effect) { return LButtonExtend::OnDown(c, kNoParam, fn, self, effect); })
        .Method("OnDown", [](Component* c, const Value& param, const LuaRef& fn, const LuaRef& self,
                             bool effect) { return LButtonExtend::OnDown(c, param, fn, self, effect); })
        .Method("ClearEvent", [](Component* c) { LButtonExtend::ClearEvent(c); });
}

}  // namespace game
