#pragma once

#include <string>

#include "engine/Delegate.h"
#include "engine/InputField.h"

namespace game {

/// An input field that reports the end of editing (with an on-screen
/// keyboard only when its Done was pressed) and takes character filters.
class InputSubmit : public engine::InputField {
public:
    InputSubmit() = default;
    InputSubmit(const InputSubmit&) = default;

    engine::Delegate<void(const std::string&)> endEdit;

    void InitEndEditEvent(engine::Delegate<void(const std::string&)> callback) { endEdit = std::move(callback); }
    /// Joins a filter from the typed character to the one to insert ("" inserts nothing).
    void AddValidateEvent(engine::Delegate<std::string(const std::string&)> callback);
    /// Joins the letters-and-digits filter (space, 0-9, A-Z, a-z); `callback`
    /// runs for each character it rejects.
    void AddValidateCharNumEvent(engine::Action callback);

    void OnSubmit(engine::PointerEventData& eventData) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnEndEdit(const std::string& text);
};

}  // namespace game
