/*
 * Runs the web API calls through one sender object per kind of request and holds the state they
 * share. Login goes from SDKLogin to the platform, back through LoginResult and on to the web
 * login. Records queued by AddUpdata wait until Update finds the network up, the login done, the
 * throttle open and the quiet period over, then leave together through Updata. Login and upload
 * results feed the same failure counter, so either kind can close or reopen the upload throttle.
 */
#include "sdk/HttpProxy.h"

#include "core/log/LogCtrl.h"
#include "core/timers/Timer.h"
#include "engine/Application.h"
#include "engine/Time.h"
#include "sdk/SDKMgr.h"

namespace game {
namespace {

std::int64_t NowSeconds() {
    return SDK::Scripts::Utils::Timer::GetTimeStamp(false);
}

}  // namespace

bool HttpProxy::IsHasNet() const {
    return engine::Application::internetReachability != engine::NetworkReachability::NotReachable;
}

void HttpProxy::SDKLogin(LoginCallback callback, const std::string& loginType) {
    // Update sends nothing while this flag is false, so uploads pause as soon as a new login
    // begins.
    loginSend_.IsLogin = false;
    // There is one slot for the waiting caller: a second SDKLogin before the platform answers
    // replaces the first callback.
    loginCallback_ = std::move(callback);
    SDKMgr::Ins().Login(SDKMgr::LoginCallback([](UserInfo user) { HttpProxy::Instance().LoginResult(user); }),
                        loginType);
}

void HttpProxy::LoginResult(const UserInfo& userInfo) {
    _userInfo = userInfo;
    LoginCallback waiting = std::move(loginCallback_);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly. Doing so
    // before Login leaves the slot free for a new SDKLogin.
    loginCallback_ = nullptr;
    Login(std::move(waiting));
}

void HttpProxy::Login(LoginCallback callback) {
    loginSend_.Send(_userInfo, [this, callback = std::move(callback)](bool success, const std::string& text) {
        if (success)
            ResetThrottle();
        else
            CountFailure();
        // Runs after the counters are updated, so the callback already sees the new throttle
        // state.
        if (callback) callback(success, _userInfo, text);
    });
}

void HttpProxy::AddUpdata(const std::string& key, const std::string& userData, UploadCallback callback) {
    updatas_[key] = ServerUpdata{userData, std::move(callback)};
    curTime_ = engine::Time::time();
}

void HttpProxy::Update() {
    if (!IsCanUpData) return;
    if (!IsHasNet()) return;
    // Records queued before the login stay in the map until it succeeds. Data kept from a failed
    // upload does not start a send by itself; it waits for the next queued record.
    if (!loginSend_.IsLogin || updatas_.empty()) return;
    // Both conditions must hold. With a third failure at second 1000, uploads stop until second
    // 1300; one or two failures never hold them back.
    if (NowSeconds() - lastFailTime < 300 && failCount > 2) {
        LogCtrl::LogError("HttpProxy  is fail,failCount =" + std::to_string(failCount));
        return;
    }
    // Each AddUpdata moves curTime_ forward, so with a delay of 5 s, records added at 10 s and 13
    // s leave together no earlier than 18 s.
    if (engine::Time::time() - curTime_ < delayTime) return;
    // Starting from the kept object and writing the pending records over it lets a newer text win
    // over a kept one with the same key.
    nlohmann::json batch = tempUpData_ ? *tempUpData_ : nlohmann::json::object();
    for (const auto& [key, entry] : updatas_) {
        // With exceptions turned off, bad JSON yields a discarded value, which is not an object
        // and so takes the same path as an array or a number.
        nlohmann::json record = nlohmann::json::parse(entry.data, nullptr, false);
        if (!record.is_object()) {
            LogCtrl::LogError("HttpProxy upload '" + key + "' is not a JSON object; dropped");
            continue;
        }
        batch[key] = std::move(record);
    }
    // Records leave the queue before the result is known; if the upload fails, Updata's reply
    // handler puts them into tempUpData_.
    updatas_.clear();
    // A kept object goes on carrying every key sent since, each with its newest text.
    if (tempUpData_) {
        // These tags get a number of their own, just below the one Updata takes next. If batchSeq_
        // is 1, members are tagged 2 and the batch leaves as 3, so a late failure of batch 1
        // cannot overwrite them, while a failure of batch 3 can.
        ++batchSeq_;
        for (const auto& [name, value] : batch.items()) tempSeq_[name] = batchSeq_;
        tempUpData_ = batch;
    }
    Updata("userData", batch);
}

void HttpProxy::Updata(const std::string& key, const nlohmann::json& data) {
    const std::uint64_t seq = ++batchSeq_;
    // The reply handler holds its own copy of the data, because the batch in Update is a local
    // that ends with that call.
    uploadSend_.Send(key, data, [this, data, seq](bool ok, int) {
        if (ok) {
            ResetThrottle();
            return;
        }
        // A member kept from a later batch is newer than this one's: it stays.
        if (!tempUpData_) tempUpData_ = nlohmann::json::object();
        // Data that is not an object has no members to merge, so it is not kept, though the
        // failure still counts.
        if (data.is_object()) {
            for (const auto& [name, value] : data.items()) {
                auto at = tempSeq_.find(name);
                // If batches 1 and 2 both carry the same key and 2 fails first, the key is tagged
                // 2; when 1 fails later, 2 > 1 and the newer value remains.
                if (at != tempSeq_.end() && at->second > seq) continue;
                (*tempUpData_)[name] = value;
                tempSeq_[name] = seq;
            }
        }
        CountFailure();
    });
}

void HttpProxy::CountFailure() {
    ++failCount;
    lastFailTime = NowSeconds();
}

void HttpProxy::ResetThrottle() {
    failCount = 0;
    lastFailTime = 0;
}

void HttpProxy::VisitSend(int visitUserId, int limitLevel, Net::TextCallback callback) {
    visitSend_.Send(visitUserId, limitLevel, std::move(callback));
}

void HttpProxy::VisitFeelSend(int visitUserId, int faceType, Net::ResultCallback callback) {
    visitFeelSend_.Send(visitUserId, faceType, std::move(callback));
}

// The third argument tells the two requests of this sender apart: 0 here with a text, 1 in
// DelSpoofInfo with user id 0 and no text.
void HttpProxy::SpoofInfoSend(int visitUserId, const std::string& tempSpoofInfo, Net::TextCallback callback) {
    spoofInfoSend_.Send(visitUserId, tempSpoofInfo, 0, std::move(callback));
}

void HttpProxy::DelSpoofInfo(Net::TextCallback callback) {
    spoofInfoSend_.Send(0, "", 1, std::move(callback));
}

void HttpProxy::ReciveFPowerSend(int visitUserId, int power, Net::TextCallback callback) {
    reciveFPowerSend_.Send(visitUserId, power, std::move(callback));
}

void HttpProxy::PowerSend(int visitUserId, int type, Net::TextCallback callback) {
    powerSend_.Send(visitUserId, type, std::move(callback));
}

void HttpProxy::LetterInfoSend(const std::string& type, Net::TextCallback callback) {
    letterInfoSend_.Send(type, std::move(callback));
}

void HttpProxy::FriendOpSend(int id, int type, Net::TextCallback callback) {
    friendOpSend_.Send(id, type, std::move(callback));
}

void HttpProxy::GetAlphaTest(AlphaTestCallback callback) {
    noLoginSend_.Send(std::move(callback));
}

void HttpProxy::DelVisitRecord(int visitId, std::function<void(bool)> callback) {
    delVisitRecord_.Send(visitId, std::move(callback));
}

void HttpProxy::BindFaceBook(int, const std::string&, Net::TextCallback) {}

void HttpProxy::SaveProp(const std::string& key, const std::string& value) {
    propSaveSend_.Send(key, value, {});
}

void HttpProxy::Send(int command, const std::string& data, Net::TextCallback callback) {
    Net::SendCallback reply;
    // An empty callback leaves the reply empty too; wrapping it would make a handler that throws
    // std::bad_function_call when the reply arrives.
    if (callback)
        reply = [callback = std::move(callback)](const std::string& text, int, const nlohmann::json*) {
            callback(text);
        };
    baseSend_.Send(command, data, std::move(reply), false);
}

}  // namespace game
