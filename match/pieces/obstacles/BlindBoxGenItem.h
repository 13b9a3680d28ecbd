#pragma once

#include <string>

#include "match/pieces/obstacles/BagGenItem.h"

namespace game {

/// A blind box thrown by the blind-box machine (pool "FlyBlinBox", scene
/// type "Match.BlindBoxGenItem"): the released piece's flight and landing,
/// turning its cell's piece into a blind box.
class BlindBoxGenItem : public BagGenItem {
public:
    static void Register();

    BlindBoxGenItem() { targetElemId = 1301; }
    BlindBoxGenItem(const BlindBoxGenItem&) = default;

    /// Flies from `startPos` to `targetSq` in `flySpeed` seconds; any
    /// non-empty `effectName` plays the landing effect.
    void SetTarget(glm::vec3 startPos, Square* targetSq, const std::string& effectName, float flySpeed);
};

}  // namespace game
