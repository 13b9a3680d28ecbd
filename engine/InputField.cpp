/*
 * Edits a line of UTF-8 text and reports changes through events. Typed input is cut into code
 * points, passed through the validators and inserted at the caret by way of SetText, which updates
 * the label before raising onValueChanged. Editing ends in DeactivateInputField, also when
 * submitted.
 */
#include "engine/InputField.h"

#include "engine/Text.h"

namespace engine {
namespace {

// Length of the UTF-8 sequence that starts with `lead` (1 for a stray byte).
std::size_t SequenceLength(unsigned char lead) {
    // Tested from the highest range down: 0xE2 gives 3, while ASCII and continuation bytes fall
    // through to 1.
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

}  // namespace

const char* TouchScreenKeyboard::StatusName(Status status) {
    switch (status) {
        case Status::Visible:
            return "Visible";
        case Status::Done:
            return "Done";
        case Status::Canceled:
            return "Canceled";
        case Status::LostFocus:
            return "LostFocus";
    }
    return "Visible";
}

void InputField::SetText(const std::string& value) {
    if (value == text_) return;
    text_ = value;
    // The caret counts bytes, not characters: after a single two-byte letter it is 2.
    caret_ = static_cast<int>(text_.size());
    if (Text* label = textComponent.Get()) label->text = text_;
    onValueChanged.Invoke(text_);
}

void InputField::ActivateInputField() {
    if (!interactable) return;
    focused_ = true;
    keyboardStatus = TouchScreenKeyboard::Status::Visible;
}

void InputField::TypeText(const std::string& characters) {
    if (!interactable) return;
    focused_ = true;
    for (std::size_t i = 0; i < characters.size();) {
        // The limit keeps a sequence cut off at the end of the input from reaching past it.
        const std::size_t n =
            std::min(SequenceLength(static_cast<unsigned char>(characters[i])), characters.size() - i);
        std::string ch = characters.substr(i, n);
        i += n;
        // Loops over a copy, so a validator may change the list while it runs. Each one gets the
        // character as typed, not the previous answer.
        for (const Validator& validator : std::vector<Validator>(onValidateInput)) {
            if (validator) ch = validator(text_, caret_, characters.substr(i - n, n));
        }
        if (ch.empty()) continue;
        std::string next = text_;
        next.insert(static_cast<std::size_t>(caret_), ch);
        const int caret = caret_ + static_cast<int>(ch.size());
        SetText(next);
        caret_ = caret;
    }
}

void InputField::DeactivateInputField(TouchScreenKeyboard::Status status) {
    if (!focused_) return;
    // Cleared before the event, so a handler that deactivates the field again returns at once and
    // onEndEdit is not repeated.
    focused_ = false;
    keyboardStatus = status;
    onEndEdit.Invoke(text_);
}

void InputField::OnSubmit(PointerEventData&) {
    if (!isActiveAndEnabled() || !interactable) return;
    // Listeners get onSubmit before onEndEdit; an unfocused field raises only onSubmit.
    onSubmit.Invoke(text_);
    DeactivateInputField(TouchScreenKeyboard::Status::Done);
}

void InputField::OnSelect(PointerEventData&) {
    ActivateInputField();
}

}  // namespace engine
