#include "sdk/GFW_Share.h"

#include "sdk/BaseGamePlat.h"
#include "sdk/GameSDK.h"
#include "sdk/JsonRead_private.h"

namespace game {

void GFW_Share::ShareToFacebook(const std::string& info, DelegateShareBack delegateShareBack) {
    shareCallback = std::move(delegateShareBack);
    GameSDK::GamePlat().DoAction(platActionID::actionGameShare, info);
}

void GFW_Share::OnPlatEventActionBack(int code, const nlohmann::json& eventData) {
    if (code != 121) return;
    // Kept after the answer: a late second answer calls it again.
    if (shareCallback) shareCallback(json_read::IntegerAt(eventData, "flag").value_or(0) == 1);
}

}  // namespace game
