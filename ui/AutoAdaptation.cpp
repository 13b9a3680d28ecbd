/*
 * Copies the screen's width and height into the element's sizeDelta once, in Awake; later screen
 * changes are not followed.
 */
#include "ui/AutoAdaptation.h"

#include "engine/Application.h"
#include "engine/RectTransform.h"

namespace game {

void AutoAdaptation::Awake() {
    engine::RectTransform::Of(gameObject())->sizeDelta = {static_cast<float>(engine::Screen::width),
                                                          static_cast<float>(engine::Screen::height)};
}

}  // namespace game
