/*
 * Keeps a list of canvases that have woken, answers which canvas is outermost in a hierarchy, and
 * loads canvas and scaler settings. Awake adds a canvas to the list and the destructor takes it
 * off, while allCanvases() filters by the current state of each.
 */
#include "engine/Canvas.h"

#include <algorithm>

#include "engine/CloneMap.h"
#include "engine/GameObject.h"
#include "engine/SerializedObject.h"

namespace engine {

namespace {

// Every canvas that woke and is still alive. Never freed: canvases of static
// worlds may go after other statics at exit.
std::vector<Canvas*>& LiveCanvases() {
    static auto* live = new std::vector<Canvas*>;
    return *live;
}

}  // namespace

void Canvas::Awake() {
    LiveCanvases().push_back(this);
}

Canvas::~Canvas() {
    std::vector<Canvas*>& live = LiveCanvases();
    // A canvas that never woke is not on the list, and the erase then removes nothing.
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

std::vector<Canvas*> Canvas::allCanvases() {
    std::vector<Canvas*> out;
    for (Canvas* c : LiveCanvases()) {
        const GameObject* object = c->gameObject();
        if (object && !object->IsTemplate() && !object->IsDestroying() && object->activeInHierarchy() && c->enabled())
            out.push_back(c);
    }
    return out;
}

bool Canvas::isRootCanvas() const {
    const Transform* t = transform();
    // The walk starts at the parent so that this canvas does not count itself. Disabled canvases
    // above count too.
    for (t = t ? t->parent() : nullptr; t; t = t->parent())
        if (t->gameObject()->GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() const {
    const Canvas* top = this;
    // Does not stop at the first canvas found: each one higher up replaces the last, leaving the
    // outermost.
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
    // A camera inside the copied hierarchy becomes its clone; one outside it stays shared with the
    // original.
    worldCamera = map.Remap(worldCamera);
}

void CanvasScaler::Deserialize(const SerializedObject& fields) {
    fields.Read("uiScaleMode", uiScaleMode);
    fields.Read("referenceResolution", referenceResolution);
    fields.Read("screenMatchMode", screenMatchMode);
    fields.Read("matchWidthOrHeight", matchWidthOrHeight);
}

}  // namespace engine
