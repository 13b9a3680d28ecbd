#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Delegate.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/PointerEventData.h"
#include "engine/TouchScreenKeyboard.h"

namespace engine {

class Text;

/// A one-line text input. Typing is injected (TypeText); each typed
/// character passes the validator chain. Characters are UTF-8 texts of one
/// code point.
class InputField : public Behaviour, public ISubmitHandler, public ISelectHandler {
public:
    /// Gets the text so far, the insert position and the typed character;
    /// returns the character to insert, or "" to insert nothing.
    using Validator = Delegate<std::string(const std::string& text, int pos, const std::string& ch)>;

    InputField() = default;
    InputField(const InputField&) = default;

    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;
    Event<const std::string&> onSubmit;
    /// Every validator runs on each typed character; the last one's answer is inserted.
    std::vector<Validator> onValidateInput;
    bool interactable = true;
    /// The label showing the text, when set.
    Ref<Text> textComponent;
    /// The on-screen keyboard's state while editing (when the device has one).
    TouchScreenKeyboard::Status keyboardStatus = TouchScreenKeyboard::Status::Visible;

    const std::string& text() const { return text_; }
    /// Replaces the text; a change raises onValueChanged.
    void SetText(const std::string& value);
    int caretPosition() const { return caret_; }
    bool isFocused() const { return focused_; }

    /// Starts editing (as a tap on the field does).
    void ActivateInputField();
    /// Types `characters` at the caret, one code point at a time.
    void TypeText(const std::string& characters);
    /// Ends editing: the keyboard closes with `status` (Done unless told) and
    /// onEndEdit gets the text.
    void DeactivateInputField(TouchScreenKeyboard::Status status = TouchScreenKeyboard::Status::Done);

    void OnSubmit(PointerEventData& eventData) override;
    void OnSelect(PointerEventData& eventData) override;

private:
    std::string text_;
    int caret_ = 0;
    bool focused_ = false;
};

}  // namespace engine
