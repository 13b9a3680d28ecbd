/*
 * Holds the clip name of each short sound as a mutable string. SoundManager::PlaySound uses such a
 * key in several ways: appended to the sound folder to load the clip, as the name that finds its
 * volume and priority in the configuration, as the timer id of a repeat started without a loop id,
 * and as the entry that blocks quick repeats. Rebinding a key changes all of these for later
 * calls. The strings are inline statics, so every source that includes this shares one copy.
 */
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace game {

/// The short-sound keys: clip names under "Sounds/UISounds/". Writable, as the
/// scripts may rebind them.
class SoundKey {
public:
    // Pairs a key's name with the address of its live string, so code walking the list can find a
    // key by name and rebind it by writing through `value`.
    struct Entry {
        // A view and not a copy: the text behind it must outlive the entry, as a string literal
        // does.
        std::string_view name;
        // Not owned. Reading through it gives the present clip name, including one a script has
        // assigned.
        std::string* value;
    };
    /// Every key with its field, in declaration order.
    static std::span<const Entry> All();

    // From here to gem_collect the field name and the clip name differ, so a renamed clip needs a
    // new value only and the code using the field stays as it is.
    inline static std::string Combo1 = "cell_combo1";
    inline static std::string Combo2 = "cell_combo2";
    inline static std::string Combo3 = "cell_combo3";
    inline static std::string Combo4 = "cell_combo4";
    inline static std::string Combo5 = "cell_combo5";
    inline static std::string Combo6 = "cell_combo6";
    inline static std::string MatchFail = "cell_no_match";
    inline static std::string CollectTarget = "cell_collect_done.mp3";
    inline static std::string MergeBomb = "special_cell_made";
    inline static std::string TriggerBomb = "special_cell_bomb";
    inline static std::string TriggerRocket = "special_cell_rocket";
    inline static std::string GenPreLevelProp = "booster_change_on_game_start";
    inline static std::string ClickProp = "ui_add_prop";
    inline static std::string Click = "ui_click";
    inline static std::string LowStepsTip = "ui_last_5_moves";
    inline static std::string gem_collect = "diamonds";
    // From here to the end each value repeats its field name. The two remain independent: renaming
    // a field does not change which clip is loaded.
    inline static std::string jeans_collect = "jeans_collect";
    inline static std::string nail_polish_bottle_break = "nail_polish_bottle_break";
    inline static std::string ring_box_break1 = "ring_box_break1";
    inline static std::string ring_box_break2 = "ring_box_break2";
    inline static std::string shoebox_container_break = "shoebox_container_break";
    inline static std::string shoebox_door_break = "shoebox_door_break";
    inline static std::string move_throw = "move_throw";
    // SoundManager exempts this key from its repeat block, so coins collected in quick succession
    // each sound. The comparison uses the current value, so the exemption follows a rebind.
    inline static std::string coin_collect = "coin_collect";
    inline static std::string rocket_fly = "rocket_fly";
    inline static std::string rocket_hit = "rocket_hit";
    inline static std::string lightball_lightball_combo = "lightball_lightball_combo";
    inline static std::string double_lightball_combo = "double_lightball_combo";
    // Played by SoundManager::PlayRainbowSound on a source of its own, so it can be stopped
    // without cutting off other short sounds.
    inline static std::string lightball_start = "lightball_start";
    inline static std::string tnt_tnt_combo = "tnt_tnt_combo";
    inline static std::string rocket_tnt_combo = "rocket_tnt_combo";
    inline static std::string coin_appear = "coin_appear";
    inline static std::string cheer_Dazzling_1 = "cheer_Dazzling_1";
    inline static std::string cheer_Gorgeous_1 = "cheer_Gorgeous_1";
    inline static std::string cheer_Radiant_2 = "cheer_Radiant_2";
    inline static std::string cheer_Fabulous_2 = "cheer_Fabulous_2";
    inline static std::string cheer_Fashionable_3 = "cheer_Fashionable_3";
    inline static std::string cheer_GreatJob_3 = "cheer_GreatJob_3";
    inline static std::string cheer_Beautiful_4 = "cheer_Beautiful_4";
    inline static std::string cheer_Stunning_4 = "cheer_Stunning_4";
    inline static std::string wine_bottle_clash = "wine_bottle_clash";
    inline static std::string glove = "glove";
    inline static std::string haircutter = "haircutter";
    inline static std::string hairdryer = "hairdryer";
    inline static std::string success = "success";
    inline static std::string curtain_collect = "curtain_collect";
    inline static std::string curtain_chain_break = "curtain_chain_break";
    inline static std::string curtain_open = "curtain_open";
    inline static std::string curtain_destroy = "curtain_destroy";
    inline static std::string coffee_cup_break = "coffee_cup_break";
    inline static std::string coffee_break = "coffee_break";
    inline static std::string cup_saucer_break = "cup_saucer_break";
    inline static std::string flowerpot_break = "flowerpot_break";
    inline static std::string flower_open = "flower_open";
    inline static std::string flower_clear = "flower_clear";
    inline static std::string shop_open = "shop_open";
    inline static std::string shop_purchase = "shop_purchase";
    inline static std::string coins_get = "coins_get";
    inline static std::string cash_get = "cash_get";
    // This key and lightball_break are not bound to Lua, although the keys just before and after
    // them are.
    inline static std::string lightball_made = "lightball_made";
    inline static std::string lightball_break = "lightball_break";
    inline static std::string moves_enter = "moves_enter";
    // The field, the Lua name and the clip name share this spelling, so a change to one has to be
    // matched in the others that refer to it.
    inline static std::string moves_buuy = "moves_buuy";
    inline static std::string level_failed = "level_failed";
    inline static std::string rewards_appear = "rewards_appear";
    inline static std::string tap_to_skip = "tap_to_skip";
    inline static std::string infinite_lives_fly = "infinite_lives_fly";
    inline static std::string infinite_lives_get = "infinite_lives_get";
    inline static std::string lives_fly = "lives_fly";
    inline static std::string lives_get = "lives_get";
    inline static std::string lose_lives = "lose_lives";
    inline static std::string find_right = "find_right";
    inline static std::string find_fail = "find_fail";
    inline static std::string prop_fly = "prop_fly";
    inline static std::string sea_one = "sea_one";
    inline static std::string sea_two = "sea_two";
    inline static std::string award_fly = "award_fly";
    inline static std::string award_born = "award_born";
    inline static std::string slideradd = "slideradd";
    inline static std::string slideradd_get = "slideradd_get";
    inline static std::string box_open = "box_open";
    inline static std::string fly_down = "fly_down";
    inline static std::string fly_loop = "fly_loop";
    inline static std::string fashion_car = "fashion_car";
    inline static std::string ring = "ring";
    inline static std::string motorboat = "motorboat";
    inline static std::string motuoting = "motuoting";
    inline static std::string tongxingzheng = "tongxingzheng";
    inline static std::string message = "message";
};

}  // namespace game
