#pragma once

namespace game {

class Square;

/// A flyer guided by an IFindTarget on its object: a fly bomb or a fan's fly item.
class IFlyItem {
public:
    virtual ~IFlyItem() = default;
    /// In the air.
    virtual bool IsFlying() const = 0;
    /// The flyer's hits lay rug.
    virtual bool Spreadable() const = 0;
    /// The flight ended on `selectSquare`.
    virtual void AttackTarget(Square* selectSquare) = 0;
    /// Removes the flyer without a hit.
    virtual void DestroyItem() = 0;
};

}  // namespace game
