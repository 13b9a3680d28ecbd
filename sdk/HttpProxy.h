#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/platform/AlpTestInfo.h"
#include "core/util/Singleton.h"

namespace game {

/// The web API proxy: the record upload queue and the alpha-test query.
class HttpProxy : public Singleton<HttpProxy> {
public:
    using UploadCallback = std::function<void(bool ok)>;
    using AlphaTestCallback = std::function<void(const std::optional<AlpTestInfo>& info)>;

    static HttpProxy& Instance() { return Ins(); }

    /// Sends one upload (command 3002) and reports whether the server took it.
    using UploadSend = std::function<void(const std::string& key, const std::string& data,
                                          std::function<void(bool ok)> done)>;

    /// Stores (or replaces) the pending upload of `key` and restarts the quiet period.
    void AddUpdata(const std::string& key, const std::string& userData, UploadCallback callback = {});
    /// Pending uploads by key (sent once a logged-in player exists).
    const std::map<std::string, std::string>& PendingUploads() const { return pending_; }
    /// The upload pump, once a frame: with the network up, a web login, pending
    /// entries, no throttle (more than 2 failures within 300 s of the last
    /// one) and 5 s of game time since the last AddUpdata, merges every
    /// pending entry (key -> its data read as JSON) into one object, clears
    /// them and uploads the object as "userData".
    void Update();
    /// One upload of `data` under `key`; a failure keeps the object for the
    /// next batch and counts against the throttle.
    void Updata(const std::string& key, const nlohmann::json& data);

    /// Set by the web login (command 3001) when the server accepted it.
    bool isLogin = false;
    /// The web API's upload request; without it an upload counts as failed.
    UploadSend uploadSend;
    /// Failures counted by the throttle, and the Unix second of the last one.
    int failCount = 0;
    float lastFailTime = 0.0f;
    /// Quiet period after the last AddUpdata, in seconds of game time.
    static constexpr float delayTime = 5.0f;

    /// Command 6667. `callback` always comes back exactly once: with the
    /// reply's record, or with nothing when there is no network, the request
    /// failed or the reply is unreadable.
    void GetAlphaTest(AlphaTestCallback callback);
    /// Sends "key=value" (command 3113) for a logged-in player; nothing otherwise.
    void SaveProp(const std::string& key, const std::string& value);

    /// Base address of every web API request (set from the configuration at creation).
    inline static std::string ServerUrl;
    /// Salt of the request digest: the SDK configuration's "secretKey".
    inline static std::string serviceSalt;

private:
    std::map<std::string, std::string> pending_;
    std::map<std::string, UploadCallback> callbacks_;
    float lastChange_ = 0.0f;
    /// After a failed upload: the object sent, which later batches extend.
    std::optional<nlohmann::json> tempUpData_;
};

}  // namespace game
