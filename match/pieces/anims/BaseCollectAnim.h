#pragma once

#include <glm/glm.hpp>

#include "engine/MonoBehaviour.h"
#include "engine/Object.h"

namespace engine {
class Animator;
class Transform;
}  // namespace engine

namespace game {

class Obstacle;

/// A pooled animation showing one part of an obstacle being collected
/// (scene type "Match.BaseCollectAnim"). Its template's animation runs from
/// activation; the events "OnPlayParticle" and "OnAnimComplete" call back.
/// The end always runs once before the object goes back to its pool, so the
/// obstacle's animation count comes back down whatever the order of the two.
class BaseCollectAnim : public engine::MonoBehaviour {
public:
    static void Register();

    BaseCollectAnim() = default;
    BaseCollectAnim(const BaseCollectAnim&) = default;

    /// The collected part inside the animation.
    engine::Ref<engine::Transform> icon;
    engine::Ref<Obstacle> obstacle;

    /// Places the animation at `pos` for `obs`; `index` is the kind's part number.
    virtual void PlayCollectAnim(Obstacle* obs, glm::vec3 pos, int index);
    /// The end: the icon's place kept, the obstacle's count lowered, the target counted, back to the pool.
    virtual void OnAnimComplete();
    /// The particle "shouji_kuzi_lizi" over the icon.
    virtual void OnPlayParticle();

    void Deserialize(const engine::SerializedObject& fields) override;
    /// Points its references at the copy's own objects.
    void OnCloned(const engine::CloneMap& map) override;

protected:
    void Awake() override;
    /// Taken out of play with its end still pending: the end runs first.
    void OnDisable() override;

    /// Runs the end once per play; false when it already ran.
    bool TakeEnd();
    /// The end (once), then the object back to its pool.
    void ReturnToPool();

private:
    bool pending_ = false;
    bool returning_ = false;
};

}  // namespace game
