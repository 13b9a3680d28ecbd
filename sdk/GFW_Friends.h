#pragma once

#include <vector>

#include "core/platform/AtomicEvent.h"
#include "sdk/BaseModule.h"
#include "sdk/FriendInfo.h"

namespace game {

/// The friends module (roster entry 3): asks for the social friend list
/// (action 1113) and hands the answer (event 2020) to its subscribers.
class GFW_Friends : public BaseModule {
public:
    using FriendsDelegate = void(PT_TYPE type, const std::vector<FriendInfo>& list);
    using Handler = SDK::Scripts::Utils::AtomicEvent<FriendsDelegate>::Handler;
    SDK::Scripts::Utils::AtomicEvent<FriendsDelegate> gfw_FriendsDelegate;

    void GetFBFriendList();
    /// GetFBFriendList for every FB entry of the list.
    void GetFriendList(const std::vector<PT_TYPE>* typeList);
    void OnPlatEventActionBack(int code, const nlohmann::json& eventData) override;
};

}  // namespace game
