/*
 * Builds the server's GET requests and turns the replies into callbacks. Most command classes
 * format their own fields and pass them to BaseSend::Send, which adds the common fields and the
 * token, sends through HttpManager and grades the reply with Judge. NoLoginSend builds its own
 * request and so also works while the user id is 0. Identity and address are read from SDKMgr and
 * HttpProxy at the moment of sending, so they must be set first. Text must be escaped by the class
 * that adds it, since BaseSend::Send appends its data unchanged.
 */
#include "sdk/NetSend.h"

#include <exception>
#include <memory>

#include "core/config/GameConfig.h"
#include "core/config/SystemInfoMgr.h"
#include "core/log/LogCtrl.h"
#include "core/lua/LuaManager.h"
#include "core/record/GameUserInfo.h"
#include "core/record/LocalDataManager.h"
#include "core/timers/Timer.h"
#include "core/util/MD5.h"
#include "engine/Url.h"
#include "sdk/BuglyMgr.h"
#include "sdk/HttpManager.h"
#include "sdk/HttpProxy.h"
#include "sdk/SDKMgr.h"
#include "sdk/SecretMask.h"

namespace game::Net {
namespace {

using SDK::Scripts::Utils::Timer;

std::string Esc(const std::string& text) {
    return engine::EscapeUrl(text);
}

std::string TextOf(const std::optional<std::string>& text) {
    return text ? *text : std::string();
}

const char* TierName(SystemInfoMgr::MOBILE_TYPE type) {
    switch (type) {
        case SystemInfoMgr::MOBILE_TYPE::low:
            return "low";
        case SystemInfoMgr::MOBILE_TYPE::mid:
            return "mid";
        case SystemInfoMgr::MOBILE_TYPE::high:
            return "high";
    }
    // Reached only for a value outside the enumerators. The switch has no default, so compilers
    // can warn when a new tier is added without a name.
    return "low";
}

// Describes the local player as query fields. Both branches send the same nine names, with zeros
// and empty texts when no user record is loaded. Some names differ from their source: power
// carries Life(), headBox carries IconFrame() and picUrl carries LocalUrl().
std::string PlayerFields() {
    LocalDataManager* manager = LocalDataManager::instance();
    const GameUserInfo* user = manager ? manager->UserInfo() : nullptr;
    if (!user)
        return BaseSend::Fields({{"nickName", ""},
                                 {"diamond", "0"},
                                 {"coin", "0"},
                                 {"power", "0"},
                                 {"lev", "0"},
                                 {"picUrl", ""},
                                 {"fbUrl", ""},
                                 {"fbNickName", ""},
                                 {"headBox", "0"}});
    return BaseSend::Fields({{"nickName", TextOf(user->Name())},
                             {"diamond", std::to_string(user->Diamond())},
                             {"coin", std::to_string(user->Coin())},
                             {"power", std::to_string(user->Life())},
                             {"lev", std::to_string(user->Level())},
                             {"picUrl", TextOf(user->LocalUrl())},
                             {"fbUrl", TextOf(user->FbUrl())},
                             {"fbNickName", TextOf(user->FBNickName())},
                             {"headBox", std::to_string(user->IconFrame())}});
}

// Token, open id and imei never reach a log line in clear.
std::string MaskedQuery(const std::string& query) {
    return SecretMask::Query(query, {"open_id", "imei"});
}

void ReportFailure(int command, const std::string& source, const std::exception& e) {
    BuglyMgr::Report(command, source, e.what());
}

// A text callback that also takes no handler when the caller gave none.
SendCallback TextReply(const char* logLine, TextCallback callback) {
    // `logLine` is kept as a bare pointer until the reply comes, so pass a string literal; null
    // turns the log line off. The handler gets the raw text whatever the code, and an empty text
    // when the request could not be sent.
    return [logLine, callback = std::move(callback)](const std::string& text, int, const nlohmann::json*) {
        if (logLine) LogCtrl::LogWarning(std::string(logLine) + text);
        if (callback) callback(text);
    };
}

SendCallback ResultReply(const char* logLine, ResultCallback callback) {
    return [logLine, callback = std::move(callback)](const std::string& text, int code, const nlohmann::json*) {
        LogCtrl::LogWarning(std::string(logLine) + text);
        // Reduces the code to two outcomes: 1 becomes (true, 0) and anything else (false, -100),
        // so the caller cannot tell an expired login from another failure.
        if (callback) callback(code == 1, code == 1 ? 0 : -100);
    };
}

}  // namespace

const std::string& NetType::ServerUrl() {
    return HttpProxy::ServerUrl;
}
const std::string& NetType::SecretKey() {
    return HttpProxy::serviceSalt;
}

int BaseSend::userId() {
    return SDKMgr::userId;
}

// Each field starts with "&", so the result can be appended straight to a query: nickName "a b"
// becomes "&nickName=" plus the escaped text. Only values are escaped, so names must be plain
// literals.
std::string BaseSend::Fields(std::initializer_list<std::pair<const char*, std::string>> fields) {
    std::string out;
    for (const auto& [name, value] : fields) out += std::string("&") + name + "=" + Esc(value);
    return out;
}

// Reduces a reply to 1, -2, -3 or -1, the last standing for everything else. {"ret":1} gives 1,
// while {"ret":0}, {"ret":"1"}, a reply without ret and text that is not JSON all give -1.
int BaseSend::Judge(const std::string& text) {
    // With exceptions switched off, a parse error yields a discarded value, which the is_object
    // test then rejects.
    const nlohmann::json reply = nlohmann::json::parse(text, nullptr, false);
    if (!reply.is_object()) return -1;
    const auto ret = reply.find("ret");
    if (ret == reply.end() || !ret->is_number_integer()) return -1;
    const auto value = ret->get<long long>();
    if (value == 1) return 1;
    if (value == -2) return -2;
    if (value == -3) return -3;
    return -1;
}

// Sends one command and reports back through the callback, which may be empty. Failures before the
// request goes out call it with empty text and -1 before this function returns, so callers must be
// ready for the callback that early.
void BaseSend::Send(int command, const std::string& data, SendCallback callback, bool isAddUserData) {
    if (!HttpProxy::Instance().IsHasNet()) {
        LogCtrl::LogWarning("Net is not connect");
        if (callback) callback("", -1, nullptr);
        return;
    }
    const int user = userId();
    // Id 0 stops the request without a log line. This holds for the login command too, so the user
    // id has to be known before LoginSend is used.
    if (user == 0) {
        if (callback) callback("", -1, nullptr);
        return;
    }
    std::string url;
    try {
        const std::string time = std::to_string(Timer::GetTimeStamp(true));
        // The token is the MD5 of time, user id and key joined without separators. The same time
        // and id must also go into the query, so the values are taken once and used in both
        // places.
        const std::string token = SDK::Scripts::Utils::MD5::GetMD5(time + std::to_string(user) + NetType::SecretKey());
        url = NetType::ServerUrl() + "?command=" + std::to_string(command) + "&open_id=" + Esc(SDKMgr::openId) +
              "&token=" + token + "&time=" + time + "&test=" + std::to_string(NetType::IsTest) +
              "&userId=" + std::to_string(user) + "&gameId=" + std::to_string(SDKMgr::gameId) +
              "&appid=" + std::to_string(SDKMgr::appId) + "&imei=" + Esc(SDKMgr::Ins().deviceImei()) +
              "&channel=" + Esc(SDKMgr::channel);
        // PlayerFields brings its own leading "&", while `data` gets one here and must not start
        // with one.
        if (isAddUserData) url += PlayerFields();
        if (!data.empty()) url += "&" + data;
        if (const GameConfig* config = GameConfig::Instance(); config && config->useLog)
            LogCtrl::LogWarning("HttpProxy Send command = " + std::to_string(command) +
                                "  postStr=" + MaskedQuery(url));
    } catch (const std::exception& e) {
        // The caller still hears of it once.
        ReportFailure(command, "BaseSend", e);
        LogCtrl::LogError("BaseSend " + std::to_string(command) + " Send is error,e=" + e.what());
        if (callback) callback("", -1, nullptr);
        return;
    }
    // The lambda holds copies of the command and the callback, so the reply does not depend on the
    // caller's variables still existing.
    LuaFramework::HttpManager::Get(url, [command, callback](const std::string& text) {
        bool called = false;
        try {
            const int code = Judge(text);
            LogCtrl::Log(std::string("base send text =") + (code == 1 ? "True" : "False"));
            // Set before the call, so that a callback which throws is not called a second time
            // from the catch block.
            called = true;
            if (callback) callback(text, code, nullptr);
            // The callback has already run at this point. Code -3 shows the Lua login tip. Code -2
            // starts a new login, except after the login command itself, which could otherwise
            // repeat without end; the failed request is not sent again.
            if (code == -3) {
                if (LuaManager* lua = LuaManager::Instance()) lua->CallFunction("ShowOffsiteLoginTip");
            } else if (code == -2 && command != NetType::Login) {
                HttpProxy::Instance().Login(nullptr);
            }
        } catch (const std::exception& e) {
            ReportFailure(command, "HttpManager", e);
            LogCtrl::LogError(std::to_string(command) + " HttpManager Get is error,e=" + e.what());
            if (!called && callback) callback(text, -1, nullptr);
        }
    });
}

// The reply handler keeps `this`, so the LoginSend object must outlive the request. The login goes
// out without the player fields.
void LoginSend::Send(const UserInfo& _userInfo, std::function<void(bool, const std::string&)> callback) {
    // Cleared first, so it reads false while the login is under way and stays false if the request
    // never leaves.
    IsLogin = false;
    const std::string data =
        "gameVer=" + Esc(GameConfig::Instance() ? GameConfig::Instance()->projectVersion : std::string()) +
        "&fbId=" + Esc(_userInfo.fbId) + "&nickName=" + Esc(_userInfo.nickName) +
        "&mobileType=" + TierName(SystemInfoMgr::Ins().MobileType());
    BaseSend::Send(
        NetType::Login, data,
        [this, callback = std::move(callback)](const std::string& text, int code, const nlohmann::json*) {
            // The reply text is masked before logging. If that throws, IsLogin stays false and the
            // caller is still told below.
            try {
                LogCtrl::LogWarning("HttpProxy Login txt =" + SecretMask::Json(text));
                IsLogin = code == 1;
            } catch (const std::exception& e) {
                LogCtrl::LogWarning(std::string("HttpProxy Login error=") + e.what());
            }
            if (callback) callback(IsLogin, text);
        },
        false);
}

// Uploads one JSON value under a field named by `key`. The key shares the query with the fields
// added by BaseSend::Send and PlayerFields, so it should not repeat names such as time or coin.
void UploadSend::Send(const std::string& key, const nlohmann::json& data, ResultCallback callback) {
    // Compact output in which invalid UTF-8 is replaced instead of throwing. That matters because
    // this line runs outside the try block of BaseSend::Send, so an exception would reach the
    // caller.
    const std::string text = data.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    LogCtrl::LogWarning("HttpProxy Updata txt00 =" + text);
    BaseSend::Send(NetType::UpData, Esc(key) + "=" + Esc(text),
                   ResultReply("HttpProxy Updata txt =", std::move(callback)), true);
}

// The handler receives the server's text unjudged, so it has to look at ret itself.
void VisitSend::Send(int visitUserId, int limitLevel, TextCallback callback) {
    BaseSend::Send(NetType::Visit,
                   "visitUserId=" + std::to_string(visitUserId) + "&limitlevel=" + std::to_string(limitLevel),
                   TextReply("VisitSend Send txt =", std::move(callback)), false);
}

void BindFaceBook::Send(int id, const std::string& friendInfos, TextCallback callback) {
    BaseSend::Send(
        NetType::BingFacebook, "fbId=" + std::to_string(id) + "&fbFriendsId=" + Esc(friendInfos),
        [callback = std::move(callback)](const std::string& text, int code, const nlohmann::json* parsed) {
            LogCtrl::LogWarning("BindFaceBook Send txt =" + text);
            std::string friends;
            if (code == 1 && parsed) {
                auto member = parsed->find("fbFriendsInfo");
                if (member != parsed->end())
                    friends = member->is_string() ? member->get<std::string>() : member->dump();
            }
            if (callback) callback(friends);
        },
        false);
}

void FriendOpSend::Send(int visitUserId, int type, TextCallback callback) {
    const std::string data = "otherUserId=" + std::to_string(visitUserId) + "&type=" + std::to_string(type);
    // Without a handler an empty SendCallback is passed on, which BaseSend::Send skips. With one,
    // the null log line keeps the reply text out of the log.
    BaseSend::Send(NetType::FriendOP, data, callback ? TextReply(nullptr, std::move(callback)) : SendCallback(), false);
}

void SpoofInfoSend::Send(int visitUserId, const std::string& tempSpoofInfo, int delType, TextCallback callback) {
    // A nonzero delType is sent alone, and the user id and text are ignored: delType 2 gives
    // "delType=2". Zero sends all three fields.
    const std::string data = delType != 0 ? "delType=" + std::to_string(delType)
                                          : "otherUserId=" + std::to_string(visitUserId) +
                                                "&tempSpoofInfo=" + Esc(tempSpoofInfo) + "&delType=0";
    BaseSend::Send(NetType::SpoofInfo, data, TextReply("SpoofInfoSend Send txt =", std::move(callback)), false);
}

void PowerSend::Send(int visitUserId, int type, TextCallback callback) {
    BaseSend::Send(NetType::Power, "otherUserId=" + std::to_string(visitUserId) + "&type=" + std::to_string(type),
                   TextReply("PowerSend Send txt =", std::move(callback)), false);
}

void LetterInfoSend::Send(const std::string& type, TextCallback callback) {
    // The brackets are added here and escaped with the content, so callers pass the bare list:
    // "1,2" reaches the server as "[1,2]".
    BaseSend::Send(NetType::LetterInfo, "type=" + Esc("[" + type + "]"),
                   callback ? TextReply(nullptr, std::move(callback)) : SendCallback(), false);
}

void ReciveFPowerSend::Send(int visitUserId, int power, TextCallback callback) {
    BaseSend::Send(NetType::ReciveFPower,
                   "otherUserId=" + std::to_string(visitUserId) + "&power=" + std::to_string(power),
                   TextReply("ReciveFPowerSend Send txt =", std::move(callback)), false);
}

// Passes on only whether ret was 1; the reply text goes to the log and not to the caller.
void DelVisitRecord::Send(int visitId, std::function<void(bool)> callback) {
    BaseSend::Send(
        NetType::DelVisitRecord, "visitId=" + std::to_string(visitId),
        [callback = std::move(callback)](const std::string& text, int code, const nlohmann::json*) {
            LogCtrl::LogWarning("DelVisitRecord Send txt =" + text);
            if (callback) callback(code == 1);
        },
        false);
}

// Works like UploadSend, but `data` is already text and is sent as it is, without a JSON dump. The
// player fields go along, and the same care about key names applies.
void PropSaveSend::Send(const std::string& key, const std::string& data, ResultCallback callback) {
    LogCtrl::LogWarning("HttpProxy prop Updata txt00 =" + data);
    BaseSend::Send(NetType::SaveProps, Esc(key) + "=" + Esc(data),
                   ResultReply("HttpProxy prop Updata txt =", std::move(callback)), true);
}

void VisitFeelSend::Send(int, int, ResultCallback) {}

// Fetches a record without a logged-in user: the id is fixed at 1 and the user id is never
// consulted. The callback gets nullopt when there is no network, when building the request throws,
// or when the reply has no usable data object.
void NoLoginSend::Send(AlpCallback callback) {
    if (!HttpProxy::Instance().IsHasNet()) {
        LogCtrl::LogWarning("Net is not connect");
        if (callback) callback(std::nullopt);
        return;
    }
    std::string url;
    try {
        const std::string time = std::to_string(Timer::GetTimeStamp(false));
        // The "1" hashed here has to match userId=1 in the query below.
        const std::string token = SDK::Scripts::Utils::MD5::GetMD5(time + "1" + NetType::SecretKey());
        url = NetType::ServerUrl() + "?command=" + std::to_string(NetType::NoLoginSend) +
              "&open_id=" + Esc(SDKMgr::openId) + "&token=" + token + "&time=" + time + "&test=1&userId=1" +
              "&gameId=" + std::to_string(SDKMgr::gameId) + "&appid=" + std::to_string(SDKMgr::appId) +
              "&imei=" + Esc(SDKMgr::Ins().deviceImei());
        LogCtrl::LogWarning("HttpProxy Send command = " + std::to_string(NetType::NoLoginSend) +
                            "  postStr=" + MaskedQuery(url));
    } catch (const std::exception& e) {
        LogCtrl::LogError("BaseSend " + std::to_string(NetType::NoLoginSend) + " Send is error,e=" + e.what());
        if (callback) callback(std::nullopt);
        return;
    }
    LuaFramework::HttpManager::Get(url, [callback](const std::string& text) {
        LogCtrl::LogWarning("HttpProxy Send NoLoginSend callback txt=" + text);
        std::optional<AlpTestInfo> info;
        // Judge is not used, so ret plays no part: the record is taken whenever `data` is an
        // object.
        const nlohmann::json reply = nlohmann::json::parse(text, nullptr, false);
        // An empty reply is not logged as an error, but it still ends in nullopt.
        if (!text.empty() && !reply.is_object())
            LogCtrl::LogError(std::to_string(NetType::NoLoginSend) +
                              " HttpManager Get is error,e=the reply is not JSON");
        if (reply.is_object()) {
            if (auto data = reply.find("data"); data != reply.end() && data->is_object()) {
                // Each member is read only if it has the expected type and otherwise keeps its
                // default, so a partly filled reply still gives a record. An empty data object
                // gives one with no ids.
                AlpTestInfo record;
                if (auto ids = data->find("ids"); ids != data->end() && ids->is_array()) {
                    // Numbers are turned into their JSON text and other types are skipped: ["a",
                    // 7, null] gives "a" and "7".
                    for (const auto& id : *ids) {
                        if (id.is_string())
                            record.ids.push_back(id.get<std::string>());
                        else if (id.is_number())
                            record.ids.push_back(id.dump());
                    }
                }
                if (auto dir = data->find("dir"); dir != data->end() && dir->is_string())
                    record.dir = dir->get<std::string>();
                if (auto of = data->find("o_f"); of != data->end() && of->is_number_integer())
                    record.o_f = of->get<int>();
                info = std::move(record);
            }
        }
        // Runs outside any try block, so an exception from the callback passes on to HttpManager.
        if (callback) callback(info);
    });
}

}  // namespace game::Net
