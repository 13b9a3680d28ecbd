#include "avatar/AvatarLua.h"
#include "avatar/ChangeEffectColor.h"
#include "engine/Renderer.h"
#include "engine/lua/Binding.h"

namespace game {

// The scene-camera components act on their own; only the colour picker is
// reached from scripts.
void RegisterChangeEffectColorLua(engine::lua::LuaState& lua) {
    lua.Class<ChangeEffectColor>("ChangeEffectColor")
        .Base<engine::Behaviour>()
        .Method("SetColor", &ChangeEffectColor::SetColor)
        .Field("multiPs", &ChangeEffectColor::multiPs);
}

}  // namespace game
