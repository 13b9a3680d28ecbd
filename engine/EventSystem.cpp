/*
 * Turns the mouse position and button 0 into UI events. Install hooks Process into the EarlyUpdate
 * phase; each run updates the pointer data, finds the front graphic under the pointer, sends hover
 * changes and then hands over to Press, Hold or Release as the button demands. These steps share
 * one PointerState, so the objects and position stored by Press decide what Hold and Release send
 * in later frames. Between frames objects are held as Ref handles and fetched again with Get
 * before use.
 */
#include "engine/EventSystem.h"

#include <algorithm>

#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/CanvasGroup.h"
#include "engine/ExecuteEvents.h"
#include "engine/Graphic.h"
#include "engine/Input.h"
#include "engine/Player.h"
#include "engine/RectTransform.h"
#include "engine/World.h"

namespace engine {
namespace {

// The gesture of the one pointer (mouse button 0).
struct PointerState {
    PointerEventData data;
    Ref<GameObject> hovered;
    Ref<GameObject> selected;
    /// The front hit of the last raycast, and whether one was made.
    Ref<GameObject> top;
    bool raycasted = false;
    // Guards the hooks, not the gesture, so Reset leaves it alone.
    bool installed = false;
    /// The hit the hover was last worked out for (enter and exit follow a
    /// change of hit, not every frame).
    Ref<GameObject> hoverTop;
};

PointerState& State() {
    static PointerState state;
    return state;
}

GameObject* ParentOf(const GameObject* go) {
    const Transform* parent = go->transform()->parent();
    return parent ? parent->gameObject() : nullptr;
}

// A canvas group between the graphic and its root that blocks no raycasts.
bool BlockedByGroup(const GameObject* go) {
    // The nearest group decides first, and blocksRaycasts is tested before ignoreParentGroups. A
    // group that blocks raycasts and ignores its parents therefore ends the walk with false, even
    // if a group above it lets raycasts through.
    for (const GameObject* at = go; at; at = ParentOf(at)) {
        if (const auto* group = at->GetComponent<CanvasGroup>()) {
            if (!group->blocksRaycasts) return true;
            if (group->ignoreParentGroups) return false;
        }
    }
    return false;
}

// Edges count as inside. Corners (10,20), (10,60), (110,60), (110,20) give the bounds (10,20) to
// (110,60), so the point (110,60) is a hit. Four equal corners match only that exact point.
bool Contains(const glm::vec2 corners[4], glm::vec2 p) {
    // The corners of an unrotated element: lower-left and upper-right bound it.
    const glm::vec2 lo = glm::min(glm::min(corners[0], corners[1]), glm::min(corners[2], corners[3]));
    const glm::vec2 hi = glm::max(glm::max(corners[0], corners[1]), glm::max(corners[2], corners[3]));
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y;
}

// The nearest canvas with overrideSorting wins, starting at the graphic's own object. Canvases
// without the flag are passed over, and the root's order is the fallback.
int SortingOrderOf(const GameObject* go, const Canvas& root) {
    for (const GameObject* at = go; at; at = ParentOf(at)) {
        if (const auto* canvas = at->GetComponent<Canvas>(); canvas && canvas->overrideSorting)
            return canvas->sortingOrder;
    }
    return root.sortingOrder;
}

void SetHover(PointerState& s, GameObject* top) {
    // A null top never returns here: the remembered hit may have become null as well while an
    // object is still hovered and needs its exit event.
    if (top && s.hoverTop.Get() == top) return;
    s.hoverTop = top;
    GameObject* enter = ExecuteEvents::GetEventHandler<IPointerEnterHandler>(top);
    // Looked up from the hovered object upwards, because the object that took the enter event need
    // not have an exit handler itself.
    GameObject* exit = ExecuteEvents::GetEventHandler<IPointerExitHandler>(s.hovered.Get());
    // Moving between two graphics under the same enter handler changes the hit but not the
    // handler, so neither event is sent.
    if (enter == s.hovered.Get()) return;
    if (exit) ExecuteEvents::PointerExit(exit, s.data);
    s.hovered = enter;
    if (enter) ExecuteEvents::PointerEnter(enter, s.data);
}

void Press(PointerState& s, GameObject* top) {
    PointerEventData& d = s.data;
    d.pressPosition = d.position;
    d.eligibleForClick = true;
    d.dragging = false;
    GameObject* press = ExecuteEvents::GetEventHandler<IPointerDownHandler>(top);
    if (press) {
        ExecuteEvents::PointerDown(press, d);
    } else {
        // Without a pointer-down handler, the click handler becomes the pressed object, so Release
        // can still match it.
        press = ExecuteEvents::GetEventHandler<IPointerClickHandler>(top);
    }
    d.pointerPress = press;
    GameObject* drag = ExecuteEvents::GetEventHandler<IDragHandler>(top);
    // An object that handles only the start of a drag can also own the drag, but a full drag
    // handler anywhere up the parents is preferred.
    d.pointerDrag = drag ? drag : ExecuteEvents::GetEventHandler<IBeginDragHandler>(top);
    GameObject* select = ExecuteEvents::GetEventHandler<ISelectHandler>(top);
    // Pressing something without a select handler keeps the old selection, and pressing the
    // selected object again sends no second OnSelect.
    if (select && select != s.selected.Get()) {
        s.selected = select;
        ExecuteEvents::Execute(select, d, &ISelectHandler::OnSelect);
    }
}

void Hold(PointerState& s) {
    PointerEventData& d = s.data;
    GameObject* drag = d.pointerDrag.Get();
    if (!drag) return;
    // The distance is measured from the press, not from the last frame. A press at (100,100) held
    // to (106,108) has travelled exactly 10 pixels and starts the drag.
    if (!d.dragging && glm::length(d.position - d.pressPosition) >= EventSystem::kDragThreshold) {
        ExecuteEvents::BeginDrag(drag, d);
        d.dragging = true;
        // A drag taken by another object than the pressed one cancels the click.
        if (d.pointerPress.Get() != drag) {
            ExecuteEvents::PointerUp(d.pointerPress.Get(), d);
            d.eligibleForClick = false;
            // Cleared so that Release does not send a second PointerUp to the same object.
            d.pointerPress = Ref<GameObject>();
        }
    }
    // The frame that begins the drag also sends its first Drag if the pointer moved in it.
    if (d.dragging && d.delta != glm::vec2(0.0f)) ExecuteEvents::Drag(drag, d);
}

void Release(PointerState& s, GameObject* top) {
    PointerEventData& d = s.data;
    GameObject* press = d.pointerPress.Get();
    if (press) ExecuteEvents::PointerUp(press, d);
    // The click handler found under the pointer now must be the object stored at the press, so
    // letting go over another control clicks nothing.
    if (press && d.eligibleForClick && ExecuteEvents::GetEventHandler<IPointerClickHandler>(top) == press) {
        ExecuteEvents::PointerClick(press, d);
    }
    if (d.dragging) {
        // The drop goes out before the end of the drag, while pointerDrag still names the dragged
        // object for the drop handler.
        ExecuteEvents::ExecuteHierarchy(top, d, &IDropHandler::OnDrop);
        ExecuteEvents::EndDrag(d.pointerDrag.Get(), d);
    }
    d.dragging = false;
    d.eligibleForClick = false;
    d.pointerPress = Ref<GameObject>();
    d.pointerDrag = Ref<GameObject>();
}

void Process() {
    PointerState& s = State();
    PointerEventData& d = s.data;
    const glm::vec2 pos(Input::mousePosition());
    d.delta = pos - d.position;
    d.position = pos;
    // A still pointer with no button activity keeps its last hit: the walk
    // over every canvas is left out of idle frames.
    const bool buttonActive = Input::GetMouseButton(0) || Input::GetMouseButtonUp(0);
    // The raycasted flag forces a first raycast at startup and after Reset, even if the pointer
    // has not moved.
    if (!s.raycasted || d.delta != glm::vec2(0.0f) || buttonActive) {
        const std::vector<RaycastResult> hits = EventSystem::RaycastAll(pos);
        s.top = hits.empty() ? nullptr : hits.front().gameObject.Get();
        s.raycasted = true;
    }
    GameObject* top = s.top.Get();
    d.pointerCurrentRaycast = top;
    SetHover(s, top);
    if (Input::GetMouseButtonDown(0)) {
        Press(s, top);
    } else if (Input::GetMouseButton(0)) {
        Hold(s);
    }
    // Tested apart from the press, so a press and release within one frame run Press and then
    // Release.
    if (Input::GetMouseButtonUp(0)) Release(s, top);
    // Runs after the press handling, so a newly selected object gets its first update in the same
    // frame.
    if (GameObject* selected = s.selected.Get()) {
        ExecuteEvents::Execute(selected, d, &IUpdateSelectedHandler::OnUpdateSelected);
    }
}

}  // namespace

void EventSystem::GetScreenCorners(const GameObject& element, glm::vec2 corners[4]) {
    glm::vec3 world[4];
    if (const auto* rect = element.GetComponent<RectTransform>()) {
        rect->GetWorldCorners(world);
    } else {
        // Without a RectTransform the element shrinks to a single point, given as all four
        // corners.
        for (glm::vec3& w : world) w = element.transform()->position();
    }
    const Canvas* canvas = nullptr;
    for (const GameObject* at = &element; at && !canvas; at = ParentOf(at)) canvas = at->GetComponent<Canvas>();
    const Canvas* root = canvas ? canvas->rootCanvas() : nullptr;
    // With an overlay canvas, no canvas or no camera assigned, world positions are taken as screen
    // pixels directly.
    const Camera* camera =
        root && root->renderMode != RenderMode::ScreenSpaceOverlay ? root->worldCamera.Get() : nullptr;
    for (int i = 0; i < 4; ++i) {
        corners[i] = camera ? glm::vec2(camera->WorldToScreenPoint(world[i])) : glm::vec2(world[i]);
    }
}

std::vector<RaycastResult> EventSystem::RaycastAll(glm::vec2 screenPoint) {
    std::vector<RaycastResult> hits;
    for (Canvas* canvas : Canvas::allCanvases()) {
        // Nested canvases are skipped here because their graphics are reached through the children
        // of the root canvas.
        if (!canvas->isRootCanvas() || !canvas->enabled()) continue;
        const auto* raycaster = canvas->GetComponent<GraphicRaycaster>();
        if (!raycaster || !raycaster->isActiveAndEnabled()) continue;
        int depth = 0;
        for (Graphic* graphic : canvas->gameObject()->GetComponentsInChildren<Graphic>()) {
            // Counted before the filters, so a graphic's depth is its place among all graphics
            // found under this canvas. The count restarts for the next root canvas.
            ++depth;
            if (!graphic->raycastTarget || !graphic->enabled()) continue;
            GameObject* go = graphic->gameObject();
            glm::vec2 corners[4];
            GetScreenCorners(*go, corners);
            if (!Contains(corners, screenPoint) || BlockedByGroup(go)) continue;
            hits.push_back({go, SortingOrderOf(go, *canvas), depth});
        }
    }
    // Sorting order comes before depth: (order 0, depth 7), (5, 2), (0, 3) become (5, 2), (0, 7),
    // (0, 3). Full ties between canvases keep the order in which the canvases were walked.
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastResult& a, const RaycastResult& b) {
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
        return a.depth > b.depth;
    });
    return hits;
}

GameObject* EventSystem::currentSelectedGameObject() {
    return State().selected.Get();
}

const PointerEventData& EventSystem::current() {
    return State().data;
}

EventSystem* EventSystem::Current() {
    static EventSystem system;
    return &system;
}

// Makes a fresh raycast at the given point and does not use or change the hit cached by Process.
bool EventSystem::IsPointerOverGameObject(glm::vec2 screenPoint) const {
    return !RaycastAll(screenPoint).empty();
}

void EventSystem::Install() {
    PointerState& s = State();
    if (s.installed) return;
    s.installed = true;
    // Touching the input first hooks it in ahead of us, so a frame reads the
    // pointer after the input made the injected state current.
    (void)Input::mousePosition();
    Player::AddHook(Player::Phase::EarlyUpdate, [] { Process(); });
    Player::AddResetHook([] { EventSystem::Reset(); });
}

void EventSystem::Reset() {
    PointerState& s = State();
    // Fields are cleared one by one because installed must survive: the hooks stay registered, and
    // a later Install must not add them twice.
    s.data = PointerEventData{};
    s.hovered = Ref<GameObject>();
    s.selected = Ref<GameObject>();
    s.top = Ref<GameObject>();
    s.hoverTop = Ref<GameObject>();
    s.raycasted = false;
}

}  // namespace engine
