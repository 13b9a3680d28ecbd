#pragma once

#include <vector>

#include "match/level/ElementID.h"
#include "match/pieces/obstacles/Obstacle.h"

namespace game {

class ObsPlaceholder;
class Square;

/// An obstacle over a block of cells (scene type "Match.MultiGridObstacle"):
/// it stands on its anchor cell and puts a placeholder on every covered
/// cell, filters repeated hits of one effect, and frees the cells when it
/// goes. A kind fills `occupiedSquares` before the base InitData; without
/// that the block is `obsInfo.colNum` × `obsInfo.rowNum` cells from the anchor.
class MultiGridObstacle : public Obstacle {
public:
    static void Register();

    MultiGridObstacle() = default;
    MultiGridObstacle(const MultiGridObstacle&) = default;

    /// One effect id hits the block once within 0.5 s.
    bool isEffectOnce = false;
    bool flyOnceTarget = false;
    /// The element covering the block (reveal check); NormalStart for none.
    ElementID coverElemId = ElementID::NormalStart;
    /// The covered cells; null entries (off the board) get no placeholder.
    std::vector<Square*> occupiedSquares;
    /// In the order of `occupiedSquares`. Each removes itself when destroyed.
    std::vector<ObsPlaceholder*> obsPlaceholders;
    /// Effects that hit the block in the last 0.5 s.
    std::vector<int> effectInstaceIds;

    using Obstacle::InitData;
    /// The obstacle reset, then one placeholder per covered cell.
    void InitData() override;
    bool CanSpreadNail() const override { return false; }
    /// The owner keeps its reservations; placeholders remove them.
    bool RemoveFlyBomb(int /*id*/) override { return false; }
    bool IsEffectOnce() const override { return isEffectOnce; }
    /// The once-per-effect filter, then DestroyBlock.
    void CheckDestroyBlock(int instanceId) override;
    /// The filter, then DestroyBlockAtIndex (a hit through a placeholder).
    void CheckDestroyBlockAtIndex(int instanceId, int index);

    virtual bool CanBeFlyTarget(Square* sq, int instaceId);
    using Obstacle::CanBeFlyTarget;
    virtual BaseElement* GetFlyTarget(Square* sq);
    using Obstacle::GetFlyTarget;
    virtual void DestroyBlockAtIndex(int instanceId, int index);
    /// Logs the id; true when it is not −1 and hit the block in the last 0.5 s.
    virtual bool IsAttackedBySameEffect(int instanceId);

    /// Frees one covered cell: off the cell, its item falls or it refills, back to the pool.
    void ClearPlaceholder(ObsPlaceholder* placeholder, bool checkFall);
    /// Frees every covered cell; all leave the block before anything falls.
    void ClearPlaceholders();
    /// Drops a placeholder that is going away.
    void ForgetPlaceholder(ObsPlaceholder* placeholder);

    void Deserialize(const engine::SerializedObject& fields) override;

protected:
    void OnDestroy() override;

private:
    /// The filter; false when the hit is dropped.
    bool PassEffectOnce(int instanceId);
};

/// What stands for a multi-cell obstacle on each covered cell (pool
/// "Placeholder"): in the cell's placeholder list, never in its obstacle
/// list, forwarding hits, taps and fly-bomb questions to the owner with its
/// place in the block.
class ObsPlaceholder : public Obstacle {
public:
    static void Register();

    ObsPlaceholder() = default;
    ObsPlaceholder(const ObsPlaceholder&) = default;

    int placeIndex = 0;
    int flyBombId = -1;

    /// The owner, or null.
    MultiGridObstacle* Owner() const;
    /// Stands for `mgObs` on `sq` at block position `index`.
    void Init(MultiGridObstacle* mgObs, Square* sq, int index);
    /// Forgets the owner and the cell (freed).
    void Release();

    void SideImpact(int elemId) override;
    bool DoClick() override;
    bool CanSpreadNail() const override;
    BaseElement* GetFlyTarget() override;
    bool CanBeFlyTarget(int flyId) override;
    using Obstacle::CanBeFlyTarget;
    void AddFlyBomb(int id) override;
    bool RemoveFlyBomb(int id) override;
    int GetInsId() const override;
    bool IsEffectOnce() const override;
    void DestroyBlock(int instanceId) override;
    /// The reveal check: releases the owner once no cover of its `coverElemId` is left on its cells.
    void CheckEscapable();

protected:
    void OnDestroy() override;
};

}  // namespace game
