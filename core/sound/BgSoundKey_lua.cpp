/*
 * Binds the music keys to Lua by the address of each static string, so a script's assignment
 * changes the very string that native code reads, with no copy to keep in step.
 */
#include "core/lua/CoreLua.h"
#include "core/sound/BgSoundKey.h"
#include "engine/lua/Binding.h"

namespace game {

void RegisterBgSoundKeyLua(engine::lua::LuaState& lua) {
    lua.Class<BgSoundKey>("BgSoundKey")
        .Constructor<>()
        .StaticField("Main", &BgSoundKey::Main)
        .StaticField("Dress", &BgSoundKey::Dress)
        .StaticField("Match", &BgSoundKey::Match)
        .StaticField("game_start_bgm", &BgSoundKey::game_start_bgm)
        .StaticField("level_win_bgm", &BgSoundKey::level_win_bgm)
        .StaticField("moves_enter_bgm", &BgSoundKey::moves_enter_bgm)
        .StaticField("defeat_bgm", &BgSoundKey::defeat_bgm);
}

}  // namespace game
