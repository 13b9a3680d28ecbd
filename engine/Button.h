#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/PointerEventData.h"

namespace engine {

/// A clickable UI element: a click on an interactable, active button raises onClick.
class Button : public Behaviour, public IPointerClickHandler {
public:
    Button() = default;
    /// A copy keeps the settings; listeners added at run time stay with the original.
    Button(const Button& other) : Behaviour(other), interactable(other.interactable) {}

    bool interactable = true;
    Event<> onClick;

    void OnPointerClick(PointerEventData&) override {
        if (interactable && isActiveAndEnabled()) onClick.Invoke();
    }
};

}  // namespace engine
