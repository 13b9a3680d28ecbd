#pragma once

#include "match/level/ElementID.h"
#include "match/pieces/BombItem.h"

namespace game {

/// The line bomb (scene type "Match.ItemStriped"): element 1102 clears its
/// row, 1103 its column, through the pooled sweep "StripesEffect". Two line
/// bombs swapped together sweep a row and a column through the target cell.
class ItemStriped : public BombItem {
public:
    /// Registers "Match.ItemStriped" with the component registry.
    static void Register();

    ItemStriped() = default;
    ItemStriped(const ItemStriped&) = default;

    /// True for the row bomb (1102).
    bool IsHorizontal() const { return elementIntId == IdOf(ElementID::HBomb); }

    using BombItem::InitData;
    void InitData() override;
    /// The swap toward `arSquare`: a lower-order special takes the pair; else one
    /// move, and either a swap with a plain partner or the line + line cross.
    void SwitchCor(Square* arSquare) override;
    /// Fires the sweep (both arguments are ignored); a fired bomb goes back to its pool.
    void DestroyCor(bool isBombArea, bool attacked) override;

protected:
    void Awake() override;

private:
    /// The line + line pair: this bomb and `partner`, the dragged one moving onto the other.
    void CrossWith(ItemStriped* partner);
};

}  // namespace game
