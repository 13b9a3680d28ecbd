/*
 * Starts a guest or account login through the login module and settles its result in
 * LoginCallBack, which updates the static userId and channel, the stored flags and curUserInfo_.
 * The caller's callback waits in loginCallback_: after an online login InitSwKey calls it once the
 * switches are loaded, while a failed guest login releases it straight away with the saved user id
 * if there is one. The preference-backed getters let a stored value override the member, and their
 * setters write both. Platform results arrive in OnActionBack and DoInviteCallBack, which pick
 * their work by the numeric code and read a JSON message.
 */
#include "sdk/SDKMgr.h"

// The login, its first-launch facts and the preference-backed properties,
// the switch arrival, and the platform results the manager hears.

#include <charconv>

#include "core/events/MsgKey.h"
#include "core/log/LogCtrl.h"
#include "core/lua/LuaManager.h"
#include "core/record/GameUserInfo.h"
#include "core/record/LocalDataManager.h"
#include "core/record/LocalSetting.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "sdk/BaseGamePlat.h"
#include "sdk/GFW_Login.h"
#include "sdk/GFW_QhKey.h"
#include "sdk/GameSDK.h"
#include "sdk/HostText.h"
#include "sdk/JsonRead_private.h"
#include "sdk/ModuleManager.h"
#include "sdk/SecretMask.h"
#include "sdk/SwMgr.h"

namespace game {
namespace {

bool Online() {
    return engine::Application::internetReachability != engine::NetworkReachability::NotReachable;
}

// A blob text parsed; null for an empty text or one that is not JSON.
nlohmann::json Blob(const std::string& text) {
    return json_read::Parse(text);
}

// The user record for a log line: its id, name and its extra JSON with the secrets masked.
std::string RecordText(const UserInfo& info) {
    return "UserInfo(userId=" + std::to_string(info.userId) + ",nickName=" + info.nickName +
           ",info=" + (info.info.is_null() ? std::string() : SecretMask::Json(info.info.dump())) + ")";
}

// Accepts a text only if all of it is one decimal int: "42" gives 42, while "", "42a", "+42" and a
// number too large for int give nothing.
std::optional<int> Integer(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [at, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || at != end) return std::nullopt;
    return value;
}

}  // namespace

// An empty loginType means a guest: loginType_ stays empty, though the module is given "guest_88".
// With a network and a login module the result comes through the lambda; otherwise the login fails
// at once with an empty user record.
void SDKMgr::Login(LoginCallback callback, const std::string& loginType) {
    loginCallback_ = std::move(callback);
    if (deviceImei_.empty()) deviceImei_ = "PC";
    // The headless screen's safe area is the whole screen.
    const std::string width = std::to_string(engine::Screen::width);
    const std::string height = std::to_string(engine::Screen::height);
    engine::Debug::Log("GameSDK Login...(x=0,y=0,width=" + width + "/" + width + ",height=" + height + "/" + height +
                       ")");
    isGuest_ = loginType.empty();
    loginType_ = loginType;
    if (Online()) {
        if (auto* login = GameSDK::ModuleMgr().Module<GFW_Login>()) {
            login->Login(
                isGuest_,
                [](bool ret, const UserInfo& userInfo, bool isGameing) {
                    // The lambda captures nothing and passes an empty callback, so the caller's
                    // own stays in loginCallback_ until InitSwKey runs it.
                    Ins().LoginCallBack(ret, userInfo, isGameing, LoginCallback());
                },
                isGuest_ ? "guest_88" : loginType);
            return;
        }
    }
    LoginCallBack(false, UserInfo(), false, loginCallback_);
}

// Takes the record by value because it edits it: fbId is cleared for guests and for the "apple"
// type before the record is stored in curUserInfo_.
void SDKMgr::LoginCallBack(bool ret, UserInfo userInfo, bool /*isGameing*/, const LoginCallback& callback) {
    const int previous = userId;
    channel = GameSDK::GamePlat().DoAction(platActionID::actionGetChannelId, "");
    engine::Debug::Log("login " + std::to_string(previous) + "/" + std::to_string(userInfo.userId) +
                       " channel=" + channel);
    // Set before the result is looked at, so a failed login also replaces userId; the guest branch
    // further down puts the saved id back.
    userId = userInfo.userId;
    const std::string type = loginType_.value_or("");
    if (type == "apple") userInfo.fbId.clear();
    if (isGuest_) {
        userInfo.fbId.clear();
        // Keeps the first id only, since SetLocalUserId does nothing once an id is stored.
        if (ret) SetLocalUserId(userId);
    } else if (ret) {
        SetFBBinded(true);
        if (LocalDataManager* data = LocalDataManager::instance())
            if (LocalSetting* setting = data->LocalSetting()) setting->SetLoginType(loginType_);
    } else {
        // A refused or offline account login is reported as such, bound before or not.
        if (LuaManager* lua = LuaManager::Instance()) lua->CallFunction("ShowLoginFail", type);
        // Leaving here keeps curUserInfo_, the registration day, the AB tag and IsNewUser as they
        // were.
        return;
    }
    engine::Debug::Log("gameweb logined userId=" + std::to_string(userId) + " isGuest=" + HostText::Bool(isGuest_) +
                       " binded=" + HostText::Bool(FBBinded()) + " LoginType=" + type + " userInfo=" +
                       (userInfo.info.is_null() ? std::string() : SecretMask::Json(userInfo.info.dump())));

    const std::string today = HostText::Today();
    // An empty registration day marks the first launch. The AB tag follows the parity of the user
    // id: 7 gives 1 and 8 gives 2. A failed login with id 0 gets no tag, as there is no real id to
    // split on.
    if (RegisterTime().empty()) {
        SetRegisterTime(today);
        if (userId != 0 || ret) SetAbTag(userId % 2 != 0 ? 1 : 2);
        IsNewUser = 1;
    } else {
        // The user counts as new for the whole registration day, so a second login on that day
        // still gives 1 and a login on a later day gives 0.
        IsNewUser = RegisterTime() == today ? 1 : 0;
    }
    engine::Debug::Log("userid = " + std::to_string(userId) + HostText::Bool(ret) + RecordText(userInfo) +
                       " abTag=" + std::to_string(AbTag()) + " RegisterTime=" + RegisterTime());
    curUserInfo_ = userInfo;

    if (!isGuest_ || ret) {
        // The platform path passes none: the switch arrival completes it.
        if (callback) {
            callback(curUserInfo_);
            loginCallback_ = LoginCallback();
        }
    } else {
        // A guest who could not log in goes on under the id of the local save. Ids below 1 count
        // as no save, and then the id from the failed result stays.
        if (LocalDataManager* data = LocalDataManager::instance()) {
            if (const GameUserInfo* saved = data->UserInfo(); saved && saved->UID() >= 1) {
                userId = saved->UID();
                curUserInfo_.userId = saved->UID();
            }
        }
        if (loginCallback_) {
            // The member is emptied before the call, so a callback that starts another login can
            // store a new one without it being wiped afterwards.
            const LoginCallback pending = std::exchange(loginCallback_, LoginCallback());
            pending(curUserInfo_);
        }
    }
    // Once, however many logins complete.
    const BaseGamePlat::PlatHandler invite(&SDKMgr::DoInviteCallBack);
    GameSDK::GamePlat().gamePlatEvent.Remove(invite);
    GameSDK::GamePlat().gamePlatEvent.Add(invite);
}

// Applies the two configuration blobs and then completes the waiting login. The order matters: the
// callback runs last, so it finds the switches set and loginSuc true. A blob that is missing or
// not an object is passed as null, and InitAbTestKey still has to be called then because it marks
// the level check complete.
void SDKMgr::InitSwKey(bool /*ret*/, const nlohmann::json& /*value*/) {
    const std::string velmoCfg = GetQhData("VelmoCfg");
    const std::string abCfg = GetQhData("ABcfg");
    const nlohmann::json sw = Blob(velmoCfg);
    const nlohmann::json ab = Blob(abCfg);
    SwMgr::Ins().InitSwKey(sw.is_object() ? &sw : nullptr);
    SwMgr::Ins().InitAbTestKey(ab.is_object() ? &ab : nullptr);
    SwMgr::Ins().loginSuc = true;
    LogCtrl::Log("VelmoCfg=" + velmoCfg);
    LogCtrl::Log("ABcfg=" + abCfg);
    if (loginCallback_) {
        const LoginCallback pending = std::exchange(loginCallback_, LoginCallback());
        pending(curUserInfo_);
    }
}

// Gives an empty text when the module is not present, which the callers here treat like a missing
// blob.
std::string SDKMgr::GetQhData(const std::string& key) {
    const auto* qhKey = GameSDK::ModuleMgr().Module<GFW_QhKey>();
    return qhKey ? qhKey->GetQhByKey(key) : std::string();
}

void SDKMgr::InitOGameKey() {
    const nlohmann::json blob = Blob(GetQhData("VelmoOgame"));
    SwMgr::Ins().InitOGameKey(blob.is_object() ? &blob : nullptr);
}

std::string SDKMgr::HttpParams() {
    return GameSDK::GamePlat().BaseUrl();
}

// Handles the codes that have their own receiver first, then passes every result, whatever its
// code, to the general action callback. The message is masked for the log only; the callbacks get
// it unchanged.
void SDKMgr::OnActionBack(const std::string& methonName, int code, const std::string& msg) {
    SDKMgr& self = Ins();
    LogCtrl::Log("OnActionBack " + std::string(self.actionCallback_ ? "callback" : "null") + " " + methonName + " " +
                 std::to_string(code) + " " + SecretMask::Json(msg));
    if (code == 2036) {
        // Parsing without exceptions gives a discarded value for bad JSON, which fails the
        // is_object test, so a malformed upload result never reaches the upload callback.
        const nlohmann::json doc = nlohmann::json::parse(msg, nullptr, false);
        if (doc.is_object() && doc.contains("ret") && self.actionUploadCallback_) {
            // Only a numeric ret equal to 1 is success; the text "1" is not. The callback then
            // gets "data" on success or "msg" on failure, with a value that is not a string passed
            // as its JSON text and a missing one as an empty text.
            const bool ok = doc["ret"].is_number() && doc["ret"].get<double>() == 1.0;
            const auto text = [&](const char* key) {
                auto it = doc.find(key);
                if (it == doc.end()) return std::string();
                return it->is_string() ? it->get<std::string>() : it->dump();
            };
            self.actionUploadCallback_(ok, ok ? text("data") : text("msg"));
        }
    } else if (code == 2023) {
        const nlohmann::json doc = nlohmann::json::parse(msg, nullptr, false);
        bool ok = false;
        if (doc.is_object()) {
            auto it = doc.find("ret");
            ok = it != doc.end() && it->is_number() && it->get<double>() == 1.0;
        }
        // Dispatched for a malformed message too, with false, so listeners waiting for the unzip
        // get an answer in each case.
        MessageCenter::Dispatch(MsgKey::OnUnzipResult, ok);
    }
    if (self.actionCallback_) self.actionCallback_(methonName, code, msg);
}

// Reads the inviter's id from the launch path and hands it to the invite callback. Other codes,
// messages without a path and users still marked as new are ignored.
void SDKMgr::DoInviteCallBack(const std::string& /*methonName*/, int code, const std::string& msg) {
    if (code != 2024) return;
    const nlohmann::json doc = nlohmann::json::parse(msg, nullptr, false);
    if (!doc.is_object() || !doc.contains("path") || IsNewUser == 1) return;
    const nlohmann::json& pathValue = doc["path"];
    const std::string path = pathValue.is_string() ? pathValue.get<std::string>() : pathValue.dump();
    std::string part;
    // Splits the path at '&' and takes the first piece containing "inviteID". For
    // "page?inviteID=42&x=1" that is "page?inviteID=42", so text in front of the name does no
    // harm.
    for (std::size_t start = 0; start <= path.size();) {
        const std::size_t amp = path.find('&', start);
        const std::string piece = path.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
        if (piece.find("inviteID") != std::string::npos) {
            part = piece;
            break;
        }
        if (amp == std::string::npos) break;
        start = amp + 1;
    }
    if (part.empty()) return;
    const std::size_t eq = part.find('=');
    if (eq == std::string::npos) return;
    // The id runs from the first '=' to a second one or the end of the piece: "inviteID=42=z"
    // gives "42".
    const std::size_t next = part.find('=', eq + 1);
    const std::string id = part.substr(eq + 1, next == std::string::npos ? std::string::npos : next - eq - 1);
    LogCtrl::Log("邀请id" + id);
    if (id.empty()) return;
    const auto parsed = Integer(id);
    if (!parsed) return;
    LogCtrl::Log("邀请好友成功");
    if (Ins().inviteCallBack_) Ins().inviteCallBack_(*parsed);
}

// The stored preference wins over the member whenever the key exists; the member answers only
// until a value is first stored. The getters for RegisterTime, AbTag and FBBinded follow the same
// rule.
int SDKMgr::PlayGameTimes() const {
    if (engine::PlayerPrefs::HasKey("playGameTimes")) playGameTimes_ = engine::PlayerPrefs::GetInt("playGameTimes", 0);
    return playGameTimes_;
}

void SDKMgr::SetPlayGameTimes(int value) {
    playGameTimes_ = value;
    engine::PlayerPrefs::SetInt("playGameTimes", value);
}

std::string SDKMgr::RegisterTime() const {
    if (engine::PlayerPrefs::HasKey("RegisterTime")) registerTime_ = engine::PlayerPrefs::GetString("RegisterTime", "");
    return registerTime_;
}

// Storing an empty text makes the next completed login count as a first launch, because
// LoginCallBack tests for an empty value.
void SDKMgr::SetRegisterTime(const std::string& value) {
    registerTime_ = value;
    engine::PlayerPrefs::SetString("RegisterTime", value);
}

int SDKMgr::AbTag() const {
    if (engine::PlayerPrefs::HasKey("ABTag")) abTag_ = engine::PlayerPrefs::GetInt("ABTag", -1);
    return abTag_;
}

void SDKMgr::SetAbTag(int value) {
    abTag_ = value;
    engine::PlayerPrefs::SetInt("ABTag", value);
}

// Kept as an integer in the preferences: exactly 1 means bound, and other numbers read as false.
bool SDKMgr::FBBinded() const {
    if (engine::PlayerPrefs::HasKey("FBBinded")) fbBinded_ = engine::PlayerPrefs::GetInt("FBBinded", 0) == 1;
    return fbBinded_;
}

void SDKMgr::SetFBBinded(bool value) {
    fbBinded_ = value;
    engine::PlayerPrefs::SetInt("FBBinded", value ? 1 : 0);
}

// Has no member behind it; -1 means that no id has been stored yet.
int SDKMgr::LocalUserId() const {
    return engine::PlayerPrefs::GetInt("LocalUserId", -1);
}

// The first write wins: after 10 is stored, setting 20 leaves 10 in place.
void SDKMgr::SetLocalUserId(int value) {
    if (!engine::PlayerPrefs::HasKey("LocalUserId")) engine::PlayerPrefs::SetInt("LocalUserId", value);
}

}  // namespace game
