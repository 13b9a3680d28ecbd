/*
 * Replaces all of a toggle's change listeners with one, so repeated binding does not stack calls.
 */
#include "ui/ToggleExtend.h"

#include <utility>

namespace game {

void ToggleExtend::OnValueChanged(engine::Toggle* toggle, engine::Delegate<void(bool)> fn) {
    if (!toggle) return;
    toggle->onValueChanged.RemoveAllListeners();
    toggle->onValueChanged.AddListener(std::move(fn));
}

}  // namespace game
