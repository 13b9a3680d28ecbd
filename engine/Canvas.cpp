#include "engine/Canvas.h"

#include "engine/CloneMap.h"
#include "engine/GameObject.h"
#include "engine/SerializedObject.h"

namespace engine {

bool Canvas::isRootCanvas() const {
    const Transform* t = transform();
    for (t = t ? t->parent() : nullptr; t; t = t->parent())
        if (t->gameObject()->GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() const {
    const Canvas* top = this;
    for (const Transform* t = transform(); t; t = t->parent())
        if (Canvas* c = t->gameObject()->GetComponent<Canvas>()) top = c;
    return const_cast<Canvas*>(top);
}

void Canvas::Deserialize(const SerializedObject& fields) {
    fields.Read("renderMode", renderMode);
    fields.Read("planeDistance", planeDistance);
    fields.Read("overrideSorting", overrideSorting);
    fields.Read("sortingOrder", sortingOrder);
    fields.Read("sortingLayerName", sortingLayerName);
    fields.Read("scaleFactor", scaleFactor);
    if (fields.Has("worldCamera")) worldCamera = fields.ReadComponent<Camera>("worldCamera");
}

void Canvas::OnCloned(const CloneMap& map) {
    worldCamera = map.Remap(worldCamera);
}

void CanvasScaler::Deserialize(const SerializedObject& fields) {
    fields.Read("uiScaleMode", uiScaleMode);
    fields.Read("referenceResolution", referenceResolution);
    fields.Read("screenMatchMode", screenMatchMode);
    fields.Read("matchWidthOrHeight", matchWidthOrHeight);
}

}  // namespace engine
