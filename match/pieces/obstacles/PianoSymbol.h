#pragma once

#include <glm/glm.hpp>

#include "engine/MonoBehaviour.h"
#include "engine/Object.h"

namespace engine {
class Animator;
class SpriteRenderer;
}  // namespace engine

namespace game {

/// The note over a hit piano (pool "yinfu_tiao", scene type "Match.PianoSymbol").
class PianoSymbol : public engine::MonoBehaviour {
public:
    static void Register();

    PianoSymbol() = default;
    PianoSymbol(const PianoSymbol&) = default;

    engine::Ref<engine::SpriteRenderer> srSymbol;
    engine::Ref<engine::SpriteRenderer> srSymbolShadow;
    engine::Ref<engine::Animator> anim;
    /// The note picture 1-4 last shown.
    int index = 1;

    /// Shows a random note at `pos`; returns the piano animator's index for it (index mod 3 + 1).
    int PlayEffect(glm::vec3 pos);
    /// Back to the pool, and the note's firework "yinfu_yanhua_0{index}".
    void OnAnimComplete();

    void Deserialize(const engine::SerializedObject& fields) override;
    /// Points its references at the copy's own objects.
    void OnCloned(const engine::CloneMap& map) override;

protected:
    void Awake() override;
};

}  // namespace game
