/*
 * Exposes TargetItem and the FlyItemType enum to Lua. Component and object references go through
 * getter and setter pairs, which trade a raw pointer with the script and keep the engine reference
 * inside the piece. Plain values and the three target-setting methods are bound straight to the
 * C++ members.
 */
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Transform.h"
#include "engine/lua/Binding.h"
#include "match/pieces/PiecesLua.h"
#include "match/pieces/TargetItem.h"

namespace game {

void RegisterTargetItemLua(engine::lua::LuaState& lua) {
    // Scripts see these values by the quoted names, so a new enumerator stays unknown to Lua until
    // it is listed here too.
    lua.Enum<FlyItemType>("FlyItemType", {{"Target", FlyItemType::Target},
                                          {"Curtain", FlyItemType::Curtain},
                                          {"Streak", FlyItemType::Streak},
                                          {"Other", FlyItemType::Other}});
    // Get() can give null for a reference that is unset or whose object is gone, so a script has
    // to test what it reads from these properties before using it.
    lua.Class<TargetItem>("TargetItem")
        .Base<engine::Behaviour>()
        .Property(
            "trailingEffect", [](const TargetItem& self) { return self.trailingEffect.Get(); },
            [](TargetItem& self, engine::GameObject* v) { self.trailingEffect = v; })
        .Property(
            "anim", [](const TargetItem& self) { return self.anim.Get(); },
            [](TargetItem& self, engine::Animator* v) { self.anim = v; })
        .Property(
            "imgIcon", [](const TargetItem& self) { return self.imgIcon.Get(); },
            [](TargetItem& self, engine::Image* v) { self.imgIcon = v; })
        .Property(
            "imgShader", [](const TargetItem& self) { return self.imgShader.Get(); },
            [](TargetItem& self, engine::Image* v) { self.imgShader = v; })
        .Property(
            "otherRoot", [](const TargetItem& self) { return self.otherRoot.Get(); },
            [](TargetItem& self, engine::Transform* v) { self.otherRoot = v; })
        .Field("checkStep", &TargetItem::checkStep)
        .Field("elementId", &TargetItem::elementId)
        .Field("skipDrift", &TargetItem::skipDrift)
        .Field("targetUISize", &TargetItem::targetUISize)
        .Method("SetTarget", &TargetItem::SetTarget)
        .Method("SetObsTarget", &TargetItem::SetObsTarget)
        .Method("SetOtherTarget", &TargetItem::SetOtherTarget);
}

}  // namespace game
