#pragma once

#include <array>
#include <vector>

#include "core/timers/vp_Timer.h"
#include "engine/Object.h"
#include "match/pieces/obstacles/Obstacle.h"

namespace engine {
class GameObject;
class SpriteRenderer;
class Transform;
}  // namespace engine

namespace game {

class Square;

/// The fish tank (element 2231, scene type "Match.ObsFishTank"): glass
/// layers, and maybe a fish. Its state is its record's `status`: 0 empty,
/// 1 the fish is inside, 2 a fish is on its way in, 3 just hit, the fish
/// about to jump. A hit on a tank with its fish makes the fish jump to the
/// free neighbouring tank with most layers (FishJump); with none and its
/// own tank broken the fish is collected and flies to its target cell.
/// Once the fish target is met every tank breaks a layer every 0.3 s.
class ObsFishTank : public Obstacle {
public:
    static void Register();

    ObsFishTank();
    ObsFishTank(const ObsFishTank&) = default;

    static constexpr int kEmpty = 0;
    static constexpr int kWithFish = 1;
    static constexpr int kFishComing = 2;
    static constexpr int kFishLeaving = 3;

    engine::Ref<engine::GameObject> fish;
    /// Shown while the tank holds its fish.
    engine::Ref<engine::SpriteRenderer> waterStains;
    /// The wave of a full tank without a fish.
    engine::Ref<engine::GameObject> waveEffect;
    /// Bubbles of a tank with more than one layer.
    engine::Ref<engine::GameObject> qipaoEffect;
    /// Glass looks: 0 the last layer, 1 the middle look, 2 the full tank.
    std::array<engine::Ref<engine::SpriteRenderer>, 3> srTankLayers;
    engine::Ref<engine::Transform> layerRoot;
    /// The fish's next struggle.
    vp_Timer::Handle fishTimerHandle;

    int Status() const { return obsInfo.status; }

    using Obstacle::InitData;
    /// The base reset, the record's layers, the fish's look.
    void InitData() override;
    void SideImpact(int elemId) override;
    void DestroyBlock(int instanceId) override;
    /// The flying icon's carried object shown at twice its size.
    void SetUIIconTransform(TargetItem& target) override;
    /// The element's worth with a fish in or on its way, a third of it otherwise.
    int GetAttackValue() const override;
    /// A tank with a fish (in or coming): one fly bomb per layer; else only the bombs that chose it.
    bool CanBeFlyTarget(int id) override;
    using Obstacle::CanBeFlyTarget;
    /// An empty tank that still has a layer for another fly bomb (the fall-back choice).
    bool IsEmptyTarget() const;
    void ShowSprite() override;
    /// The glass looks of the count; at 0 the tank leaves the board.
    void RefreshLayer() override;

    /// One layer off with its effect and sound; a fish inside jumps 0.1 s later.
    void DestroyLayer();
    /// The fish leaves `curFishTank` (this tank) for the free neighbour
    /// with most layers, or stays; a broken tank's fish with nowhere to go
    /// is collected.
    void JumpToFreeTank(ObsFishTank* curFishTank);
    /// The fish flies to its target cell when the fish target is pending.
    void ColletcFish();
    /// With the fish target met, every tank on the board starts breaking.
    void CheckLeftFishCount();
    /// One layer off and again 0.3 s later, until the tank is gone.
    void DestroyEmptyFishTank();
    void RefreshFish();
    /// Plays "struggle" again after 4.5 to 6.5 s, and so on.
    void PlayStruggleAnim();

    /// The fish tanks on the board (active, on a cell).
    static std::vector<ObsFishTank*> TanksOnBoard();

    void Deserialize(const engine::SerializedObject& fields) override;
    void OnCloned(const engine::CloneMap& map) override;

protected:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    /// Holds the tank's cell busy until the fish's jump is settled.
    void HoldJumpCell();
    /// `lookAgain`: then the level flow checks the board again (it may have settled meanwhile).
    void FreeJumpCell(bool lookAgain = true);
    void PlayStruggle();
    /// One layer of the break after the fish target was met, and the next one 0.3 s later.
    void BreakStep();

    // The cell held from the hit to the end of the fish's jump, so the level end waits for it.
    engine::Ref<Square> jumpCell_;
    // The next step of the break after the fish target was met; one chain a tank.
    vp_Timer::Handle breakHandle_;
};

}  // namespace game
