/*
 * Scales a picture to its canvas while keeping the picture's aspect ratio. Start looks up both
 * rects once and fits; after that Update compares the screen size with the one stored by the last
 * fit, so a refit is triggered by the screen and not by the canvas.
 */
#include "ui/BackgroundTextureAdaptive.h"

#include <cmath>

#include "engine/Application.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/SerializedObject.h"

namespace game {

void BackgroundTextureAdaptive::Deserialize(const engine::SerializedObject& fields) {
    fields.Read("TextureSize", TextureSize);
}

void BackgroundTextureAdaptive::Start() {
    rectTransform = engine::RectTransform::Of(gameObject());
    if (auto* canvas = gameObject()->GetComponentInParent<engine::Canvas>())
        parentTran = engine::RectTransform::Of(canvas->gameObject());
    tex_size = TextureSize;
    Fit();
}

void BackgroundTextureAdaptive::Update() {
    if (engine::Screen::width != _width || engine::Screen::height != _height) Fit();
}

void BackgroundTextureAdaptive::Fit() {
    _width = engine::Screen::width;
    _height = engine::Screen::height;
    engine::RectTransform* own = rectTransform.Get();
    const engine::RectTransform* canvas = parentTran.Get();
    if (!own || !canvas) return;
    const glm::vec2 P = canvas->rect().size();
    // Both ratios below divide by these sizes, so a zero or negative one leaves the old size in
    // place.
    if (P.x <= 0.0f || P.y <= 0.0f || tex_size.x <= 0.0f || tex_size.y <= 0.0f) return;
    float width = 0.0f;
    float height = 0.0f;
    // A 2523x1080 picture on a 1920x1080 canvas is the wider one (2.34 against 1.78): it takes the
    // height 1080 and the width 2523. On 2700x1080 it takes the width 2700 and the height 1156.
    if (tex_size.x / tex_size.y > P.x / P.y) {
        height = std::ceil(P.y);
        width = std::ceil(height / tex_size.y * tex_size.x);
    } else {
        width = std::ceil(P.x);
        height = std::ceil(width / tex_size.x * tex_size.y);
    }
    own->sizeDelta = {width, height};
}

}  // namespace game
