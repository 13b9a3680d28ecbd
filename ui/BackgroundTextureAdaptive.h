#pragma once

#include <glm/vec2.hpp>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class RectTransform;
}

namespace game {

/// Sizes a background picture to cover its canvas, overflowing on one axis;
/// fitted again when the screen size changes.
class BackgroundTextureAdaptive : public engine::Behaviour {
public:
    BackgroundTextureAdaptive() = default;
    BackgroundTextureAdaptive(const BackgroundTextureAdaptive&) = default;

    glm::vec2 TextureSize{2523.0f, 1080.0f};
    int _width = 0;
    int _height = 0;
    glm::vec2 tex_size{0.0f};
    engine::Ref<engine::RectTransform> rectTransform;
    engine::Ref<engine::RectTransform> parentTran;

    void Deserialize(const engine::SerializedObject& fields) override;

protected:
    void Start() override;
    void Update() override;

private:
    void Fit();
};

}  // namespace game
