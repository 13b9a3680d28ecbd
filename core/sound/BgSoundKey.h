#pragma once

#include <string>

namespace game {

/// The music keys: clip names under "Sounds/BgSounds/". Writable, as the
/// scripts may rebind them.
class BgSoundKey {
public:
    inline static std::string Main = "bgm_01";
    inline static std::string Dress = "bgm_02";
    inline static std::string Match = "bgm_03";
    inline static std::string game_start_bgm = "game_start_bgm";
    inline static std::string level_win_bgm = "level_win_bgm";
    inline static std::string moves_enter_bgm = "moves_enter_bgm";
    inline static std::string defeat_bgm = "defeat_bgm";
};

}  // namespace game
