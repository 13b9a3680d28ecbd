/*
 * Listens for text changes just while the component is enabled, on the field that Awake looks up,
 * and hands each drag event unchanged to the scroll list.
 */
#include "ui/InputDrag.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"

namespace game {
namespace {

using TextListener = engine::Event<const std::string&>::Listener;

}  // namespace

void InputDrag::Awake() {
    ifContent = GetComponent<engine::InputField>();
}

void InputDrag::OnEnable() {
    if (engine::InputField* field = ifContent.Get()) {
        field->onValueChanged.AddListener(TextListener::Bind(this, &InputDrag::OnTextChanged));
    }
}

void InputDrag::OnDisable() {
    if (engine::InputField* field = ifContent.Get()) {
        // Binds the same object and method as OnEnable did, since another pair would not name the
        // listener added there.
        field->onValueChanged.RemoveListener(TextListener::Bind(this, &InputDrag::OnTextChanged));
    }
}

void InputDrag::OnTextChanged(const std::string& text) {
    if (engine::Text* label = txtContent.Get()) label->text = text;
    const engine::InputField* field = ifContent.Get();
    // Without a field the logged caret position is 0.
    engine::Debug::Log(">>>>>>>>>>>>" + std::to_string(field ? field->caretPosition() : 0));
}

void InputDrag::OnBeginDrag(engine::PointerEventData& eventData) {
    if (engine::ScrollRect* list = scrollRect.Get()) list->OnBeginDrag(eventData);
}
void InputDrag::OnDrag(engine::PointerEventData& eventData) {
    if (engine::ScrollRect* list = scrollRect.Get()) list->OnDrag(eventData);
}
void InputDrag::OnEndDrag(engine::PointerEventData& eventData) {
    if (engine::ScrollRect* list = scrollRect.Get()) list->OnEndDrag(eventData);
}

}  // namespace game
