/*
 * Turns an event value into its name by using it as an index into a table.
 */
#include "sdk/CustomEvent.h"

#include <array>

namespace game {

std::string_view EnumMemberName(CustomEvent type) {
    // The order must match the enum's values: 20 gives "CollectSouvenir". A negative value becomes
    // a huge index and, like 21, yields an empty name.
    static constexpr std::array<std::string_view, 21> names{
        "RefreshAccount",  "ShowNative",     "UpdateBubbleTime", "SetCurLevel",      "CloseWinPacket",
        "SetBtnState",     "CallFuncNow",    "GameWebLoginSuc",  "RefreshMainItem",  "RefreshWithdrawTip",
        "UnlockMission",   "ClickHeadBtn",   "OpenMissionUI",    "ShowLackVideoTip", "UpdateNewAccount",
        "CompleteNewTask", "AddNewProgress", "ShowAddHbCoin",    "FlyAnimComplete",  "GridWillFull",
        "CollectSouvenir"};
    const auto index = static_cast<std::size_t>(type);
    return index < names.size() ? names[index] : std::string_view();
}

}  // namespace game
