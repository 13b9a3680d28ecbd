#pragma once

#include <array>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/Gradient.h"
#include "engine/MonoBehaviour.h"
#include "engine/Object.h"

namespace engine {
class TrailRenderer;
}

namespace game {

class Item;
class Square;

/// A rainbow's ray (scene type "Match.RainbowRay", pool "caiqiu_shexian"):
/// flies from the rainbow to a piece, waits, fades out and returns to its
/// pool; it flies back when its piece is destroyed before the fade ends.
class RainbowRay : public engine::MonoBehaviour {
public:
    static void Register();

    RainbowRay() = default;
    RainbowRay(const RainbowRay&) = default;

    /// The trails of the ray's children, and each one's gradient as made.
    std::vector<engine::TrailRenderer*> trails;
    std::vector<engine::Gradient> gradients;
    /// Hue and saturation by colour index (element id − 1001).
    static constexpr std::array<int, 6> Hues{0, -92, 66, -125, 135, 180};
    static constexpr std::array<int, 6> Saturations{10, 10, 10, -10, -10, 10};
    engine::Ref<Item> selectItem;
    glm::vec3 startPos{0.0f};
    bool turning = false;
    bool startFade = false;
    float startTime = 0.0f;
    engine::Gradient gradient;

    /// Starts the ray from `startPos` to `targetSquare`; `colorIndex` −1 gives a changing colour.
    void SetTarget(glm::vec3 startPos, Square* targetSquare, int colorIndex);
    void SetAutoColor();
    /// A fixed colour; an index outside 0..5 is logged and changes nothing.
    void SetColor(int index);
    /// Writes `value` as every trail's alpha; at 0 or below the ray goes back to its pool.
    void SetAlpha(float value);
    /// Counts the starts of this pooled ray, so a sender can tell its shot from a later one.
    int Shot() const { return shot_; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    int shot_ = 0;
};

}  // namespace game
