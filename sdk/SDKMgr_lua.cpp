/*
 * Publishes the SDK manager, the ad manager, the item record and ZfMgr to Lua scripts. The
 * managers are reached through their static Ins property, while ItemInfo is a plain record that
 * scripts can construct. Calls from a script go straight to the C++ methods, with small lambdas
 * where a callback has to be moved on or a Lua value converted first. State is shared with the C++
 * side: static fields are bound to the class's own variables, and the preference-backed properties
 * run the same getters and setters that the login uses.
 */
#include "engine/lua/Binding.h"
#include "sdk/AdMgr.h"
#include "sdk/GFW_Zf.h"
#include "sdk/ReportValues_lua.h"
#include "sdk/SDKMgr.h"
#include "sdk/SdkLua.h"

namespace game {

// The names in quotes are what scripts use, so renaming one breaks the scripts that call it even
// though the C++ still builds. RegisterSdkLua runs this together with the other SDK registrations.
void RegisterSDKMgrLua(engine::lua::LuaState& lua) {
    // Static fields such as userId and channel are rewritten by each login result, so a script
    // should read them again after a login instead of keeping a copy. IsNewUser is given a getter
    // and no setter, because the login decides it. Assigning PlayGameTimes, RegisterTime, AbTag or
    // FBBinded also writes the player preferences, and assigning LocalUserId has an effect only
    // while no id is stored. Login, InviteNew, UploadPicture and SetActionCallback take their
    // callback by value and move it into the manager call.
    lua.Class<SDKMgr>("SDKMgr")
        .StaticProperty("Ins", []() -> SDKMgr& { return SDKMgr::Ins(); })
        .StaticField("VornHttp", &SDKMgr::VornHttp)
        .StaticField("VornServ", &SDKMgr::VornServ)
        .StaticField("appKey", &SDKMgr::appKey)
        .StaticField("domain", &SDKMgr::domain)
        .StaticField("channel", &SDKMgr::channel)
        .StaticField("secretKey", &SDKMgr::secretKey)
        .StaticField("openId", &SDKMgr::openId)
        .StaticField("token", &SDKMgr::token)
        .StaticField("serverUrl", &SDKMgr::serverUrl)
        .StaticField("appId", &SDKMgr::appId)
        .StaticField("gameId", &SDKMgr::gameId)
        .StaticField("gameVersion", &SDKMgr::gameVersion)
        .StaticField("ResVersion", &SDKMgr::ResVersion)
        .StaticField("userId", &SDKMgr::userId)
        .StaticProperty("IsNewUser", []() { return SDKMgr::IsNewUser; })
        .StaticProperty("HttpParams", engine::lua::Fn<&SDKMgr::HttpParams>)
        .Method("Init", [](SDKMgr& self) { self.Init(); })
        .Method("Login", [](SDKMgr& self, SDKMgr::LoginCallback callback,
                            const std::string& loginType) { self.Login(std::move(callback), loginType); })
        .Static("GetQhData", engine::lua::Fn<&SDKMgr::GetQhData>)
        .Static("ShowToast", engine::lua::Fn<&SDKMgr::ShowToast>)
        .Static("GetSafeArea", engine::lua::Fn<&SDKMgr::GetSafeArea>)
        .Static("CheckIsNewUser", engine::lua::Fn<&SDKMgr::CheckIsNewUser>)
        .Static("SendMutiParamEvent",
                [](const std::string& module, const std::string& events, const engine::lua::LuaRef& params) {
                    // The parameters arrive as a raw Lua reference and are converted to report
                    // values here, as SendMutiParamEvent is not given Lua types.
                    SDKMgr::SendMutiParamEvent(module, events, ReportValuesOf(params));
                })
        .Static("SendCustomEvent", engine::lua::Fn<&SDKMgr::SendCustomEvent>)
        .Static("Shake", engine::lua::Fn<&SDKMgr::Shake>)
        .Static("ShowAgreement", engine::lua::Fn<&SDKMgr::ShowAgreement>)
        .Static("SignOut", engine::lua::Fn<&SDKMgr::SignOut>)
        .Static("DeleteUser", engine::lua::Fn<&SDKMgr::DeleteUser>)
        .Method("HideFirstScene", &SDKMgr::HideFirstScene)
        .Static("GoAppStore", engine::lua::Fn<&SDKMgr::GoAppStore>)
        .Static("ShowRatePanel", engine::lua::Fn<&SDKMgr::ShowRatePanel>)
        .Method("SetGameVersion", &SDKMgr::SetGameVersion)
        .Static("GetFBFriendsData",
                [](SDKMgr::TextCallback callback) { SDKMgr::GetFBFriendsData(std::move(callback)); })
        .Static("GetDeviceImei", engine::lua::Fn<&SDKMgr::GetDeviceImei>)
        .Static("ShareToFacebook", engine::lua::Fn<&SDKMgr::ShareToFacebook>)
        .Static("ShareToSystem", engine::lua::Fn<&SDKMgr::ShareToSystem>)
        .Method("InviteNew", [](SDKMgr& self, SDKMgr::InviteCallBack callback) { self.InviteNew(std::move(callback)); })
        .Method("UploadPicture", [](SDKMgr& self, const std::string& url,
                                    SDKMgr::UploadCallback callback) { self.UploadPicture(url, std::move(callback)); })
        .Static("DoAction", engine::lua::Fn<&SDKMgr::DoAction>)
        .Method("SetActionCallback",
                [](SDKMgr& self, SDKMgr::ActionCallback callback) { self.SetActionCallback(std::move(callback)); })
        .Static("IsConnected", engine::lua::Fn<&SDKMgr::IsConnected>)
        .Property("levelVersion", &SDKMgr::levelVersion)
        .Property("findLevelVersion", &SDKMgr::findLevelVersion)
        .Property("PlayGameTimes", &SDKMgr::PlayGameTimes, &SDKMgr::SetPlayGameTimes)
        .Property("RegisterTime", &SDKMgr::RegisterTime, &SDKMgr::SetRegisterTime)
        .Property("AbTag", &SDKMgr::AbTag, &SDKMgr::SetAbTag)
        .Property("FBBinded", &SDKMgr::FBBinded, &SDKMgr::SetFBBinded)
        .Property("LocalUserId", &SDKMgr::LocalUserId, &SDKMgr::SetLocalUserId)
        .Property(
            "deviceImei", [](const SDKMgr& self) { return self.deviceImei(); },
            [](SDKMgr& self, const std::string& v) { self.SetDeviceImei(v); });

    // Both methods report through a callback that is moved into the manager. Note the argument
    // order: ShowVideoAd takes the callback before the module name, while IsAdReady takes it last.
    lua.Class<AdMgr>("AdMgr")
        .StaticProperty("Ins", []() -> AdMgr& { return AdMgr::Ins(); })
        .Method("ShowVideoAd", [](AdMgr& self, const std::string& id, AdMgr::ResultCallback cb,
                                  const std::string& module) { self.ShowVideoAd(id, std::move(cb), module); })
        .Method("IsAdReady", [](AdMgr& self, const std::string& id, const std::string& type, AdMgr::ResultCallback cb) {
            self.IsAdReady(id, type, std::move(cb));
        });

    // The one class here with a constructor for scripts, taking a single integer. Its members are
    // bound as plain fields, so an assignment changes that object and runs no setter.
    lua.Class<ItemInfo>("ItemInfo")
        .Constructor<int>()
        .Field("id", &ItemInfo::id)
        .Field("count", &ItemInfo::count)
        .Field("price", &ItemInfo::price)
        .Field("desc", &ItemInfo::desc)
        .Field("name", &ItemInfo::name)
        .Field("extra", &ItemInfo::extra);
    // The price is passed as a double, and the callback comes last and is moved into the call.
    lua.Class<ZfMgr>("ZfMgr")
        .StaticProperty("Ins", []() -> ZfMgr& { return ZfMgr::Ins(); })
        .Method("Zf", [](ZfMgr& self, int id, const std::string& desc, const std::string& name, double price,
                         ZfMgr::ZfCallback cb) { self.Zf(id, desc, name, price, std::move(cb)); });
}

}  // namespace game
