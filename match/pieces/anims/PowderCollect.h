#pragma once

#include "engine/MonoBehaviour.h"
#include "engine/Object.h"

namespace engine {
class Animator;
}  // namespace engine

namespace game {

class Item;

/// The powder of the bathtub collecting a lipstick (on a child of the pooled
/// "fenpu", scene type "Match.PowderCollect").
class PowderCollect : public engine::MonoBehaviour {
public:
    static void Register();

    PowderCollect() = default;
    PowderCollect(const PowderCollect&) = default;

    engine::Ref<engine::Animator> anim;
    engine::Ref<Item> bindElem;

    /// Moves the pooled object to `elem` and plays "collect".
    void PlayAnim(Item* elem);
    void PlayParticle();
    /// The piece counts for the targets here.
    void OnPowderDown();
    /// Back to the pool; the piece may be pooled again.
    void OnAnimComplete();

    /// Points its references at the copy's own objects.
    void OnCloned(const engine::CloneMap& map) override;

protected:
    void Awake() override;
    /// Taken out of play before its events: the piece still counts and is released.
    void OnDisable() override;

private:
    bool counted_ = false;
};

}  // namespace game
