/*
 * Applies the press look on pointer down and puts the resting look back on pointer up, for an
 * image and a raw image alike. Awake records the resting picture and color, while the resting
 * scale is taken at the first press that needs it. Both handlers do nothing while the component or
 * its button is off.
 */
#include "ui/LButtonEffect.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "ui/LButton.h"

namespace game {

void LButtonEffect::Awake() {
    // Targets assigned beforehand are kept; the lookup on this object fills just the missing ones.
    if (!targetImg) targetImg = GetComponent<engine::Image>();
    if (!targetRawImg) targetRawImg = GetComponent<engine::RawImage>();
    if (const engine::Image* image = targetImg.Get()) {
        spriteDefault = image->sprite;
        colorDefault = image->color;
    }
    if (const engine::RawImage* raw = targetRawImg.Get()) {
        textureDefault = raw->texture;
        colorDefault = raw->color;
    }
    button = GetComponent<LButton>();
}

bool LButtonEffect::Active() const {
    if (!isActiveAndEnabled()) return false;
    const LButton* owner = button.Get();
    return !owner || owner->enabled();
}

engine::Sprite* LButtonEffect::PressedSprite() {
    const engine::Texture2D* tex = changeTexture.Get();
    if (!tex) return nullptr;
    // Rebuilt just when changeTexture points to another texture; the rectangle covers it whole, so
    // 64 by 32 pixels give {0, 0, 64, 32}.
    if (!pressedSprite_ || pressedSpriteTexture_.Get() != tex) {
        pressedSprite_ = std::make_shared<engine::Sprite>(
            tex->name, engine::Rect{0.0f, 0.0f, static_cast<float>(tex->width()), static_cast<float>(tex->height())});
        pressedSpriteTexture_ = tex;
    }
    return pressedSprite_.get();
}

void LButtonEffect::OnPointerDown(engine::PointerEventData&) {
    if (!Active()) return;
    engine::Graphic* targets[] = {targetImg.Get(), targetRawImg.Get()};
    for (engine::Graphic* target : targets) {
        if (!target) continue;
        if (scale) {
            engine::Transform* t = target->transform();
            // Recorded once and reused, so presses don't compound: with the default pressScale a
            // resting scale of 1 goes to 0.98 each time, not to 0.9604 on a second press without a
            // release.
            if (defaultScale == glm::vec3(0.0f)) defaultScale = t->localScale();
            t->SetLocalScale(defaultScale * pressScale);
        }
        if (texture) {
            // An Image shows a sprite and a RawImage a texture, so the casts pick the form of
            // changeTexture to assign.
            if (auto* image = dynamic_cast<engine::Image*>(target)) image->sprite = PressedSprite();
            if (auto* raw = dynamic_cast<engine::RawImage*>(target)) raw->texture = changeTexture;
        }
        if (color) target->color = changeColor;
    }
}

void LButtonEffect::OnPointerUp(engine::PointerEventData&) {
    if (!Active()) return;
    engine::Graphic* targets[] = {targetImg.Get(), targetRawImg.Get()};
    for (engine::Graphic* target : targets) {
        if (!target) continue;
        // A resting scale never recorded (the feedback was paused during the
        // press) leaves the scale alone rather than shrinking it to nothing.
        if (scale && defaultScale != glm::vec3(0.0f)) target->transform()->SetLocalScale(defaultScale);
        if (texture) {
            if (auto* image = dynamic_cast<engine::Image*>(target)) image->sprite = spriteDefault;
            if (auto* raw = dynamic_cast<engine::RawImage*>(target)) raw->texture = textureDefault;
        }
        if (color) target->color = colorDefault;
    }
}

}  // namespace game
