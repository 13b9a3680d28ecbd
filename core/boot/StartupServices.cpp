/*
 * Keeps the start-up services in one engine hook slot that Install and Current share, and takes
 * the default device id from the engine.
 */
#include "core/boot/StartupServices.h"

#include <utility>

#include "engine/Application.h"
#include "engine/HookSlot.h"

namespace game {
namespace {

using Slot = engine::HookSlot<StartupServices>;

}  // namespace

std::string StartupServices::DeviceImei() {
    return engine::SystemInfo::deviceUniqueIdentifier;
}

void StartupServices::Install(std::shared_ptr<StartupServices> services) {
    Slot::Install(std::move(services));
}

StartupServices& StartupServices::Current() {
    return Slot::Current();
}

}  // namespace game
