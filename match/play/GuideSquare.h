#pragma once

#include <array>

#include "engine/MonoBehaviour.h"

namespace engine {
class SpriteRenderer;
}

namespace game {

class Square;

/// The outline of a cell lit by the tutorial: rounded outer corners and
/// inner-corner pieces where lit neighbours meet.
class GuideSquare : public engine::MonoBehaviour {
public:
    GuideSquare() = default;
    GuideSquare(const GuideSquare&) = default;

    /// Corners towards (col −1, row −1), (col +1, row −1), (col −1, row +1), (col +1, row +1).
    std::array<engine::Ref<engine::SpriteRenderer>, 4> baseParts;
    engine::Ref<engine::Transform> extrasRoot;
    engine::Ref<engine::GameObject> corner;

    /// Shapes the outline around `square` from its lit neighbours.
    void SetSquareSprite(Square* square);

    void Deserialize(const engine::SerializedObject& fields) override;
    void OnCloned(const engine::CloneMap& map) override;

protected:
    void OnDestroy() override;
};

}  // namespace game
