/*
 * Logs in to the web-game service after a successful platform login and tells the subscribers how
 * it went. OnPlatEventLoginBack starts the HTTP request, the reply handler decides success, and
 * LoginGameWebBack passes on the result with the reply's "data" object. The handler holds a weak
 * pointer, so a reply that outlives the module is dropped.
 */
#include "sdk/GFW_GameWEBMgr.h"

#include "core/platform/Debuger.h"
#include "core/platform/SdkUtil.h"
#include "sdk/BaseGamePlat.h"
#include "sdk/GameSDK.h"
#include "sdk/HostText.h"
#include "sdk/HttpClient.h"
#include "sdk/SecretMask.h"

namespace game {

using SDK::Scripts::Utils::Debuger;
using SDK::Scripts::Utils::HttpClient;
using SDK::Scripts::Utils::WebData;

void GFW_GameWEBMgr::OnPlatEventLoginBack(int code, const std::string& /*data*/) {
    if (code == 1) LoginGameWeb();
}

void GFW_GameWEBMgr::LoginGameWeb() {
    const std::string url = GameSDK::GamePlat().GetUrlByBaseInfo("gamewebLogin");
    // The url is masked for the log; the request below uses it unmasked.
    Debuger::LogDebug("gamweb -> req url = " + SecretMask::Query(url));
    std::weak_ptr<GFW_GameWEBMgr*> self = alive_;
    HttpClient::Request(
        url, "",
        [self](const WebData& data) {
            const auto alive = self.lock();
            if (!alive) return;
            // A failed request leaves null and bad JSON a discarded value; neither is an object,
            // so success stays false.
            nlohmann::json reply = data.isSuccess ? nlohmann::json::parse(data.msg, nullptr, false) : nlohmann::json();
            bool success = false;
            if (reply.is_object() && reply.contains("ret")) {
                const nlohmann::json& ret = reply["ret"];
                // Both the text "1" and the number 1 count as success.
                if (ret.is_string())
                    success = SDK::Scripts::Utils::Util::string2int(ret.get<std::string>()) == 1;
                else
                    success = ret.is_number() && ret.get<double>() == 1;
            }
            (*alive)->LoginGameWebBack(success, reply);
        },
        "GET", true, 10, false);
}

void GFW_GameWEBMgr::LoginGameWebBack(bool isSuccess, const nlohmann::json& value) {
    nlohmann::json data;
    if (isSuccess && value.is_object()) {
        // Anything but an object leaves data null, so handlers must expect null even after a
        // success. They are called on failure too.
        const auto it = value.find("data");
        if (it != value.end() && it->is_object()) data = *it;
    }
    Debuger::LogDebug("gameweb -> login result : " + HostText::Bool(isSuccess) + (data.is_null() ? "" : data.dump()));
    // Held: a handler may unsubscribe while the list is walked.
    const auto handlers = gfw_loginGameWebHandle.Snapshot();
    for (const auto& handler : *handlers) handler(isSuccess, data);
}

}  // namespace game
