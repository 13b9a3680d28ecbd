/*
 * Runs two login paths that end in the same kept callback. The platform path goes from Login to
 * the platform layer and returns through OnPlatEventLoginBack. The socket path starts in
 * ConnServer, gets a gateway, connects, sends the login message from _login and ends in
 * OnLoginServerBack. The flag _serverLoginWaiting marks a socket login in progress: its steps
 * check it, and FinishServerLogin clears it, so late events are ignored. ConnServer takes no
 * callback itself, so Login must have stored one for its result to be heard.
 */
#include "sdk/GFW_Login.h"

#include <stdexcept>

#include "core/platform/Debuger.h"
#include "core/platform/SdkUtil.h"
#include "sdk/BaseGamePlat.h"
#include "sdk/GameSDK.h"
#include "sdk/HostText.h"
#include "sdk/HttpClient.h"
#include "sdk/ModuleManager.h"
#include "sdk/MsgCmdID.h"
#include "sdk/ProtoHelper.h"
#include "sdk/QueryFormat.h"
#include "sdk/SdkSettings.h"
#include "sdk/proto/common.pb.h"

namespace game {
namespace {

using SDK::Scripts::Utils::Debuger;
using SDK::Scripts::Utils::HttpClient;
using SDK::Scripts::Utils::Util;
using SDK::Scripts::Utils::WebData;

constexpr int kLoginProcVer = 102010;

// The constructor and destructor both build the handler here, so Add and Remove name the same
// object and method.
NetWork::ConnectEvent::Handler ConnectHandlerOf(GFW_Login* self) {
    return NetWork::ConnectEvent::Handler::Bind(self, &GFW_Login::ConnServerBack);
}

// A reply value that is not a bool reads as false, with an error line.
bool InfoBool(const nlohmann::json& info, std::string_view key) {
    try {
        return Util::JsonData<bool>(info, key);
    } catch (const std::invalid_argument& e) {
        Debuger::LogError(std::string("login -> ") + e.what());
        return false;
    }
}

}  // namespace

GFW_Login::GFW_Login() {
    // A virtual call in a constructor runs this class's own version, even for a derived object.
    RegisterNetProcess();
    GameSDK::Net().connectEvent.Add(ConnectHandlerOf(this));
    GameSDK::Net().disConnectEvent.Add(NetWork::DisConnectEvent::Handler::Bind(this, &GFW_Login::OnDisConnect));
}

GFW_Login::~GFW_Login() {
    // The handlers are bound to the raw this pointer, so leaving them in the events would call a
    // destroyed object.
    GameSDK::Net().connectEvent.Remove(ConnectHandlerOf(this));
    GameSDK::Net().disConnectEvent.Remove(NetWork::DisConnectEvent::Handler::Bind(this, &GFW_Login::OnDisConnect));
}

void GFW_Login::RegisterNetProcess() {
    ProcessMap map;
    map[FrameWork::Scripts::Module::Login::MsgCmdID::CMD_ID_LOGIN] = [this](const NetWork::Bytes& b) {
        OnLoginServerBack(b);
    };
    _systemDicProcess = std::move(map);
}

void GFW_Login::Login(bool isGuest, LoginFunc cb, const std::string& loginType) {
    // Stored before the platform is asked, so an answer during the call finds it. It replaces the
    // callback of an earlier login.
    _loginBack = std::move(cb);
    LoginWeb(isGuest, loginType);
}

void GFW_Login::LoginWeb(bool isGuest, const std::string& loginType) {
    GameSDK::GamePlat().Login(isGuest, loginType.empty() ? "default" : loginType);
}

void GFW_Login::OnPlatEventLoginBack(int code, const std::string& /*data*/) {
    // Code 1 is success, any other code failure; this path always reports isGaming as false.
    OnLoginFinish(code == 1, false);
}

void GFW_Login::OnLoginFinish(bool ret, bool isGaming) {
    Debuger::LogDebug("login -> login server result " + HostText::Bool(ret));
    if (!_loginBack) return;
    // Called through a copy, because the callback may start another Login and replace _loginBack
    // while it runs.
    const LoginFunc callback = _loginBack;  // kept: a later login calls it again
    callback(ret, GameSDK::GamePlat().PlatUserInfo(), isGaming);
}

bool GFW_Login::FinishServerLogin(bool ret, bool isGaming) {
    if (!_serverLoginWaiting) return false;
    // Cleared before the callback, so a callback that calls ConnServer again keeps the flag it has
    // just set.
    _serverLoginWaiting = false;
    OnLoginFinish(ret, isGaming);
    return true;
}

void GFW_Login::ConnServer() {
    // Raised first, since OnGateway and ConnServerBack return at once while it is down.
    _serverLoginWaiting = true;
    auto* gateways = GameSDK::ModuleMgr().Module<game::ConnServer>();
    if (!gateways) {
        // An empty shard has no address, so OnGateway ends the login with failure.
        OnGateway({});
        return;
    }
    std::weak_ptr<GFW_Login*> self = alive_;
    gateways->GetIP([self](const ConnServer::ServerShard& shard) {
        if (const auto alive = self.lock()) (*alive)->OnGateway(shard);
    });
}

void GFW_Login::OnGateway(const ConnServer::ServerShard& shard) {
    // The login may have ended while the gateway was being fetched, for example by a disconnect;
    // no connection is opened then.
    if (!_serverLoginWaiting) return;
    if (shard.serverip.empty()) {
        FinishServerLogin(false, false);
        return;
    }
    GameSDK::Net().ConnectServer(shard.serverip, shard.serverport);
}

void GFW_Login::ConnServerBack(bool ret) {
    // Only a socket login in progress listens; a connection nobody asked
    // this module for sends no login request.
    if (!_serverLoginWaiting) return;
    // A good connection does not finish the login: the flag stays up until the server answers or
    // the connection drops.
    if (ret) {
        _login();
    } else {
        FinishServerLogin(false, false);
    }
}

void GFW_Login::OnDisConnect() {
    // Ends a waiting login with failure; with none waiting, FinishServerLogin returns without
    // calling anything.
    FinishServerLogin(false, false);
}

void GFW_Login::_login() {
    const BaseGamePlat& plat = GameSDK::GamePlat();
    const UserInfo user = plat.PlatUserInfo();
    // Refers into the local user above, which must live as long as info is read.
    const nlohmann::json& info = user.info;

    tavelon::Req_Login msg;
    msg.set_userid(user.userId);
    // Keeps the low 32 bits: 2147483648 goes out as -2147483648, and 4294967297 as 1.
    msg.set_expiretime(static_cast<std::int32_t>(static_cast<std::uint32_t>(user.timeExpire & 0xFFFFFFFF)));
    msg.set_certstr(Util::JsonData<std::string>(info, "key"));
    msg.set_isnewuser(InfoBool(info, "isNewUser"));
    msg.set_nickname(user.nickName);
    // The prefix matches https as well. A web address goes in picurl2 and other text in picurl,
    // with the unused field sent empty.
    if (user.picUrl.starts_with("http")) {
        msg.set_picurl2(user.picUrl);
        msg.set_picurl("");
    } else {
        msg.set_picurl(user.picUrl);
        msg.set_picurl2("");
    }
    msg.set_procver(kLoginProcVer);
    msg.set_sex(user.gender);
    msg.set_pf("1");
    msg.set_imei(Util::JsonData<std::string>(info, "imei"));
    msg.set_gameid(plat.GameId());
    // The field stays unset for an empty channel.
    if (!plat.Channel().empty()) msg.set_channel(plat.Channel());
    msg.set_ver(std::to_string(plat.GameVersion()));
    msg.set_lang(user.language);
    msg.set_openid(user.openId);
    msg.set_plattype(Util::JsonData<int>(info, "platType"));
    const bool hasNetwork = info.is_object() && info.contains("network");
    // A record without "network" sends "0" instead of going through JsonData.
    msg.set_network(hasNetwork ? Util::JsonData<std::string>(info, "network") : "0");
    msg.set_carrier(Util::JsonData<int>(info, "carrier"));
    msg.set_devicetoken(user.deviceToken);
    msg.set_thirdintextra(Util::JsonData<int>(info, "thirdIntExtra"));
    msg.set_merchantname("");
    msg.set_appid(plat.AppId());

    Debuger::LogDebug("login -> login server ,userId = " + std::to_string(user.userId));
    SendMsg(FrameWork::Scripts::Module::Login::MsgCmdID::CMD_ID_LOGIN, msg, 0);
}

void GFW_Login::OnLoginServerBack(const NetWork::Bytes& bytes) {
    const auto answer = net::ProtoHelper::Deserialize<tavelon::Ans_Login>(bytes);
    // Set before the callback runs, so IsLogin() is already right inside it. It follows the answer
    // even when no socket login is waiting any more.
    _isLogin = answer.ret() == 0;
    FinishServerLogin(answer.ret() == 0, answer.isgameing() == 1);
}

// Stores no callback; one kept by an earlier Login stays in place.
void GFW_Login::onLoginToPhone(const std::string& phoneNumber, const std::string& code) {
    Debuger::LogDebug("login -> phone Login " + phoneNumber);
    GameSDK::GamePlat().phoneLogin(phoneNumber, code);
}

void GFW_Login::onLoginSShToPhone(const std::string& phoneNumber, const std::string& pc_lastKey,
                                  const std::string& pc_lastTime, const std::string& pc_lastUserId,
                                  const std::string& pc_lastUserName) {
    Debuger::LogDebug("login -> phone Login ");
    GameSDK::GamePlat().phoneSshLogin(phoneNumber, pc_lastKey, pc_lastTime, pc_lastUserId, pc_lastUserName);
}

void GFW_Login::getLoginCode(const std::string& pc_phoneNumber, CodeCallBack codeCallBack) {
    const BaseGamePlat& plat = GameSDK::GamePlat();
    // Escaped, so a phone number or channel cannot add a form field.
    const std::string body = QueryFormat::Fill("mobile={0}&gameId={1}&channel={2}&action=LOGIN",
                                               {pc_phoneNumber, std::to_string(plat.GameId()), plat.Channel()});
    const std::string url = "http://" + SdkSettings::Current().smsCodeHost + "/v3/wap/user/getCode" + "?encType=0";
    HttpClient::Request(
        url, body,
        [cb = std::move(codeCallBack)](const WebData& data) {
            if (!data.isSuccess) {
                Debuger::Log("获取验证码失败");
                // No message is passed when the request fails or the reply is not an object.
                if (cb) cb(false, std::nullopt);
                return;
            }
            const nlohmann::json reply = nlohmann::json::parse(data.msg, nullptr, false);
            if (!reply.is_object()) {
                Debuger::LogError("login -> the SMS-code reply is not a JSON object");
                if (cb) cb(false, std::nullopt);
                return;
            }
            const auto ret = reply.find("ret");
            // A missing "ret" counts as failure, but the reply's message is still handed over.
            const bool ok = ret != reply.end() && Util::string2int(JsonRecord::TextOf(*ret)) == 1;
            std::optional<std::string> msg;
            if (reply.contains("msg")) msg = Util::JsonData<std::string>(reply, "msg");
            if (cb) cb(ok, msg);
        },
        "POST", true, 10, true);
}

// Passes the account data on to the platform and, like the phone logins, leaves the kept callback
// as it is.
void GFW_Login::onLoginToPCAccount(const std::string& accountName, const std::string& password) {
    Debuger::LogDebug("login -> account Login " + accountName);
    GameSDK::GamePlat().accountLogin(accountName, password);
}

}  // namespace game
