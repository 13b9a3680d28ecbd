#pragma once

#include "engine/MonoBehaviour.h"
#include "engine/Object.h"

namespace engine {
class SpriteRenderer;
}  // namespace engine

namespace game {

class Square;

/// The cheer text after a big match (pool "CheerEffect", scene type
/// "Match.CheerEffect"); its animation's end event puts it back.
class CheerEffect : public engine::MonoBehaviour {
public:
    static void Register();

    CheerEffect() = default;
    CheerEffect(const CheerEffect&) = default;

    engine::Ref<engine::SpriteRenderer> srCheer;

    /// Shows "cheer_{spriteIndex}" one unit above `square` (below it on the top row).
    void PlayEffect(Square* square, int spriteIndex);
    void OnAnimComplete();

    void Deserialize(const engine::SerializedObject& fields) override;
    /// Points its references at the copy's own objects.
    void OnCloned(const engine::CloneMap& map) override;

protected:
    void Awake() override;
};

}  // namespace game
