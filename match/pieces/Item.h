#pragma once

#include "core/pools/PoolBehaviour.h"
#include "match/board/BoardItem.h"

namespace game {

/// The board item (scene type "Match.Item"): the state every movable piece
/// shares and that the board and the pools read. The pools never hand out a
/// member whose item has `canBePooled` false.
class Item : public BoardItem, public PoolBehaviour::IPooledItem {
public:
    /// Registers "Match.Item" with the component registry.
    static void Register();

    Item() = default;
    Item(const Item&) = default;

    /// True once the item's data is reset; false while it must not be reused.
    bool canBePooled = true;

    bool CanBePooled() const override { return canBePooled; }

    /// Stores the flag; false also calls StopFallingCallByValue.
    void SetFalling(bool value) override;

    /// Prepares a pooled piece for element `elemId`: stops its routines and
    /// resets the item state (the piece may be pooled again).
    void InitData(int elemId, bool isFromEnterPoint) override;
    using BoardItem::InitData;

    void Deserialize(const engine::SerializedObject& fields) override;

protected:
    /// Called when falling ends through SetFalling. Empty in the base.
    virtual void StopFallingCallByValue() {}
};

}  // namespace game
