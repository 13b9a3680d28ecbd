/*
 * Keeps the installed level-report object in one hook slot for this type, which both static calls
 * go through.
 */
#include "match/play/LevelReportSdk.h"

#include <utility>

#include "engine/HookSlot.h"

namespace game {

namespace {
using Slot = engine::HookSlot<LevelReportSdk>;
}

void LevelReportSdk::Install(std::shared_ptr<LevelReportSdk> sdk) {
    Slot::Install(std::move(sdk));
}

LevelReportSdk& LevelReportSdk::Current() {
    return Slot::Current();
}

}  // namespace game
