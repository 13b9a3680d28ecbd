#pragma once

#include "engine/Object.h"
#include "match/board/BoardPortal.h"
#include "match/pieces/obstacles/Obstacle.h"

namespace engine {
class SpriteMask;
}  // namespace engine

namespace game {

class Square;

/// The portal's exit end (pool "PortalExit"): pieces leaving the entrance
/// cell come out here. Never hit.
class ObsPortalExit : public Obstacle, public BoardPortal {
public:
    /// Registers "Match.ObsPortalExit".
    static void Register();

    ObsPortalExit();
    ObsPortalExit(const ObsPortalExit&) = default;

    /// Sprite mask over the exit cell.
    engine::Ref<engine::SpriteMask> exitMask;

    /// Ties the exit to `enter`'s portal and stands it on `exit`.
    void SetPortalExit(Square* enter, Square* exit);

    BoardObstacle* PortalPiece() override { return this; }
    void Deserialize(const engine::SerializedObject& fields) override;
    void OnCloned(const engine::CloneMap& map) override;

protected:
    void Awake() override;
};

/// The portal's entrance (element 2081): its cell sends falling pieces to
/// the cell of its record's `exitCId` (a cell index). Never hit and in
/// no obstacle list.
class ObsPortalEnterance : public Obstacle, public BoardPortal {
public:
    /// Registers "Match.ObsPortalEnterance".
    static void Register();

    ObsPortalEnterance();
    ObsPortalEnterance(const ObsPortalEnterance&) = default;

    /// Sprite mask over the entrance cell.
    engine::Ref<engine::SpriteMask> enterMask;

    /// Marks its cell, links the exit cell and stands a pooled exit there.
    void AddObstacleToSquare() override;

    BoardObstacle* PortalPiece() override { return this; }
    void Deserialize(const engine::SerializedObject& fields) override;
    void OnCloned(const engine::CloneMap& map) override;

protected:
    void Awake() override;
};

}  // namespace game
