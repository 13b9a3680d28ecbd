/*
 * Relays the field's own end-of-edit event to the endEdit delegate and builds character filters
 * for the field's validator list. The relay is attached while the component is enabled; nothing
 * here takes a filter out again.
 */
#include "ui/InputSubmit.h"

#include <utility>

#include "core/log/LogCtrl.h"

namespace game {
namespace {

using EndEditListener = engine::Event<const std::string&>::Listener;

}  // namespace

void InputSubmit::OnEnable() {
    onEndEdit.AddListener(EndEditListener::Bind(this, &InputSubmit::OnEndEdit));
}

void InputSubmit::OnDisable() {
    onEndEdit.RemoveListener(EndEditListener::Bind(this, &InputSubmit::OnEndEdit));
}

void InputSubmit::OnEndEdit(const std::string& text) {
    // Without an on-screen keyboard each end of editing is reported; with one, a status other than
    // Done is logged and dropped.
    if (!engine::TouchScreenKeyboard::isSupported) {
        if (endEdit) endEdit(text);
        return;
    }
    LogCtrl::Log("click submit " + text + " " + engine::TouchScreenKeyboard::StatusName(keyboardStatus));
    if (keyboardStatus == engine::TouchScreenKeyboard::Status::Done && endEdit) endEdit(text);
}

void InputSubmit::AddValidateEvent(engine::Delegate<std::string(const std::string&)> callback) {
    // An empty callback lets the character through unchanged.
    onValidateInput.push_back(
        Validator([callback](const std::string&, int, const std::string& ch) { return callback ? callback(ch) : ch; },
                  engine::DelegateKey::Unique()));
}

void InputSubmit::AddValidateCharNumEvent(engine::Action callback) {
    onValidateInput.push_back(Validator(
        [callback](const std::string&, int, const std::string& ch) -> std::string {
            const bool plain = ch.size() == 1;
            // A character can take several bytes: "é" is two in UTF-8, so it counts as not plain
            // and is rejected.
            const char c = plain ? ch[0] : '\0';
            if (plain && (c == ' ' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) {
                return ch;
            }
            // '_' ends up here, while '7' was returned unchanged above.
            if (callback) callback();
            return {};
        },
        engine::DelegateKey::Unique()));
}

void InputSubmit::OnSubmit(engine::PointerEventData& eventData) {
    engine::InputField::OnSubmit(eventData);
    LogCtrl::Log("click submit " + text());
}

}  // namespace game
