/*
 * Turns a pointer click into the template's calls followed by the run-time listeners.
 */
#include "engine/Button.h"

#include "engine/GameObject.h"
#include "engine/SerializedObject.h"

namespace engine {

void Button::OnPointerClick(PointerEventData&) {
    if (!interactable || !isActiveAndEnabled()) return;
    // Taken before the calls run: afterwards `this` may dangle, and only the handle can tell.
    const Ref<Button> self(this);
    onClickCalls.Invoke(name());
    // A call may have destroyed the button.
    if (Button* alive = self.Get()) alive->onClick.Invoke();
}

void Button::Deserialize(const SerializedObject& fields) {
    fields.Read("interactable", interactable);
    onClickCalls.Deserialize(fields, "onClick");
}

void Button::OnCloned(const CloneMap& map) {
    onClickCalls.Remap(map);
}

}  // namespace engine
