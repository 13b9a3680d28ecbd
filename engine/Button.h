#pragma once

#include "engine/Component.h"
#include "engine/PointerEventData.h"
#include "engine/Event.h"

namespace engine {

/// A clickable UI element: a click on an interactable, active button raises onClick.
class Button : public Behaviour, public IPointerClickHandler {
public:
    Button() = default;
    Button(const Button&) = default;

    bool interactable = true;
    Event<> onClick;

    void OnPointerClick(PointerEventData&) override {
        if (interactable && isActiveAndEnabled()) onClick.Invoke();
    }
};

}  // namespace engine
