#pragma once

#include "match/board/BaseElement.h"
#include "match/level/ObstacleInfo.h"

namespace game {

/// What the board knows of an obstacle (the obstacle base of the piece kinds
/// derives from it): the flags the cell's predicates read, and the
/// operations the cell calls. A placeholder (the piece by which a multi-cell
/// obstacle covers a cell) is an obstacle whose `belongToObs` is its owner.
class BoardObstacle : public BaseElement {
public:
    BoardObstacle() = default;
    BoardObstacle(const BoardObstacle&) = default;

    /// The obstacle's own record (a deep copy made when it was placed).
    ObstacleInfo obsInfo;
    bool canMoveOut = true;
    bool canTouch = true;
    bool cantDestroy = false;
    bool hardDestroy = false;
    bool attackable = true;
    bool destroyed = false;
    /// Animations running; above 0 keeps the cell unsettled.
    int playAnimCount = 0;
    int layerCount = 1;
    /// Multi-cell owners: the covered cells ignore hits and side hits.
    bool blockAttack = false;
    /// Placeholders: the multi-cell obstacle they stand for; null otherwise.
    BoardObstacle* belongToObs = nullptr;

    /// Whether the obstacle shields the item of its cell from a hit. Base: not canMoveOut.
    virtual bool BlockAttackItem() const { return !canMoveOut; }
    /// One hit: −1 for a side or match hit, else the bomb's or effect's instance id.
    virtual void CheckDestroyBlock(int instanceId) { DestroyBlock(instanceId); }
    virtual void DestroyBlock(int /*instanceId*/) {}
    void InitData() override;
    using BaseElement::InitData;
    /// Registers the obstacle on its cell. Base: an attackable obstacle joins
    /// the cell's obstacles, highest element order first.
    virtual void AddObstacleToSquare();
    /// Joining kinds link with their neighbours of the same kind (the
    /// board's pass once it is filled). Base: nothing.
    virtual void InitAroundCarpet() {}

    /// The element order of the record, 2 without one.
    int Order() const { return elemInfo ? elemInfo->order : 2; }

    void Deserialize(const engine::SerializedObject& fields) override;

protected:
    void OnDestroy() override;
};

}  // namespace game
