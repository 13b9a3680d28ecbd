/*
 * Asks the platform for the friend list and turns its answer into FriendInfo records for the
 * subscribers. The request returns nothing; the result arrives later through
 * OnPlatEventActionBack.
 */
#include "sdk/GFW_Friends.h"

#include "core/platform/Debuger.h"
#include "sdk/BaseGamePlat.h"
#include "sdk/GameSDK.h"
#include "sdk/JsonRead_private.h"

namespace game {

using SDK::Scripts::Utils::Debuger;

void GFW_Friends::GetFBFriendList() {
    GameSDK::GamePlat().DoAction(platActionID::actionFBFriendList, "");
}

void GFW_Friends::GetFriendList(const std::vector<PT_TYPE>* typeList) {
    if (!typeList) return;
    // Other types are skipped, and a repeated FB entry sends a repeated request.
    for (const PT_TYPE type : *typeList)
        if (type == PT_TYPE::FB) GetFBFriendList();
}

void GFW_Friends::OnPlatEventActionBack(int code, const nlohmann::json& eventData) {
    if (code != 2020) return;
    std::vector<FriendInfo> list;
    if (json_read::IntegerAt(eventData, "ret").value_or(0) != 1) {
        Debuger::Log("[GameSDK Friends] -> fb error " + json_read::TextAt(eventData, "msg"));
    } else if (const nlohmann::json* data = json_read::Member(eventData, "data")) {
        // The list may come as an array or as text holding one; other shapes leave it empty.
        const nlohmann::json array = data->is_string() ? json_read::Parse(data->get<std::string>()) : *data;
        if (array.is_array())
            for (const auto& f : array) list.emplace_back(json_read::TextAt(f, "name"), json_read::TextAt(f, "id"));
    }
    // Held: a handler may unsubscribe while the list is walked.
    const auto handlers = gfw_FriendsDelegate.Snapshot();
    // Runs after a failed answer too, with an empty list.
    for (const auto& handler : *handlers) handler(PT_TYPE::FB, list);
}

}  // namespace game
