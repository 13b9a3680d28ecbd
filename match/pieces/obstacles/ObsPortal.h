#pragma once

#include "engine/Object.h"
#include "match/board/BoardPortal.h"

namespace engine {
class SpriteMask;
}  // namespace engine

namespace game {

class Square;

/// The portal's exit end (pool "PortalExit"): pieces leaving the entrance
/// cell come out here. Never hit.
class ObsPortalExit : public BoardPortal {
public:
    /// Registers "Match.ObsPortalExit".
    static void Register();

    ObsPortalExit() = default;
    ObsPortalExit(const ObsPortalExit&) = default;

    /// Sprite mask over the exit cell.
    engine::Ref<engine::SpriteMask> exitMask;

    /// Ties the exit to `enter`'s portal and stands it on `exit`.
    void SetPortalExit(Square* enter, Square* exit);

    void Deserialize(const engine::SerializedObject& fields) override;
};

/// The portal's entrance (element 2081): its cell sends falling pieces to
/// the cell of its record's `exitCId` (a cell index). Never hit and in
/// no obstacle list.
class ObsPortalEnterance : public BoardPortal {
public:
    /// Registers "Match.ObsPortalEnterance".
    static void Register();

    ObsPortalEnterance() = default;
    ObsPortalEnterance(const ObsPortalEnterance&) = default;

    /// Sprite mask over the entrance cell.
    engine::Ref<engine::SpriteMask> enterMask;

    void AddObstacleToSquare() override;

    void Deserialize(const engine::SerializedObject& fields) override;
};

}  // namespace game
