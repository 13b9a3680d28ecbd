/*
 * Runs adverts through the GFW_Advert module in two asynchronous steps, create and then show, and
 * turns their outcomes into a single yes or no for the caller. ShowVideoAd adds a time guard and a
 * play report, then relies on ShowAd for both steps. IsAdReady stops after the create step. The
 * module is looked up at each use instead of being kept.
 */
#include "sdk/AdMgr.h"

#include "core/events/MessageCenter.h"
#include "core/log/LogCtrl.h"
#include "engine/Time.h"
#include "sdk/GFW_Advert.h"
#include "sdk/GFW_Report.h"
#include "sdk/GameSDK.h"
#include "sdk/HostText.h"
#include "sdk/ModuleManager.h"
#include "sdk/SDKMgr.h"

namespace game {
namespace {

// Serves both as the type passed to the module and as the test in ShowAd that limits the failure
// toast and the false result to rewarded videos.
constexpr const char* kRewardedVideo = "4";

void AdNotReady() {
    MessageCenter::Dispatch(std::string_view("AdNotReady"), engine::lua::ValueArray{});
}

}  // namespace

// The comparison is strict: a request at 12.0 s sets the guard to 13.0, so a tap at 12.4 is
// blocked and one at exactly 13.0 passes. The initial -1 lets the first request through.
bool AdMgr::clickedVideo() const {
    return engine::Time::realtimeSinceStartup() < guardUntil_;
}

void AdMgr::ShowVideoAd(const std::string& adunitId, ResultCallback callback, const std::string& module) {
    if (clickedVideo()) {
        // A refused request is answered at once and leaves guardUntil_ alone, so repeated taps do
        // not prolong the block.
        if (callback) callback(false);
        return;
    }
    guardUntil_ = engine::Time::realtimeSinceStartup() + kGuardSeconds;
    SDKMgr::SendMutiParamEvent(module, "playVideo", ReportValues{adunitId});
    ShowAd(
        adunitId, kRewardedVideo,
        [callback](int result, const std::string&, const nlohmann::json&) {
            // Result 2 shows the toast and still falls through to report false; only 3 counts as
            // watched.
            if (result == 2) SDKMgr::ShowToast("Ads turned off midway!");
            if (callback) callback(result == 3);
        },
        [callback](bool ok) {
            if (callback) callback(ok);
        });
}

void AdMgr::IsAdReady(const std::string& adunitId, const std::string& adType, ResultCallback callback) {
    LogCtrl::Log(adunitId + " check");
    auto* advert = GameSDK::ModuleMgr().Module<GFW_Advert>();
    if (!advert) return;
    advert->CreateAdvert(
        adunitId,
        [callback](bool ready, const std::string& id, const std::string&, const std::string&, const nlohmann::json&) {
            LogCtrl::Log(id + " video cache " + HostText::Bool(ready));
            if (callback) callback(ready);
        },
        adType, "", "");
}

void AdMgr::ShowAd(const std::string& adunitId, const std::string& adType, ShowResult showAdvert,
                   std::function<void(bool)> Result135) {
    auto* advert = GameSDK::ModuleMgr().Module<GFW_Advert>();
    if (!advert) return;
    advert->CreateAdvert(
        adunitId,
        [adunitId, adType, showAdvert, Result135](bool ready, const std::string&, const std::string&,
                                                  const std::string&, const nlohmann::json&) {
            LogCtrl::Log("CreateAd statue " + HostText::Bool(ready));
            if (ready) {
                const nlohmann::ordered_json data = GetParamDataById(adunitId, adType);
                LogCtrl::Log("CreateAdSuc " + adunitId + " data:" + data.dump());
                if (auto* module = GameSDK::ModuleMgr().Module<GFW_Advert>())
                    module->ShowAdvert(adunitId, data, showAdvert);
                AdNotReady();
            } else if (adType == kRewardedVideo) {
                SDKMgr::ShowToast("Ad not ready, please try again later!");
                if (Result135) Result135(false);
                AdNotReady();
            }
        },
        adType, "", "");
}

nlohmann::ordered_json AdMgr::GetParamDataById(const std::string& /*adId*/, const std::string& /*adType*/) {
    // An explicit object dumps as {}, where a default-constructed value would be null.
    return nlohmann::ordered_json::object();
}

}  // namespace game
