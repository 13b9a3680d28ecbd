#pragma once

#include <nlohmann/json.hpp>

#include "core/util/Singleton.h"

namespace game {

/// Remote feature switches: the values the core and the board read.
class SwMgr : public Singleton<SwMgr> {
public:
    SwMgr();

    /// Level-table version chosen by the remote switches.
    int LevelVersion = 0;
    /// The same for the spot-the-difference tables.
    int FindLevelVersion = 0;
    /// Whether downloadable packs may be fetched separately.
    bool GetOtherPacks = true;
    /// The "ForAnchor" switch as sent; 1 turns the board's cell events on.
    int ForAnchor = 0;

    /// The feature switch step: of the "GameCfg" object of `data` (none:
    /// nothing changes), "ForAnchor" sets `ForAnchor` and the core
    /// configuration's `ForAnchor` flag (on for 1).
    void InitSwKey(const nlohmann::json* data);

    /// The A/B switch step that starts the level-table update. Without a
    /// "GameCfg" object (null `data` included), or when it has no
    /// "levelVersion", the level loader's check is marked complete; with one,
    /// `LevelVersion` takes it and the loader's digest check starts.
    /// "FindLevelVersion" replaces `FindLevelVersion` and starts the
    /// spot-the-difference loader's configuration and level checks.
    void InitAbTestKey(const nlohmann::json* data);
};

}  // namespace game
