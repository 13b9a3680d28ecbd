/*
 * Binds the character turntable and its drag strip to the scripts as CharacterRotate and
 * RoleSlideCtrl. The pointer entries go through a wrapper, so a script can trigger a press or
 * release without an event; the other entries map straight to members. A script ties a strip to
 * its character with BindRotateRole.
 */
#include "avatar/AvatarLua.h"
#include "avatar/CharacterRotate.h"
#include "engine/lua/Binding.h"

namespace game {

namespace {

// Pointer handlers that scripts may call with or without event data.
template <void (CharacterRotate::*Method)(engine::PointerEventData&)>
void PointerEntry(CharacterRotate& self, engine::PointerEventData* data) {
    // Both arms of the conditional are lvalues, so a given event reaches the handler by reference,
    // not as a copy.
    engine::PointerEventData none;
    (self.*Method)(data ? *data : none);
}

}  // namespace

void RegisterCharacterRotateLua(engine::lua::LuaState& lua) {
    using C = CharacterRotate;
    // IsCanRote is a bool view of uiType: it reads true for 2 alone, and writing stores 2 or 1.
    lua.Class<C>("CharacterRotate")
        .Base<engine::Behaviour>()
        .Method("SetColliderEnable", &C::SetColliderEnable)
        .Method("Init", &C::Init)
        .Method("SetCallback", &C::SetCallback)
        .Method("SetTouchCallback", &C::SetTouchCallback)
        .Method("InitAngle", &C::InitAngle)
        .Method("OnPointerDown", &PointerEntry<&C::OnPointerDown>)
        .Method("OnPointerUp", &PointerEntry<&C::OnPointerUp>)
        .Method("SetAutoReset", &C::SetAutoReset)
        .Method("BeginRotate", &C::BeginRotate)
        .Method("StopRotate", &C::StopRotate)
        .Method("Rotate", &C::Rotate)
        .Field("MaxRotateValue", &C::MaxRotateValue)
        .Field("AutoRotateValue", &C::AutoRotateValue)
        .Property("IsCanRote", &C::IsCanRote, &C::SetIsCanRote);

    lua.Class<RoleSlideCtrl>("RoleSlideCtrl")
        .Base<engine::Behaviour>()
        .Method("BindRotateRole", &RoleSlideCtrl::BindRotateRole);
}

}  // namespace game
