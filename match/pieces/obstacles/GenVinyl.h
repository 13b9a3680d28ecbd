#pragma once

#include "engine/MonoBehaviour.h"
#include "engine/Object.h"

namespace game {

class ItemSimple;
class Square;

/// A vinyl in flight (scene type "Match.GenVinyl", pool "yinfu_tuowei"):
/// it flies on an arc to a colour piece without a vinyl, which then carries
/// one, or to an empty cell, where it bursts (`VinylTrigger`). The level end
/// waits for it.
class GenVinyl : public engine::MonoBehaviour {
public:
    static void Register();

    GenVinyl() = default;
    GenVinyl(const GenVinyl&) = default;

    engine::Ref<Square> targetSq;

    /// Draws the target with the level's generator and flies there; with no
    /// cell to go to, goes back to its pool at once.
    void FindTarget();
    /// Flies to `target` in `bagItemFlySpeed` seconds.
    void SetTarget(Square* target);

protected:
    /// During the flight, a colour piece in the target cell is kept for the vinyl.
    void Update() override;
    void OnDisable() override;

private:
    void Land();

    // The piece this vinyl marked as turning, given back if the flight never lands.
    engine::Ref<ItemSimple> reserved_;
    bool flying_ = false;
    bool holdsEnd_ = false;
};

/// A colour piece that a vinyl may land on: a plain colour piece, not being destroyed.
ItemSimple* VinylHolder(Square* cell);

}  // namespace game
