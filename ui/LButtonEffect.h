#pragma once

#include <memory>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/Image.h"
#include "engine/MonoBehaviour.h"
#include "engine/Object.h"
#include "engine/PointerEventData.h"
#include "engine/RawImage.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"

namespace game {

class LButton;

/// The press feedback of a button on its image and raw image: shrink,
/// tint or picture swap while pressed, restored on release.
class LButtonEffect : public engine::MonoBehaviour,
                      public engine::IPointerDownHandler,
                      public engine::IPointerUpHandler {
public:
    LButtonEffect() = default;
    LButtonEffect(const LButtonEffect&) = default;

    engine::Ref<engine::Image> targetImg;
    engine::Ref<engine::RawImage> targetRawImg;
    bool scale = true;
    float pressScale = 0.98f;
    bool color = false;
    glm::vec4 changeColor{0.97f, 0.97f, 0.97f, 1.0f};
    bool texture = false;
    engine::Ref<engine::Texture2D> changeTexture;
    glm::vec4 colorDefault{1.0f};
    engine::Ref<engine::Sprite> spriteDefault;
    engine::Ref<engine::Texture2D> textureDefault;
    /// The resting scale; (0, 0, 0) until recorded.
    glm::vec3 defaultScale{0.0f};
    engine::Ref<LButton> button;

    void SetDefaultScale(const glm::vec3& value) { defaultScale = value; }

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;

protected:
    void Awake() override;

private:
    /// On, and the button (when there is one) on too.
    bool Active() const;
    engine::Sprite* PressedSprite();

    /// The sprite made over `changeTexture` for the image, kept while it is the same texture.
    std::shared_ptr<engine::Sprite> pressedSprite_;
    engine::Ref<engine::Texture2D> pressedSpriteTexture_;
};

}  // namespace game
