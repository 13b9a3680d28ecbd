#pragma once

#include "engine/Renderer.h"

namespace engine {

/// A sprite mask. With a custom range it acts on the sprites drawn above its
/// back layer and order and at or below its front layer and order; without
/// one, on every sprite. Headless: state only.
class SpriteMask : public Renderer {
public:
    SpriteMask() = default;
    SpriteMask(const SpriteMask&) = default;

    Ref<Sprite> sprite;
    bool isCustomRangeActive = false;
    std::string frontSortingLayerName = "Default";
    int frontSortingOrder = 0;
    std::string backSortingLayerName = "Default";
    int backSortingOrder = 0;

    /// Whether a sprite at `layerName`/`order` lies inside the mask's range.
    bool Covers(const std::string& layerName, int order) const;

    void Deserialize(const SerializedObject& fields) override;
};

}  // namespace engine
