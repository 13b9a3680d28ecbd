#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/PersistentCall.h"
#include "engine/PointerEventData.h"

namespace engine {

/// A clickable UI element: a click on an interactable, active button runs the
/// template's click calls, then raises onClick.
class Button : public Behaviour, public IPointerClickHandler {
public:
    Button() = default;
    /// A copy keeps the settings and the template's calls; listeners added at
    /// run time stay with the original.
    Button(const Button& other)
        : Behaviour(other), interactable(other.interactable), onClickCalls(other.onClickCalls) {}

    bool interactable = true;
    Event<> onClick;
    /// Set in the template ("onClick": methods by name on receivers, see PersistentCalls).
    PersistentCalls onClickCalls;

    void OnPointerClick(PointerEventData&) override;

    /// Template fields: "interactable", "onClick" (a list of persistent calls).
    void Deserialize(const SerializedObject& fields) override;
    void OnCloned(const CloneMap& map) override;
};

}  // namespace engine
