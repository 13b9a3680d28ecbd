#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/platform/AlpTestInfo.h"
#include "core/util/Singleton.h"
#include "sdk/NetSend.h"
#include "sdk/UserInfo.h"

namespace game {

/// The one entry of the game's web API: the platform login followed by the
/// web login, the batched record upload with its failure throttle, the
/// alpha-test query, the bag save, the social requests and a generic
/// command call. Main thread only.
class HttpProxy : public Singleton<HttpProxy> {
public:
    using LoginCallback = std::function<void(bool success, const UserInfo& user, const std::string& text)>;
    using UploadCallback = std::function<void()>;
    using AlphaTestCallback = std::function<void(const std::optional<AlpTestInfo>& info)>;

    /// A pending record: the newest JSON object text of its key.
    struct ServerUpdata {
        std::string data;
        UploadCallback callback;
    };

    static HttpProxy& Instance() { return Ins(); }

    /// False only while the platform reports the network as not reachable.
    bool IsHasNet() const;
    /// The platform login, then the web login with its user.
    void SDKLogin(LoginCallback callback, const std::string& loginType);
    void LoginResult(const UserInfo& userInfo);
    /// The web login (3001) with the stored platform user.
    void Login(LoginCallback callback);

    /// Keeps `userData` as the newest text of `key` and restarts the quiet period.
    void AddUpdata(const std::string& key, const std::string& userData, UploadCallback callback = {});
    /// The upload pump, once a frame.
    void Update();
    /// One upload (3002); a failure keeps the object for the next batch and counts against the throttle.
    void Updata(const std::string& key, const nlohmann::json& data);

    void VisitSend(int visitUserId, int limitLevel, Net::TextCallback callback);
    void VisitFeelSend(int visitUserId, int faceType, Net::ResultCallback callback);
    void SpoofInfoSend(int visitUserId, const std::string& tempSpoofInfo, Net::TextCallback callback);
    void DelSpoofInfo(Net::TextCallback callback);
    void ReciveFPowerSend(int visitUserId, int power, Net::TextCallback callback);
    void PowerSend(int visitUserId, int type, Net::TextCallback callback);
    void LetterInfoSend(const std::string& type, Net::TextCallback callback);
    void FriendOpSend(int id, int type, Net::TextCallback callback);
    /// Command 6667: the record, or nothing (no network, failure, no record).
    void GetAlphaTest(AlphaTestCallback callback);
    void DelVisitRecord(int visitId, std::function<void(bool)> callback);
    /// Sends nothing.
    void BindFaceBook(int id, const std::string& friendInfos, Net::TextCallback callback);
    /// Command 3113 "key=value" with the player fields; the result is not reported.
    void SaveProp(const std::string& key, const std::string& value);
    /// Any command with the caller's data fragment; the callback gets the reply text.
    void Send(int command, const std::string& data, Net::TextCallback callback);

    /// Pending records by key.
    const std::map<std::string, ServerUpdata>& updatas() const { return updatas_; }
    Net::LoginSend& loginSend() { return loginSend_; }
    const std::optional<nlohmann::json>& tempUpData() const { return tempUpData_; }

    int failCount = 0;
    /// Unix second of the last counted failure, held whole.
    std::int64_t lastFailTime = 0;
    float delayTime = 5.0f;
    bool IsCanUpData = true;

    /// Base address of every request (the configuration's server address).
    inline static std::string ServerUrl;
    /// Salt of the request token: the SDK configuration's "secretKey".
    inline static std::string serviceSalt;

private:
    void CountFailure();
    void ResetThrottle();

    Net::BaseSend baseSend_;
    Net::LoginSend loginSend_;
    Net::UploadSend uploadSend_;
    Net::DelVisitRecord delVisitRecord_;
    Net::BindFaceBook bindFaceBook_;
    Net::FriendOpSend friendOpSend_;
    Net::LetterInfoSend letterInfoSend_;
    Net::PowerSend powerSend_;
    Net::ReciveFPowerSend reciveFPowerSend_;
    Net::SpoofInfoSend spoofInfoSend_;
    Net::VisitFeelSend visitFeelSend_;
    Net::VisitSend visitSend_;
    Net::PropSaveSend propSaveSend_;
    Net::NoLoginSend noLoginSend_;

    UserInfo _userInfo;
    LoginCallback loginCallback_;
    std::map<std::string, ServerUpdata> updatas_;
    std::optional<nlohmann::json> tempUpData_;
    float curTime_ = 0.0f;
    /// Batches numbered as they leave; the batch each kept member came from.
    std::uint64_t batchSeq_ = 0;
    std::map<std::string, std::uint64_t> tempSeq_;
};

}  // namespace game
