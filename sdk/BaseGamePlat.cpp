/*
 * Gives every platform its common base: it sends numbered actions out and turns the platform's
 * JSON answers into events for the game. OnCallBack sorts an incoming record by method name into
 * login, payment or action handling, and each path ends in Raise, which calls the gamePlatEvent
 * handlers. A successful login first passes through ParseLoginMsg, which fills the user info,
 * token and stored credentials. Init must run before the login types are of use, since it builds
 * their list and takes over the configuration.
 */
#include "sdk/BaseGamePlat.h"

#include <algorithm>
#include <array>
#include <exception>

#include "core/platform/Debuger.h"
#include "core/platform/Prefs.h"
#include "core/platform/SdkUtil.h"
#include "engine/Log.h"
#include "sdk/CallBackCode.h"
#include "sdk/CredentialStore.h"
#include "sdk/JsonData.h"
#include "sdk/SecretMask.h"

namespace game {
namespace {

using SDK::Scripts::Utils::Debuger;
using SDK::Scripts::Utils::Prefs;
using SDK::Scripts::Utils::Util;

struct LoginTypeRow {
    const char* name;
    const char* param;
    const char* methon;
};

// The login types the game knows; action 152 says which of them the build offers.
constexpr std::array<LoginTypeRow, 13> kBuiltInLoginTypes{{
    {"ysdk_wx", "WX_LOGIN", "action88"},
    {"wx_88", "WX_LOGIN", "action88"},
    {"vivo", "VIVO_LOGIN", "action88"},
    {"xianliao", "SG_LOGIN", "action88"},
    {"ysdk_qq", "QQ_LOGIN", "action88"},
    {"guest_88", "GUEST_LOGIN", "action88"},
    {"fb_88", "FB_LOGIN", "action88"},
    {"apple", "APPLE_LOGIN", "action88"},
    {"phone_88", "PHONE_LOGIN", "action88"},
    {"guest", "", "login"},
    {"default", "", "login"},
    {"huawei_88", "HUAWEI_LOGIN", "action88"},
    {"vivo_88", "VIVO_LOGIN", "action88"},
}};

// The same key is used in the credential store and in the plain preferences, which lets
// StoredPassword fall back from one to the other.
constexpr const char* kPasswordKey = "plat_password";

// A JSON null counts as missing. The contains test has to come first, because indexing a const
// document with an absent key is not allowed.
bool Has(const nlohmann::json& doc, const char* key) {
    return doc.contains(key) && !doc[key].is_null();
}

std::string Text(const nlohmann::json& doc, const char* key) {
    return Util::JsonData<std::string>(doc, key);
}

// Text that cannot be converted gives 0 instead of an exception, so a malformed coin balance does
// not abort the login parse.
float Float(const nlohmann::json& doc, const char* key) {
    try {
        return Util::string2float(Text(doc, key));
    } catch (const std::exception&) {
        return 0.0f;
    }
}

/// "玩家" and the last five digits of the user id (all of them when fewer).
std::string DefaultNickName(int userId) {
    // User id 1234567 gives the digits 34567 after the prefix, while 42 is kept whole.
    const std::string digits = std::to_string(userId);
    return "玩家" + (digits.size() > 5 ? digits.substr(digits.size() - 5) : digits);
}

}  // namespace

void BaseGamePlat::RegisterListing(const std::string& objectName) {
    _listingName = objectName;
}

// The channel copied from the configuration is only provisional: UpdateChannel at the end replaces
// it with the platform's answer, even an empty one. The game id and version are sent as JSON
// strings, not numbers.
void BaseGamePlat::Init(const SDKPlatCfg& cfg) {
    RegisterLoginType();
    _appId = cfg.appId;
    _gameId = cfg.gameId;
    _domain = cfg.domain;
    _channel = cfg.channel;
    _gameVersion = cfg.gameVersion;
    _cfg = cfg;
    DoAction(platActionID::action_SetGameId, nlohmann::json{{"gameId", std::to_string(_gameId)}}.dump());
    DoAction(platActionID::action_SetGameVersion, nlohmann::json{{"gameVersion", std::to_string(_gameVersion)}}.dump());
    UpdateChannel();
}

void BaseGamePlat::Login(bool /*isGuest*/, const std::string& /*loginType*/) {}

void BaseGamePlat::QhAccount(const std::string& /*loginType*/) {
    DoAction(platActionID::actionLogOut, "");
}

void BaseGamePlat::Paay(const std::string& /*zfInfo*/) {}

std::string BaseGamePlat::DoAction(platActionID id, const std::string& str) {
    return BaseGamePlat::DoAction(static_cast<int>(id), str);
}

// The base version only logs, with the message masked first, and answers with an empty string.
// Callers take that as no answer: RegisterLoginType, for instance, then offers just "default".
std::string BaseGamePlat::DoAction(int id, const std::string& str) {
    Debuger::LogDebug("platform -> action = " + std::to_string(id) + ",msg = " + SecretMask::Json(str));
    return {};
}

void BaseGamePlat::accountLogin(const std::string& /*username*/, const std::string& /*password*/) {
    Debuger::Log("该平台不支持");
}

void BaseGamePlat::OnCallBack(const std::string& msg) {
    const std::optional<JsonData> record = JsonData::Parse(msg);
    // Text that does not parse into a record is dropped without an event, as is a record with any
    // other method name.
    if (!record) return;
    if (record->methodName == "login" || record->methodName == "switchAccount") {
        OnLoginBack(record->errorCode, record->data);
    } else if (record->methodName == "pay") {
        OnZfBack(record->errorCode, record->data);
    } else if (record->methodName == "action") {
        OnEventBack(record->errorCode, record->data);
    }
}

void BaseGamePlat::OnLoginBack(int code, const std::string& data) {
    // The success code is replaced by the parser's verdict, 1 or 0, so a platform success with a
    // bad payload reaches the handlers as 0. Other codes pass unchanged.
    if (code == static_cast<int>(CallBackCode::BACK_SUCCESS)) code = ParseLoginMsg(data);
    // Channel and base URL are refreshed before the event goes out, so login handlers already see
    // the new values.
    UpdateChannel();
    _baseUrl = DoAction(platActionID::actionGet_WebCommomUrlStr, "");
    Raise("login", code, data);
}

void BaseGamePlat::OnZfBack(int code, const std::string& data) {
    Raise("pay", code, data);
}

void BaseGamePlat::OnEventBack(int code, const std::string& data) {
    // This login arrives wrapped in an action event, with its own code and message inside. It is
    // unpacked into the normal login path, and the outer event is still raised afterwards, so
    // handlers get "login" first and then "action".
    if (code == static_cast<int>(platActionID::eventPlatLoginByYSDK)) {
        const nlohmann::json doc = nlohmann::json::parse(data, nullptr, false);
        try {
            // Throwing here sends a malformed payload to the same catch as a failed read, which
            // reports the login as failed with code 0.
            if (!doc.is_object()) throw std::invalid_argument("the data is not a JSON object");
            const int loginCode = Util::JsonData<int>(doc, "code");
            engine::Debug::Log("ysdk result: " + std::to_string(loginCode));
            OnLoginBack(loginCode, Text(doc, "msg"));
        } catch (const std::exception& e) {
            engine::Debug::LogError(std::string("parse 131 error:") + e.what());
            OnLoginBack(0, "");
        }
    }
    Raise("action", code, data);
}

// Returns 1 when the login is accepted and 0 otherwise. Only a "ret" of 1 is accepted; a missing
// one is read as -1 and fails before any user field is touched. Most optional fields are guarded
// by Has, so an absent one keeps its value from an earlier login.
int BaseGamePlat::ParseLoginMsg(const std::string& loginMsg) {
    const nlohmann::json doc = nlohmann::json::parse(loginMsg, nullptr, false);
    if (!doc.is_object()) return 0;
    const int ret = Has(doc, "ret") ? Util::JsonData<int>(doc, "ret") : -1;
    if (ret != 1) {
        Debuger::LogDebug("login plat faild ret = " + std::to_string(ret));
        return 0;
    }
    if (Has(doc, "userId")) _userInfo.userId = Util::JsonData<int>(doc, "userId");
    if (Has(doc, "time")) _userInfo.timeExpire = Util::string2long(Text(doc, "time"));
    if (Has(doc, "gender")) _userInfo.gender = Text(doc, "gender") == "F" ? 0 : 1;
    const std::string accountName = Text(doc, "accountName");
    std::string nickName = Text(doc, "nickName");
    // The account name stands in for a missing nickname, and the generated name for both. That
    // last case uses the user id, so userId has to be read earlier.
    if (nickName.empty()) nickName = accountName.empty() ? DefaultNickName(_userInfo.userId) : accountName;
    _userInfo.nickName = nickName;
    if (Has(doc, "icon")) _userInfo.headIndex = Util::JsonData<int>(doc, "icon");
    if (Has(doc, "iconUrl")) _userInfo.picUrl = Text(doc, "iconUrl");
    if (Has(doc, "deviceToken")) _userInfo.deviceToken = Text(doc, "deviceToken");
    if (Has(doc, "platCoin")) _userInfo.platCoin = Float(doc, "platCoin");
    if (Has(doc, "platId")) _userInfo.fbId = Text(doc, "platId");
    if (Has(doc, "username")) Prefs::SetItem("plat_username", Text(doc, "username"));
    // An empty password leaves the stored one untouched. The clear copy is blanked only once the
    // store has accepted the new value.
    if (const std::string password = Text(doc, "password"); !password.empty()) {
        // Encrypted, and the clear copy an older build kept is dropped.
        if (CredentialStore::Set(kPasswordKey, password)) Prefs::SetItem(kPasswordKey, "");
    }
    if (Has(doc, "token")) _token = Text(doc, "token");
    if (Has(doc, "time")) _time = Util::JsonData<int>(doc, "time");
    _userInfo.info = doc;
    return 1;
}

void BaseGamePlat::RegisterLoginType() {
    _loginTypes.clear();
    // Added before the platform is asked, so every early return below still leaves one usable
    // type.
    _loginTypes.emplace_back("default", PLAT_LOGIN_TYPE("default", "", "login"));
    const std::string answer = DoAction(platActionID::action_Plat_Login_Type, "");
    if (answer.empty()) {
        Debuger::Log("sdk -> 没有配置登录方式,只支持游客");
        return;
    }
    const nlohmann::json doc = nlohmann::json::parse(answer, nullptr, false);
    if (!doc.is_object() || !doc.contains("loginsdk") || !doc["loginsdk"].is_array()) return;
    // Unknown names, non-strings and repeats are skipped. An answer listing "guest", "foo",
    // "guest" and "vivo" yields default, guest and vivo, in that order.
    for (const nlohmann::json& name : doc["loginsdk"]) {
        if (!name.is_string()) continue;
        const auto row = std::find_if(kBuiltInLoginTypes.begin(), kBuiltInLoginTypes.end(),
                                      [&](const LoginTypeRow& r) { return name.get<std::string>() == r.name; });
        if (row == kBuiltInLoginTypes.end()) continue;
        const bool known = std::any_of(_loginTypes.begin(), _loginTypes.end(),
                                       [&](const auto& entry) { return entry.first == row->name; });
        if (!known) _loginTypes.emplace_back(row->name, PLAT_LOGIN_TYPE(row->name, row->param, row->methon));
    }
}

void BaseGamePlat::UpdateChannel() {
    _channel = DoAction(platActionID::actionGetChannelId, "");
    Debuger::Log("channel = " + _channel);
}

PLAT_LOGIN_TYPE BaseGamePlat::GetLoginType(const std::string& type) const {
    for (const auto& [name, row] : _loginTypes)
        if (name == type) return row;
    // An unknown type falls back to the registered default; the literal row below serves when the
    // list is still empty, as before Init.
    for (const auto& [name, row] : _loginTypes)
        if (name == "default") return row;
    return PLAT_LOGIN_TYPE("default", "", "login");
}

std::vector<std::string> BaseGamePlat::GetLoginTypes() const {
    std::vector<std::string> names;
    for (const auto& entry : _loginTypes) names.push_back(entry.first);
    return names;
}

void BaseGamePlat::Raise(const std::string& methonName, int code, const std::string& data) {
    // The loop walks a snapshot instead of the live handler list, and a handler that throws a
    // standard exception is logged without keeping the later ones from their turn.
    const auto handlers = gamePlatEvent.Snapshot();
    for (const PlatHandler& handler : *handlers) {
        try {
            handler(methonName, code, data);
        } catch (const std::exception& e) {
            engine::Debug::LogException("platform -> a handler of \"" + methonName + "\" failed: " + e.what());
        }
    }
}

std::string BaseGamePlat::StoredPassword() {
    // The encrypted store wins over the preferences; with neither, the result is an empty string.
    if (std::optional<std::string> password = CredentialStore::Get(kPasswordKey)) return *password;
    // A value an older build kept in clear is still honoured.
    return Prefs::GetItem(kPasswordKey, "");
}

}  // namespace game
