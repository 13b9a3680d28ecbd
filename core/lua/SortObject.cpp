/*
 * Records a panel drawable's sorting order when it is collected, changes it on request and puts it
 * back. An entry made here holds either a canvas or a renderer, and the setters try the canvas
 * first. A canvas with a camera of its own is ordered against the others by camera depth as well,
 * which takes a search of the scene's canvases.
 */
#include "core/lua/SortObject.h"

#include <optional>

#include "core/lua/LuaBehaviour.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/World.h"

namespace game {
namespace {

constexpr const char* kUICameraTag = "UICamera";

// The greatest camera depth among the 3D canvases other than `self`, or
// nothing when it is the only one.
std::optional<float> GreatestOtherDepth(const engine::Canvas* self) {
    std::optional<float> greatest;
    for (const engine::Canvas* other : engine::FindObjectsOfType<engine::Canvas>()) {
        // Passing Is3DCanvas also proves that worldCamera is there, so the next line can read its
        // depth unchecked.
        if (other == self || !SortObject::Is3DCanvas(other)) continue;
        const float depth = other->worldCamera->depth;
        if (!greatest || depth > *greatest) greatest = depth;
    }
    return greatest;
}

}  // namespace

SortObject SortObject::ForCanvas(engine::Canvas* canvas, LuaBehaviour* owner) {
    SortObject entry;
    entry.canvas = canvas;
    entry.luaBehaviour = owner;
    if (canvas) {
        entry.originSort = canvas->sortingOrder;
        // Other canvases leave originDepth at 0.
        if (Is3DCanvas(canvas)) entry.originDepth = canvas->worldCamera->depth;
    }
    return entry;
}

SortObject SortObject::ForRenderer(engine::Renderer* renderer, LuaBehaviour* owner) {
    SortObject entry;
    entry.particle = renderer;
    entry.luaBehaviour = owner;
    if (renderer) entry.originSort = renderer->sortingOrder;
    return entry;
}

bool SortObject::Is3DCanvas(const engine::Canvas* canvas) {
    if (!canvas || canvas->overrideSorting || canvas->renderMode != engine::RenderMode::ScreenSpaceCamera) return false;
    const engine::Camera* camera = canvas->worldCamera.Get();
    return camera && !camera->CompareTag(kUICameraTag);
}

void SortObject::SetOrder(int order) {
    // A canvas that was destroyed reads as null here, and as its entry has no renderer either, the
    // call then does nothing.
    if (engine::Canvas* c = canvas.Get()) {
        c->sortingOrder = order;
        if (!Is3DCanvas(c)) return;
        // A lone 3D panel keeps its camera's depth and its own position.
        const std::optional<float> greatest = GreatestOtherDepth(c);
        if (!greatest) return;
        // With other 3D cameras at depths 3 and 7, this camera gets 8 and the owner moves to (57,
        // 0, 0).
        c->worldCamera->depth = *greatest + 1.0f;
        if (LuaBehaviour* owner = luaBehaviour.Get()) owner->transform()->SetPosition({*greatest + 50.0f, 0.0f, 0.0f});
        return;
    }
    if (engine::Renderer* r = particle.Get()) r->sortingOrder = order;
}

// The sorting order and camera depth come back; the position SetOrder gave the owner stays.
void SortObject::RestoreOrder() {
    if (engine::Canvas* c = canvas.Get()) {
        c->sortingOrder = originSort;
        if (Is3DCanvas(c)) c->worldCamera->depth = originDepth;
        return;
    }
    if (engine::Renderer* r = particle.Get()) r->sortingOrder = originSort;
}

}  // namespace game
