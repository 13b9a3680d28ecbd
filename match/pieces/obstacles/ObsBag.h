#pragma once

#include <map>
#include <vector>

#include "engine/Object.h"
#include "match/pieces/obstacles/Obstacle.h"

namespace engine {
class GameObject;
class ParticleSystem;
class Transform;
}  // namespace engine

namespace game {

class Square;

/// The bag (element 2091, scene type "Match.ObsBag"): never taken off by
/// hits. Each hit winds it up a step; at the third its "spurt" animation
/// releases pieces of the level's supply (GenTargetItems), which fly to
/// random cells and turn them into colour 6. Once the supply is used up every
/// bag closes for the rest of the level.
class ObsBag : public Obstacle {
public:
    static void Register();

    ObsBag();
    ObsBag(const ObsBag&) = default;

    /// A template setting; not read.
    int targetId = 0;
    engine::Ref<engine::GameObject> effect1;
    engine::Ref<engine::GameObject> effect2;
    engine::Ref<engine::GameObject> effectClose;
    /// Where the released pieces start.
    engine::Ref<engine::Transform> outPoint;
    /// −1 closed, 0 idle, 1 and 2 wound up, 3 spurting.
    int bagState = 0;

    int BagState() const { return bagState; }
    /// Stores the state; 1 and 2 play "attack", 3 plays "spurt".
    void SetBagState(int value);

    using Obstacle::InitData;
    void InitData() override;
    void SideImpact(int elemId) override;
    void DestroyBlock(int instanceId) override;
    bool CanBeHammerTarget() const override;
    bool CanBeFlyTarget(int id) override;
    using Obstacle::CanBeFlyTarget;

    /// One wind-up step (nothing when closed or spurting).
    void DestroyLayer();
    /// The release, called by the "spurt" animation.
    void GenTargetItems();
    /// The pieces this bag is already certain to release.
    int LaterGenCount() const;
    void CloseBag();

    void ShowEffect();
    void HideEffect();
    void ShowCloseEffect();
    void HideCloseEffect();

    /// The cells a release may pick, each once, in board order.
    static std::vector<Square*> ReleaseCandidates();

    void Deserialize(const engine::SerializedObject& fields) override;
    void OnCloned(const engine::CloneMap& map) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    bool AcceptsFlyBomb(int id) const;
    /// Every bag object there is: the pooled ones (inactive included) and this one.
    std::vector<ObsBag*> AllBags() const;
    void PlayEffect(const engine::GameObject* root);
    void StopEffect(const engine::GameObject* root);

    // Keyed by the effect root; the systems found under it at creation.
    std::map<const engine::GameObject*, std::vector<engine::Ref<engine::ParticleSystem>>> effectSystems_;
};

}  // namespace game
