#include "sdk/HttpProxy.h"

#include <chrono>

#include <nlohmann/json.hpp>

#include "core/platform/Common.h"
#include "core/log/LogCtrl.h"
#include "core/util/MD5.h"
#include "core/timers/Timer.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Url.h"
#include "engine/Time.h"
#include "engine/WebRequest.h"
#include "sdk/SDKMgr.h"

namespace game {
namespace {

std::string Escape(const std::string& text) { return engine::EscapeUrl(text); }

std::optional<AlpTestInfo> ParseAlphaTest(const std::string& body) {
    nlohmann::json doc = nlohmann::json::parse(body, nullptr, false);
    if (!doc.is_object()) return std::nullopt;
    auto data = doc.find("data");
    if (data == doc.end() || !data->is_object()) return std::nullopt;
    AlpTestInfo info;
    if (auto ids = data->find("ids"); ids != data->end() && ids->is_array()) {
        for (const auto& id : *ids) {
            if (id.is_string())
                info.ids.push_back(id.get<std::string>());
            else if (id.is_number())
                info.ids.push_back(id.dump());
        }
    }
    if (auto dir = data->find("dir"); dir != data->end() && dir->is_string()) info.dir = dir->get<std::string>();
    if (auto of = data->find("o_f"); of != data->end() && of->is_number_integer()) info.o_f = of->get<int>();
    return info;
}

}  // namespace

void HttpProxy::AddUpdata(const std::string& key, const std::string& userData, UploadCallback callback) {
    pending_[key] = userData;
    callbacks_[key] = std::move(callback);
    lastChange_ = engine::Time::time();
}

void HttpProxy::Update() {
    if (engine::Application::internetReachability == engine::NetworkReachability::NotReachable) return;
    if (!isLogin || pending_.empty()) return;
    const auto now = static_cast<float>(SDK::Scripts::Utils::Timer::GetTimeStamp(false));
    if (now - lastFailTime < 300.0f && failCount > 2) {
        LogCtrl::LogError("HttpProxy  is fail,failCount =" + std::to_string(failCount));
        return;
    }
    if (engine::Time::time() - lastChange_ < delayTime) return;
    nlohmann::json batch = tempUpData_ ? *tempUpData_ : nlohmann::json::object();
    for (const auto& [key, text] : pending_) {
        nlohmann::json record = nlohmann::json::parse(text, nullptr, false);
        if (!record.is_object()) {
            LogCtrl::LogError("HttpProxy upload '" + key + "' is not a JSON object; dropped");
            continue;
        }
        batch[key] = std::move(record);
    }
    pending_.clear();
    callbacks_.clear();
    Updata("userData", batch);
}

void HttpProxy::Updata(const std::string& key, const nlohmann::json& data) {
    auto done = [this, data](bool ok) {
        if (ok) {
            failCount = 0;
            lastFailTime = 0.0f;
            tempUpData_.reset();
            return;
        }
        tempUpData_ = data;
        ++failCount;
        lastFailTime = static_cast<float>(SDK::Scripts::Utils::Timer::GetTimeStamp(false));
    };
    if (!uploadSend) {
        done(false);
        return;
    }
    uploadSend(key, data.dump(), done);
}

void HttpProxy::GetAlphaTest(AlphaTestCallback callback) {
    if (!callback) return;
    if (engine::Application::internetReachability == engine::NetworkReachability::NotReachable ||
        ServerUrl.empty()) {
        LogCtrl::LogWarning(ServerUrl.empty() ? "network -> no web API address" : "network -> Net is not connect");
        callback(std::nullopt);
        return;
    }
    const std::string time = std::to_string(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
    const std::string user = std::to_string(SDKMgr::userId);
    const std::string digest = SDK::Scripts::Utils::MD5::GetMD5(time + user + serviceSalt);
    std::string query = "?command=6667&open_id=" + Escape(SDKMgr::openId) + "&token=" + digest + "&time=" + time +
                        "&test=1&userId=" + user + "&gameId=" + std::to_string(SDKMgr::gameId) +
                        "&appid=" + std::to_string(SDKMgr::appId) +
                        "&imei=" + Escape(SDKMgr::Ins().deviceImei()) +
                        "&rand=" + std::to_string(SDK::Scripts::Utils::Common::Tick());
    // The digest and the open id stay out of the log.
    LogCtrl::LogWarning("network -> alpha test request " + ServerUrl + "?command=6667");
    auto request = engine::WebRequest::Get(ServerUrl + query);
    request->SetTimeout(5);
    request->Send([callback](engine::WebRequest& r) {
        if (r.result() != engine::WebRequest::Result::Success) {
            LogCtrl::LogWarning("network -> alpha test failed: " + r.error());
            callback(std::nullopt);
            return;
        }
        auto info = ParseAlphaTest(r.text());
        if (!info) LogCtrl::LogWarning("network -> alpha test reply unreadable");
        callback(info);
    });
}

void HttpProxy::SaveProp(const std::string& key, const std::string& value) {
    LogCtrl::LogWarning("HttpProxy prop Updata txt00 =" + value);
    // No login exists yet: nothing is sent without a logged-in player.
    if (SDKMgr::userId == 0) return;
    (void)key;
}

}  // namespace game
