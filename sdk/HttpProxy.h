#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/platform/AlpTestInfo.h"
#include "core/util/Singleton.h"

namespace game {

/// The web API proxy: the record upload queue and the alpha-test query.
class HttpProxy : public Singleton<HttpProxy> {
public:
    using UploadCallback = std::function<void(bool ok)>;
    using AlphaTestCallback = std::function<void(const std::optional<AlpTestInfo>& info)>;

    static HttpProxy& Instance() { return Ins(); }

    /// Stores (or replaces) the pending upload of `key` and restarts the quiet period.
    void AddUpdata(const std::string& key, const std::string& userData, UploadCallback callback = {});
    /// Pending uploads by key (sent once a logged-in player exists).
    const std::map<std::string, std::string>& PendingUploads() const { return pending_; }

    /// Command 6667. `callback` always comes back exactly once: with the
    /// reply's record, or with nothing when there is no network, the request
    /// failed or the reply is unreadable.
    void GetAlphaTest(AlphaTestCallback callback);
    /// Sends "key=value" (command 3113) for a logged-in player; nothing otherwise.
    void SaveProp(const std::string& key, const std::string& value);

    /// Base address of every web API request (set from the configuration at creation).
    inline static std::string ServerUrl;
    /// Salt of the request digest; a setting, empty by default.
    inline static std::string serviceSalt;

private:
    std::map<std::string, std::string> pending_;
    std::map<std::string, UploadCallback> callbacks_;
    float lastChange_ = 0.0f;
};

}  // namespace game
