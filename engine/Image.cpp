/*
 * Resizes an image's element to its sprite's rect.
 */
#include "engine/Image.h"

#include "engine/GameObject.h"
#include "engine/RectTransform.h"

namespace engine {

void Image::SetNativeSize() {
    const Sprite* s = sprite.Get();
    RectTransform* rt = rectTransform();
    if (!s || !rt) return;
    // With the anchors joined, sizeDelta is the full size, not an addition to the anchored area.
    rt->anchorMax = rt->anchorMin;
    rt->sizeDelta = s->rect.size();
}

}  // namespace engine
