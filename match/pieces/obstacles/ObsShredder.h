#pragma once

#include <array>
#include <vector>

#include <glm/glm.hpp>

#include "core/timers/vp_Timer.h"
#include "engine/Coroutine.h"
#include "engine/Object.h"
#include "match/pieces/obstacles/MultiGridObstacle.h"

namespace engine {
class GameObject;
class SpriteMask;
class SpriteRenderer;
}  // namespace engine

namespace game {

class BaseParticle;

/// The shredder (element 2211, scene type "Match.ObsShredder"): a machine on
/// its anchor cell and a strip of `layerNum` paper sheets on the cells
/// upstream of it. Each hit or side hit on any of its cells feeds one sheet:
/// the strip slides a cell towards the machine and frees its far cell. After
/// the last sheet the machine breaks, frees its own cell and counts once.
class ObsShredder : public MultiGridObstacle {
public:
    static void Register();

    ObsShredder();
    ObsShredder(const ObsShredder&) = default;

    engine::Ref<engine::SpriteRenderer> shredderHead;
    engine::Ref<engine::GameObject> paperRoot;
    std::array<engine::Ref<engine::SpriteMask>, 4> smMasks;
    std::array<engine::Ref<engine::GameObject>, 4> tranEffects;
    engine::Ref<BaseParticle> paperEffect;
    engine::Ref<engine::SpriteMask> curMask;
    engine::Ref<engine::GameObject> effectRoot;
    /// Unit direction in which the paper moves.
    glm::vec3 moveDire{0.0f};
    int maxCount = 0;
    bool paperMoving = false;
    /// Local units a second (one cell is 1.09 of them).
    float moveSpeed = 2.0f;
    vp_Timer::Handle stopPsHandle;
    /// Sheets waiting to be freed, oldest first.
    std::vector<ObsPlaceholder*> clearList;

    using MultiGridObstacle::InitData;
    void InitData() override;
    void SideImpact(int elemId) override;
    void DestroyBlock(int instanceId) override;
    bool CanBeFlyTarget(int id) override;
    bool CanBeFlyTarget(Square* sq, int instaceId) override;
    using MultiGridObstacle::CanBeFlyTarget;
    void RefreshLayer() override {}
    void DestroyBehaviour() override;

    /// Lays out the sheets for `maxCount`.
    void SetLayerCount();
    /// A new sheet copied from the first, one cell further along the strip.
    void CreatePaperChild();
    /// Queues one sheet (nothing when none is left).
    void DestroyLayer();
    engine::Routine IMovePaper();
    engine::Routine IStopParticle(float delay);
    void StopParticle();

    void Deserialize(const engine::SerializedObject& fields) override;
    void OnCloned(const engine::CloneMap& map) override;

protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    int direction_ = 0;
};

}  // namespace game
