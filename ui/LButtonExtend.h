#pragma once

#include "engine/Component.h"
#include "engine/lua/LuaRef.h"
#include "engine/lua/Value.h"

namespace game {

class LButton;

/// The Lua-facing operations that attach, set and remove a Lua button and
/// its press feedback on a UI element (Lua calls them as element methods).
class LButtonExtend {
public:
    /// Takes the element's LButton (adds one), sets onClick, param and self;
    /// adds a press feedback with addClickEffect, else removes one. Null for no element.
    static LButton* OnClick(engine::Component* element, const engine::lua::Value& param,
                            const engine::lua::LuaRef& clickEvent, const engine::lua::LuaRef& self,
                            bool addClickEffect);
    /// As OnClick, setting onDown.
    static LButton* OnDown(engine::Component* element, const engine::lua::Value& param,
                           const engine::lua::LuaRef& pointerDownEvent, const engine::lua::LuaRef& self,
                           bool addClickEffect);
    /// Destroys the element's LButton and LButtonEffect, when present.
    static void ClearEvent(engine::Component* element);
};

}  // namespace game
