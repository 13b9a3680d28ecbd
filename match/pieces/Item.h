#pragma once

#include "core/pools/PoolBehaviour.h"
#include "engine/MonoBehaviour.h"
#include "match/level/ElementID.h"

namespace game {

/// The board item (scene type "Match.Item"): the state every movable piece
/// shares and that the board and the pools read. The pools never hand out a
/// member whose item has `canBePooled` false.
class Item : public engine::MonoBehaviour, public PoolBehaviour::IPooledItem {
public:
    /// Registers "Match.Item" with the component registry.
    static void Register();

    Item() = default;
    Item(const Item&) = default;

    /// A plain colour piece (1001 to 1006).
    bool isNormalItem = false;
    /// A special (1101 to 1105).
    bool isBomb = false;
    bool isBoonusBomb = false;
    /// Taken by a match group; a locked piece is not match-ready.
    bool locked = false;
    bool triggered = false;
    bool falling = false;
    /// Units per second.
    float fallSpeed = 0.0f;
    /// A fall step is running.
    bool isDoingFall = false;
    bool destroying = false;
    bool turning = false;
    bool sliding = false;
    /// Part of a merge in progress.
    bool partOfBomb = false;
    /// The kind the piece becomes when it changes.
    ElementID NextType = ElementID::NormalStart;
    /// True once the item's data is reset; false while it must not be reused.
    bool canBePooled = true;

    bool CanBePooled() const override { return canBePooled; }

    /// Active, and neither locked, falling, being destroyed, sliding, part of a bomb nor turning.
    bool CanJoinMatch() const;
    /// CanJoinMatch and not triggered.
    bool CanFallDown() const;
    bool Falling() const { return falling; }
    /// Stores the flag; false also calls StopFallingCallByValue.
    void SetFalling(bool value);

    /// Prepares a pooled piece for element `elemId`: stops its routines and
    /// resets the item state (the piece may be pooled again).
    virtual void InitData(int elemId, bool isFromEnterPoint);

    void Deserialize(const engine::SerializedObject& fields) override;

protected:
    /// Called when falling ends through SetFalling. Empty in the base.
    virtual void StopFallingCallByValue() {}
};

}  // namespace game
