/*
 * Sends the scripts' requests to the platform layer as numbered actions, and shares, friend
 * queries and events to the SDK modules. Simple actions are fire and forget. Upload and invite
 * first store their callback in the singleton, because the answer arrives separately through the
 * platform's result handlers. A module is looked up on each call, and when it is absent the call
 * quietly does nothing.
 */
#include "sdk/SDKMgr.h"

// The numbered platform actions the scripts use, share and friends.

#include <memory>
#include <vector>

#include "core/log/LogCtrl.h"
#include "sdk/BaseGamePlat.h"
#include "sdk/GFW_Friends.h"
#include "sdk/GFW_Report.h"
#include "sdk/GFW_Share.h"
#include "sdk/GameSDK.h"
#include "sdk/HostText.h"
#include "sdk/ModuleManager.h"
#include "sdk/ReportMgr.h"
#include "sdk/SwMgr.h"

namespace game {
namespace {

BaseGamePlat& Plat() {
    return GameSDK::GamePlat();
}

}  // namespace

void SDKMgr::ShowToast(const std::string& msg) {
    Plat().DoAction(platActionID::actionShowToast, msg);
}

void SDKMgr::Shake(float time) {
    LogCtrl::Log("震动");
    // The platform takes text arguments, so the duration is sent as a bare number, not as JSON.
    Plat().DoAction(platActionID::actionShockPhone, HostText::Number(time));
}

void SDKMgr::ShowAgreement(int type) {
    Plat().DoAction(188, nlohmann::ordered_json{{"type", type}}.dump());
}

void SDKMgr::ShowRatePanel() {
    Plat().DoAction(123, "");
}

void SDKMgr::GoAppStore() {
    // Route 1 sends the same action as ShowRatePanel; a RateType other than 1 or 2 opens nothing.
    switch (SwMgr::Ins().RateType) {
        case 1:
            Plat().DoAction(123, "");
            break;
        case 2:
            Plat().DoAction(1115, R"({"isApplicationDetails":true})");
            break;
        default:
            break;
    }
}

void SDKMgr::UploadPicture(const std::string& url, UploadCallback callback) {
    // Stored before the action starts, so a result delivered during the call finds it. There is
    // one slot: a second upload replaces the callback of the first.
    actionUploadCallback_ = std::move(callback);
    nlohmann::ordered_json request;
    request["uri"] = url;
    request["type"] = "picture";
    Plat().DoAction(platActionID::actionUpload, request.dump());
}

void SDKMgr::InviteNew(InviteCallBack callback) {
    // The same order and single slot as for uploads: the newest invite callback is the one kept.
    inviteCallBack_ = std::move(callback);
    Plat().DoAction(platActionID::actionInviteNew, "");
}

void SDKMgr::SetActionCallback(ActionCallback callback) {
    actionCallback_ = std::move(callback);
}

void SDKMgr::SignOut() {
    Plat().DoAction(platActionID::actionLogOut, "");
}

void SDKMgr::DeleteUser() {
    Plat().DoAction(409, "");
}

std::string SDKMgr::GetDeviceImei() {
    return Plat().DoAction(platActionID::actionGetImei, "");
}

void SDKMgr::ShareToFacebook(const std::string& info) {
    LogCtrl::Log("share to facebook :" + info);
    // Without the share module no toast appears either, since the failure message comes from the
    // module's answer.
    if (auto* share = GameSDK::ModuleMgr().Module<GFW_Share>())
        share->ShareToFacebook(info, [](bool ok) {
            if (!ok) ShowToast("Share Failed");
        });
}

void SDKMgr::ShareToSystem(int way, const std::string& url) {
    nlohmann::ordered_json request;
    request["title"] = "Velmora";
    request["descrption"] = "Play Velmora with me!";
    // `way` is sent as text, so 3 becomes "3", while `scene` is sent as a number.
    request["way"] = std::to_string(way);
    request["type"] = "sys_share";
    request["scene"] = 2;
    request["path"] = "";
    request["url"] = url;
    const std::string text = request.dump();
    LogCtrl::Log("share to system :" + text);
    // System shares use the same module call as ShareToFacebook; the "sys_share" type in the
    // request marks them. A success also reports an invite event through ReportMgr.
    if (auto* share = GameSDK::ModuleMgr().Module<GFW_Share>())
        share->ShareToFacebook(text, [](bool ok) {
            if (!ok) {
                ShowToast("Share Failed");
                return;
            }
            LogCtrl::Log("分享系统成功~");
            ReportMgr::Ins().SendInviteFriend(1);
        });
}

void SDKMgr::GetFBFriendsData(TextCallback callback) {
    auto* friends = GameSDK::ModuleMgr().Module<GFW_Friends>();
    // Without the friends module the callback is never called, so a caller should not wait on it
    // unconditionally.
    if (!friends) return;
    // The handler removes itself at the next answer; it finds itself through this slot.
    auto self = std::make_shared<GFW_Friends::Handler>();
    *self = GFW_Friends::Handler([self, callback, friends](BaseModule::PT_TYPE, const std::vector<FriendInfo>& list) {
        friends->gfw_FriendsDelegate.Remove(*self);
        nlohmann::ordered_json out = nlohmann::ordered_json::array();
        for (const FriendInfo& f : list) out.push_back({{"Name", f.Name()}, {"ID", f.ID()}});
        if (callback) callback(out.dump());
        *self = GFW_Friends::Handler();  // drops the cycle
    });
    // Subscribed before the request, so an answer given during GetFBFriendList is not missed.
    friends->gfw_FriendsDelegate.Add(*self);
    friends->GetFBFriendList();
}

}  // namespace game

namespace game {

void SDKMgr::SendMutiParamEvent(const std::string& module, const std::string& events, const ReportValues& params) {
    // The LL suffix makes the zeros long long, the integer type of a report value. Two params give
    // seven values: module, events, three zeros, then the params in order.
    ReportValues values{module, events, 0LL, 0LL, 0LL};
    values.insert(values.end(), params.begin(), params.end());
    if (auto* report = GameSDK::ModuleMgr().Module<GFW_Report>()) report->SendEvent(1017, values);
}

void SDKMgr::SendCustomEvent(const std::string& module, const std::string& events, int step) {
    // Goes straight to the report module, so ReportMgr's user check and offline queue do not apply
    // here.
    if (auto* report = GameSDK::ModuleMgr().Module<GFW_Report>()) report->SendCustomEvent(module, events, step);
}

}  // namespace game
