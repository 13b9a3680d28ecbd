#pragma once

#include <array>
#include <map>

#include "engine/Coroutine.h"
#include "engine/MonoBehaviour.h"
#include "engine/Object.h"
#include "match/pieces/collectibles/DropItem.h"

namespace engine {
class Animator;
class GameObject;
}  // namespace engine

namespace game {

class Square;

/// The cushion (elements 1271 to 1273, scene type "Match.ItemCushion"): a
/// flower stage a hit; at the third it bursts into a 3 × 3 flower cloud that
/// lays cotton on the cells around it. 1273 needs three hits, 1271 one.
class ItemCushion : public DropItem {
public:
    static void Register();

    ItemCushion() = default;
    ItemCushion(const ItemCushion&) = default;

    static constexpr int kBurstStage = 3;

    engine::Ref<engine::Animator> stageAnim;
    int flowerStage = 0;

    int FlowerStage() const { return flowerStage; }
    /// Stores the stage; below 3 the main animator's "state" shows it, at 3 the burst starts.
    void SetFlowerStage(int value);

    void InitData(int elemId) override;
    using DropItem::InitData;
    void SideImpact(int elemId) override;
    void DestroyCor(bool isBombArea, bool attacked) override;
    bool DoClick() override;
    void PlayStopAnim() override;
    /// The flower burst over the 3 × 3 block around `center`.
    void ChangeFloor(Square* center);

    void Deserialize(const engine::SerializedObject& fields) override;
    void OnCloned(const engine::CloneMap& map) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Routine IBurst();
    /// Pauses the main animator while the stage animator plays, for 0.5 s.
    void PauseMainAnim();
};

/// The flower cloud of a bursting cushion (pool "hua_sankai_big", scene type
/// "Match.FlowerExplosion"): shows the flowers of the block's cells and, at
/// its animation event, lays cotton on them.
class FlowerExplosion : public engine::MonoBehaviour {
public:
    static void Register();

    FlowerExplosion() = default;
    FlowerExplosion(const FlowerExplosion&) = default;

    /// One per cell of the block, row by row from the upper left; 5 is the centre.
    std::array<engine::Ref<engine::GameObject>, 9> flowers;
    /// Block number (1 to 9) → the cell that gets cotton.
    std::map<int, engine::Ref<Square>> addSquares;

    void PlayAnimtion(const std::map<int, Square*>& addSqaures);
    /// Cotton on every kept cell that has none.
    void OnFlowerShow();
    void OnAnimComplete();

    void Deserialize(const engine::SerializedObject& fields) override;
    void OnCloned(const engine::CloneMap& map) override;

protected:
    void Awake() override;
};

}  // namespace game
