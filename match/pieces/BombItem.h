#pragma once

#include "match/pieces/Item.h"

namespace game {

/// The base of the special pieces (scene type "Match.BombItem"): the coin
/// worth of a special going off in the Win state, the guard that keeps hits
/// off it during a pair animation, the rug flag of its effect, firing in
/// place on a tap (one move), and a per-frame guard of its cell.
class BombItem : public Item {
public:
    /// Registers "Match.BombItem" with the component registry.
    static void Register();

    BombItem() = default;
    BombItem(const BombItem&) = default;

    /// While true, DestroyCor ignores every hit.
    bool cantDestroyByBombNow = false;
    /// Coins yielded when the special fires in the Win state.
    int worthValue = 2;
    /// The special's effect lays rug on the cells it hits.
    bool spreadable = false;

    /// Clears the guard and the rug flag; a special not from a spawner plays its appear animation.
    void InitData(int elemId, bool isFromEnterPoint) override;
    using Item::InitData;
    /// The tap: the test panel's chosen kind, else fires in place for one move.
    /// True when the tap was taken.
    bool DoClick() override;
    /// Returns a fired special to its pool; logs an error for one not fired yet.
    void DestroyBomb();

    void Deserialize(const engine::SerializedObject& fields) override;

protected:
    /// The drag handling, then the cell guard.
    void Update() override;
    /// Fires the special on its own cell (a bomb-area hit) and counts one move.
    void FireInPlace();
    /// A swap onto a special that ranks above `ownOrder` is its partner's to
    /// handle; one whose kind has no pair handling yet is dropped with a log
    /// line naming `kind`. True when the swap was handed on or dropped.
    bool HandPairToHigher(Item* partner, int ownOrder, const char* kind);
};

}  // namespace game
