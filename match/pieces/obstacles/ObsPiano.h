#pragma once

#include "match/pieces/obstacles/Obstacle.h"

namespace game {

/// The piano (element 2041, scene type "Match.ObsPiano"): every hit or side
/// impact while its target is pending counts one unit and plays a note; it
/// never leaves the board, and closes once the target is met.
class ObsPiano : public Obstacle {
public:
    static void Register();

    ObsPiano();
    ObsPiano(const ObsPiano&) = default;

    using Obstacle::InitData;
    void InitData() override;
    void SideImpact(int elemId) override;
    void DestroyBlock(int instanceId) override;
    /// The base answer while the piano target is pending.
    bool CanBeHammerTarget() const override;
    /// While the pianos' fly bombs together are fewer than the target; then only this piano's.
    bool CanBeFlyTarget(int id) override;
    using Obstacle::CanBeFlyTarget;
    /// Trigger "close".
    void ClosePiano();

private:
    void Hit();
};

}  // namespace game
