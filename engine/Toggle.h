#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/PointerEventData.h"

namespace engine {

class ToggleGroup;

/// An on/off UI switch: a click flips it (within its group's rule) and
/// raises onValueChanged with the new value.
class Toggle : public Behaviour, public IPointerClickHandler {
public:
    Toggle() = default;
    Toggle(const Toggle&) = default;

    bool interactable = true;
    Event<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    /// Sets the value; a change raises onValueChanged and, when on, turns the
    /// group's other toggles off.
    void SetIsOn(bool value);
    /// Sets the value without raising onValueChanged.
    void SetIsOnWithoutNotify(bool value);
    ToggleGroup* group() const { return group_.Get(); }
    void SetGroup(ToggleGroup* group);

    void OnPointerClick(PointerEventData& eventData) override;

private:
    bool isOn_ = false;
    Ref<ToggleGroup> group_;
};

/// Keeps at most one of its toggles on.
class ToggleGroup : public Behaviour {
public:
    ToggleGroup() = default;
    ToggleGroup(const ToggleGroup&) = default;

    /// Whether clicking the toggle that is on may turn it off.
    bool allowSwitchOff = false;

    /// Turns every toggle of the group but `on` off.
    void NotifyToggleOn(const Toggle& on);
    bool AnyTogglesOn() const;
    const std::vector<Ref<Toggle>>& toggles() const { return toggles_; }

private:
    friend class Toggle;
    std::vector<Ref<Toggle>> toggles_;
};

}  // namespace engine
