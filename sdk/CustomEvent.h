#pragma once

#include <string_view>

namespace game {

/// The event types of the SDK's typed messenger (EventMgr).
enum class CustomEvent {
    RefreshAccount = 0,
    ShowNative = 1,
    UpdateBubbleTime = 2,
    SetCurLevel = 3,
    CloseWinPacket = 4,
    SetBtnState = 5,
    CallFuncNow = 6,
    GameWebLoginSuc = 7,
    RefreshMainItem = 8,
    RefreshWithdrawTip = 9,
    UnlockMission = 10,
    ClickHeadBtn = 11,
    OpenMissionUI = 12,
    ShowLackVideoTip = 13,
    UpdateNewAccount = 14,
    CompleteNewTask = 15,
    AddNewProgress = 16,
    ShowAddHbCoin = 17,
    FlyAnimComplete = 18,
    GridWillFull = 19,
    CollectSouvenir = 20,
};

/// The member's name ("RefreshAccount"); empty for a value outside the list.
std::string_view EnumMemberName(CustomEvent type);

}  // namespace game
