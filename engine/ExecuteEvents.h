#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/PointerEventData.h"

namespace engine {

/// Delivers a pointer event to the handlers on one object, as the event
/// system does after its raycast (tests call it to inject input).
class ExecuteEvents {
public:
    /// Calls `method` on every component of `target` that implements Handler
    /// and is active and enabled (plain components always). Returns how many ran.
    template <class Handler>
    static int Execute(GameObject* target, PointerEventData& eventData, void (Handler::*method)(PointerEventData&)) {
        if (!target || !target->activeInHierarchy()) return 0;
        // Handlers may add or remove components: walk a snapshot of handles.
        std::vector<Ref<Component>> snapshot;
        for (const auto& c : target->Components()) snapshot.emplace_back(c.get());
        int count = 0;
        for (const Ref<Component>& ref : snapshot) {
            Component* component = ref.Get();
            auto* handler = dynamic_cast<Handler*>(component);
            if (!handler) continue;
            if (auto* behaviour = dynamic_cast<Behaviour*>(component); behaviour && !behaviour->isActiveAndEnabled())
                continue;
            (handler->*method)(eventData);
            ++count;
        }
        return count;
    }

    /// The first object from `target` up its parents with an active handler
    /// of that kind, or null.
    template <class Handler>
    static GameObject* GetEventHandler(GameObject* target) {
        for (GameObject* go = target; go;
             go = go->transform()->parent() ? go->transform()->parent()->gameObject() : nullptr) {
            if (!go->activeInHierarchy()) continue;
            for (const auto& c : go->Components()) {
                if (!dynamic_cast<Handler*>(c.get())) continue;
                if (auto* behaviour = dynamic_cast<Behaviour*>(c.get()); behaviour && !behaviour->isActiveAndEnabled())
                    continue;
                return go;
            }
        }
        return nullptr;
    }
    /// Runs the event on the handler found by GetEventHandler; returns that object.
    template <class Handler>
    static GameObject* ExecuteHierarchy(GameObject* target, PointerEventData& eventData,
                                        void (Handler::*method)(PointerEventData&)) {
        GameObject* handler = GetEventHandler<Handler>(target);
        if (handler) Execute(handler, eventData, method);
        return handler;
    }

    static int PointerDown(GameObject* target, PointerEventData& data) {
        if (target) data.pointerPress = target;
        return Execute(target, data, &IPointerDownHandler::OnPointerDown);
    }
    static int PointerUp(GameObject* target, PointerEventData& data) {
        return Execute(target, data, &IPointerUpHandler::OnPointerUp);
    }
    static int PointerClick(GameObject* target, PointerEventData& data) {
        return Execute(target, data, &IPointerClickHandler::OnPointerClick);
    }
    static int PointerEnter(GameObject* target, PointerEventData& data) {
        return Execute(target, data, &IPointerEnterHandler::OnPointerEnter);
    }
    static int PointerExit(GameObject* target, PointerEventData& data) {
        return Execute(target, data, &IPointerExitHandler::OnPointerExit);
    }
    static int BeginDrag(GameObject* target, PointerEventData& data) {
        return Execute(target, data, &IBeginDragHandler::OnBeginDrag);
    }
    static int Drag(GameObject* target, PointerEventData& data) { return Execute(target, data, &IDragHandler::OnDrag); }
    static int EndDrag(GameObject* target, PointerEventData& data) {
        return Execute(target, data, &IEndDragHandler::OnEndDrag);
    }
    static int Submit(GameObject* target, PointerEventData& data) {
        return Execute(target, data, &ISubmitHandler::OnSubmit);
    }
};

}  // namespace engine
