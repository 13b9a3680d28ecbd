/*
 * Routes installation and lookup of the platform layer through one engine::HookSlot, whose neutral
 * type logs a warning and drops the action.
 */
#include "core/platform/PlatformActions.h"

#include <utility>

#include "core/log/LogCtrl.h"
#include "engine/HookSlot.h"

namespace game {
namespace {

class NeutralPlatformActions final : public PlatformActions {
public:
    // The text parameter stays unnamed: only the id reaches the warning.
    void DoAction(int id, const std::string&) override {
        LogCtrl::EngineWarning("PlatformActions: no platform layer, action " + std::to_string(id) + " dropped");
    }
};

using Slot = engine::HookSlot<PlatformActions, NeutralPlatformActions>;

}  // namespace

void PlatformActions::Install(std::shared_ptr<PlatformActions> actions) {
    Slot::Install(std::move(actions));
}

PlatformActions& PlatformActions::Current() {
    return Slot::Current();
}

}  // namespace game
