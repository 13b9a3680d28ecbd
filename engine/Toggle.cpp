/*
 * Flips toggles and keeps a group to one that is on. SetIsOn stores the value before telling
 * anyone, so listeners read the new state, and the other toggles' off events come before this
 * one's on event.
 */
#include "engine/Toggle.h"

#include <algorithm>

namespace engine {

void Toggle::SetIsOn(bool value) {
    if (value == isOn_) return;
    isOn_ = value;
    if (value && group_) group_->NotifyToggleOn(*this);
    onValueChanged.Invoke(value);
}

void Toggle::SetIsOnWithoutNotify(bool value) {
    isOn_ = value;
}

void Toggle::SetGroup(ToggleGroup* group) {
    // Leaving the old group first keeps the toggle out of two lists, and out of the same list
    // twice when the group is unchanged.
    if (ToggleGroup* old = group_.Get()) std::erase(old->toggles_, Ref<Toggle>(this));
    group_ = group;
    if (group) group->toggles_.emplace_back(this);
    if (group && isOn_) group->NotifyToggleOn(*this);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!interactable || !isActiveAndEnabled()) return;
    // In a group that may not be left empty, the toggle that is on stays on.
    if (isOn_ && group_ && !group_->allowSwitchOff) return;
    SetIsOn(!isOn_);
}

void ToggleGroup::NotifyToggleOn(const Toggle& on) {
    // The loop runs over a copy because a listener may call SetGroup, which changes toggles_ and
    // would invalidate the iteration.
    for (const Ref<Toggle>& ref : std::vector<Ref<Toggle>>(toggles_)) {
        Toggle* toggle = ref.Get();
        if (toggle && toggle != &on && toggle->isOn()) {
            toggle->SetIsOnWithoutNotify(false);
            toggle->onValueChanged.Invoke(false);
        }
    }
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](const Ref<Toggle>& t) { return t && t->isOn(); });
}

}  // namespace engine
