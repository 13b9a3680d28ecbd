#pragma once

#include "match/pieces/anims/BaseCollectAnim.h"

namespace game {

/// The jeans layer's collect animation (pool "Frozen_shouji", scene type
/// "Match.JeansBCA"): layers 4 and 5 also drop an accessory; it goes back
/// to its pool by its own timer, after the longer of its two animations.
class JeansBCA : public BaseCollectAnim {
public:
    static void Register();

    JeansBCA() = default;
    JeansBCA(const JeansBCA&) = default;

    engine::Ref<engine::Animator> jumpAnim;
    engine::Ref<engine::Animator> dropAnim;
    /// The layer number this animation collects.
    int curIndex = 0;

    void PlayCollectAnim(Obstacle* obs, glm::vec3 pos, int layer) override;
    /// The count lowered and the target counted, as destroyed only for layer 1.
    void OnAnimComplete() override;

    void Deserialize(const engine::SerializedObject& fields) override;
    /// Points its references at the copy's own objects.
    void OnCloned(const engine::CloneMap& map) override;
};

/// The shoe cabinet's collect animation (pool "xiezi_shouji", scene type
/// "Match.ShoesBCA"): the base, its depth moved by the part number.
class ShoesBCA : public BaseCollectAnim {
public:
    static void Register();

    ShoesBCA() = default;
    ShoesBCA(const ShoesBCA&) = default;

    void PlayCollectAnim(Obstacle* obs, glm::vec3 pos, int index) override;
};

}  // namespace game
