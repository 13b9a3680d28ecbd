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
};

}  // namespace engine
