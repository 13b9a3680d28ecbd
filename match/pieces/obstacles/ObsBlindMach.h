#pragma once

#include <vector>

#include "core/events/MessageCenter.h"
#include "engine/Coroutine.h"
#include "engine/Object.h"
#include "match/pieces/obstacles/MultiGridObstacle.h"

namespace engine {
class Animator;
class GameObject;
class SpriteRenderer;
class Transform;
}  // namespace engine

namespace game {

/// The blind-box machine (element 2281, scene type "Match.ObsBlindMach"): a
/// 2 × 2 obstacle holding seven blind boxes. Every second completed shake
/// lowers its counter and throws a box onto a plain piece; the first hit at
/// 4 breaks it, counts it once and leaves a blind box on each of its cells.
class ObsBlindMach : public MultiGridObstacle {
public:
    static void Register();

    ObsBlindMach();
    ObsBlindMach(const ObsBlindMach&) = default;

    static constexpr int kFullCount = 7;
    /// The counter at which the next hit breaks the machine.
    static constexpr int kBreakCount = 4;

    engine::Ref<engine::Transform> ballRoot;
    engine::Ref<engine::Transform> lightRoot;
    engine::Ref<engine::SpriteRenderer> num;
    engine::Ref<engine::Transform> outPoint;
    engine::Animator* ani = nullptr;
    /// Completed shakes since the last throw (0 or 1).
    int attackNum = 0;
    std::vector<engine::SpriteRenderer*> mLights;
    static constexpr int targetId = 1301;
    /// The covered cells other than its own (right, below, below right).
    std::vector<Square*> mPlace;

    using MultiGridObstacle::InitData;
    void InitData() override;
    void SideImpact(int elemId) override;
    void DestroyBlock(int instanceId) override;
    bool CanBeFlyTarget(int id) override;
    bool CanBeFlyTarget(Square* sq, int instaceId) override;
    using MultiGridObstacle::CanBeFlyTarget;
    /// Shows balls 0 to layerCount − 1.
    void RefreshLayer() override;
    void DestroyBehaviour() override;

    /// Shows the counter (4 to 7; others show the nearest).
    void RefrishNum(int value);
    /// Even lights on in the open pattern, odd ones in the closed one.
    void RefrishhLight(bool open);
    void DestroyLayer();
    engine::Routine StartPlayAni();
    void BornBlindBox();
    /// Throws one box onto a random plain piece.
    void BlindBoxAni();
    /// "BlindMachShake": nothing.
    void AniCallBack(BaseMsg& msg);

    void Deserialize(const engine::SerializedObject& fields) override;
    void OnCloned(const engine::CloneMap& map) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    MsgListener shake_;
    bool broken_ = false;
};

}  // namespace game
