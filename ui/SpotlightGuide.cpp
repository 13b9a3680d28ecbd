/*
 * Measures a target in canvas units and aims a hole of the image's material at it. Awake caches
 * the image that SetShowTarget and Aim work through, so it must run first. Aim fills the corner
 * array, sets the centre, returns the closing radius and leaves the opening radius in current.
 */
#include "ui/SpotlightGuide.h"

#include <algorithm>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/RectTransformUtility.h"
#include "ui/EventPermeate.h"

namespace game {

void SpotlightGuide::Awake() {
    // The image has to be fetched before the next call, which reaches it through mImage.
    mImage = GetComponent<engine::Image>();
    SetShowTarget(false);
}

void SpotlightGuide::SetShowTarget(bool show) {
    if (engine::Image* image = mImage.Get()) image->SetEnabled(show);
}

glm::vec2 SpotlightGuide::WordToCanvasPos(const engine::Canvas* canvas, const glm::vec3& point) {
    if (!canvas) return glm::vec2(point);
    const auto* rect = canvas->GetComponent<engine::RectTransform>();
    const auto* camera = canvas->GetComponent<engine::Camera>();
    glm::vec2 local(point);
    // When the conversion fails, the point's own x and y are returned unconverted.
    if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, glm::vec2(point), camera, local)) {
        return glm::vec2(point);
    }
    return local;
}

bool SpotlightGuide::Aim(const engine::Component* target, const engine::Canvas* canvas, const std::string& centerName,
                         bool second, float& halfDiagonal) {
    if (!target || !canvas) return false;
    const auto* targetImage = target->GetComponent<engine::Image>();
    const engine::RectTransform* targetRect =
        targetImage ? targetImage->rectTransform() : target->GetComponent<engine::RectTransform>();
    engine::Image* image = mImage.Get();
    if (!targetRect || !image || !image->material) return false;
    if (auto* permeate = GetComponent<EventPermeate>())
        (second ? permeate->target1 : permeate->target) = target->gameObject();

    // Each hole keeps its own corner array, so aiming the second leaves the first's corners
    // intact.
    glm::vec3* world = second ? corners2 : corners;
    targetRect->GetWorldCorners(world);
    // Corners 0 and 2 serve as opposite ends: a target of 300 by 400 canvas units gives 250.
    halfDiagonal = glm::distance(WordToCanvasPos(canvas, world[0]), WordToCanvasPos(canvas, world[2])) / 2.0f;
    const glm::vec3 middle(world[0].x + (world[2].x - world[0].x) / 2.0f, world[0].y + (world[2].y - world[0].y) / 2.0f,
                           0.0f);
    const glm::vec2 center = WordToCanvasPos(canvas, middle);
    material = image->material;
    material->SetVector(centerName, {center.x, center.y, 0.0f, 0.0f});

    glm::vec3 screen[4];
    if (const auto* canvasRect = canvas->GetComponent<engine::RectTransform>()) {
        canvasRect->GetWorldCorners(screen);
        for (const glm::vec3& corner : screen) {
            // The hole opens wide enough to reach the farthest corner. The value is only ever
            // raised here, so a second call keeps the larger of the two distances.
            current = std::max(current, glm::distance(WordToCanvasPos(canvas, corner), center));
        }
    }
    return true;
}

}  // namespace game
