#pragma once

#include <glm/vec2.hpp>

#include "engine/MonoBehaviour.h"
#include "engine/Object.h"

namespace engine {
class ContentSizeFitter;
class RectTransform;
}  // namespace engine

namespace game {

/// Answers the layout size its content size fitter would give, for scripts
/// that size things by it. Scene type name "FitterSize".
class FitterSize : public engine::MonoBehaviour {
public:
    FitterSize() = default;
    FitterSize(const FitterSize&) = default;

    static void Register();

    engine::Ref<engine::RectTransform> rect;
    engine::Ref<engine::ContentSizeFitter> fitter;

    /// Rebuilds the layout at once, then per axis the minimum size where the
    /// fitter fits to it, else the preferred size; (0, 0) without a rect.
    glm::vec2 GetContentSizeFitterPreferredSize() const;

    void Awake() override;
};

}  // namespace game
