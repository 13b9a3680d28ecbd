/*
 * Opens a chosen part of the short-sound keys to Lua, each under its C++ field name. Every entry
 * passes the address of the static string, so scripts and native code share one value and a rebind
 * from either side is seen by the other.
 */
#include "core/lua/CoreLua.h"
#include "core/sound/SoundKey.h"
#include "engine/lua/Binding.h"

namespace game {

// A new field in SoundKey stays invisible to scripts until it gets a line here; coin_collect, for
// instance, has none and cannot be read or rebound through this class. The quoted names are what
// scripts write, so renaming a C++ field while keeping its quoted name leaves scripts working.
// Keys are bound one by one, so their order here does not have to follow the declaration.
void RegisterSoundKeyLua(engine::lua::LuaState& lua) {
    // The keys the scripts use; the board's own keys stay native.
    lua.Class<SoundKey>("SoundKey")
        .Constructor<>()
        .StaticField("ClickProp", &SoundKey::ClickProp)
        .StaticField("Click", &SoundKey::Click)
        .StaticField("coin_appear", &SoundKey::coin_appear)
        .StaticField("success", &SoundKey::success)
        .StaticField("shop_open", &SoundKey::shop_open)
        .StaticField("shop_purchase", &SoundKey::shop_purchase)
        .StaticField("coins_get", &SoundKey::coins_get)
        .StaticField("cash_get", &SoundKey::cash_get)
        .StaticField("moves_enter", &SoundKey::moves_enter)
        .StaticField("moves_buuy", &SoundKey::moves_buuy)
        .StaticField("level_failed", &SoundKey::level_failed)
        .StaticField("rewards_appear", &SoundKey::rewards_appear)
        .StaticField("tap_to_skip", &SoundKey::tap_to_skip)
        .StaticField("infinite_lives_fly", &SoundKey::infinite_lives_fly)
        .StaticField("infinite_lives_get", &SoundKey::infinite_lives_get)
        .StaticField("lives_fly", &SoundKey::lives_fly)
        .StaticField("lives_get", &SoundKey::lives_get)
        .StaticField("lose_lives", &SoundKey::lose_lives)
        .StaticField("find_right", &SoundKey::find_right)
        .StaticField("find_fail", &SoundKey::find_fail)
        .StaticField("prop_fly", &SoundKey::prop_fly)
        .StaticField("sea_one", &SoundKey::sea_one)
        .StaticField("sea_two", &SoundKey::sea_two)
        .StaticField("award_fly", &SoundKey::award_fly)
        .StaticField("award_born", &SoundKey::award_born)
        .StaticField("slideradd", &SoundKey::slideradd)
        .StaticField("slideradd_get", &SoundKey::slideradd_get)
        .StaticField("box_open", &SoundKey::box_open)
        .StaticField("fly_down", &SoundKey::fly_down)
        .StaticField("fly_loop", &SoundKey::fly_loop)
        .StaticField("fashion_car", &SoundKey::fashion_car)
        .StaticField("ring", &SoundKey::ring)
        .StaticField("motorboat", &SoundKey::motorboat)
        .StaticField("motuoting", &SoundKey::motuoting)
        .StaticField("tongxingzheng", &SoundKey::tongxingzheng)
        .StaticField("message", &SoundKey::message);
}

}  // namespace game
