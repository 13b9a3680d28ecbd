/*
 * Exposes HttpProxy and its AlpTestInfo record to Lua. Each binding turns the script's delegate
 * into the std::function type that the C++ method expects, then forwards the call to the HttpProxy
 * object it was invoked on. Text and Login do this for the common callback shapes, and the others
 * are wrapped where they are bound. Optional callbacks appear either as a second overload or as an
 * empty delegate.
 */
#include "engine/lua/Binding.h"
#include "sdk/HttpProxy.h"
#include "sdk/SdkLua.h"

namespace game {
namespace {

using TextDelegate = engine::Delegate<void(std::string)>;
using ResultDelegate = engine::Delegate<void(bool, int)>;
using BoolDelegate = engine::Delegate<void(bool)>;
using LoginDelegate = engine::Delegate<void(bool, UserInfo, std::string)>;
using AlphaDelegate = engine::Delegate<void(AlpTestInfo*)>;
using UploadDelegate = engine::Delegate<void()>;

// An empty delegate becomes an empty std::function rather than a lambda around nothing.
// HttpProxy::Send tests its callback for exactly this, and a wrapper would pass that test and then
// call an empty delegate.
Net::TextCallback Text(TextDelegate d) {
    if (!d) return {};
    return [d = std::move(d)](const std::string& text) { d(text); };
}

// Same rule as Text: HttpProxy::Login checks the callback before calling it, so "no callback" has
// to stay visible as an empty function. The delegate takes the user and the text by value, so a
// script receives copies and not the proxy's stored user.
HttpProxy::LoginCallback Login(LoginDelegate d) {
    if (!d) return {};
    return [d = std::move(d)](bool ok, const UserInfo& user, const std::string& text) { d(ok, user, text); };
}

}  // namespace

void RegisterHttpProxyLua(engine::lua::LuaState& lua) {
    // GetAlphaTest hands this type to scripts, which read its members under the names given here.
    lua.Class<AlpTestInfo>("AlpTestInfo")
        .Field("ids", &AlpTestInfo::ids)
        .Field("dir", &AlpTestInfo::dir)
        .Field("o_f", &AlpTestInfo::o_f);

    // The Instance getter spells out its HttpProxy& return type because a lambda's deduced type
    // would drop the reference and ask for a copy of the singleton. Methods with overloads or
    // delegate parameters go through lambdas, while those with plain arguments are bound directly.
    lua.Class<HttpProxy>("HttpProxy")
        .StaticProperty("Instance", []() -> HttpProxy& { return HttpProxy::Instance(); })
        .Method("IsHasNet", &HttpProxy::IsHasNet)
        .Method("SDKLogin", [](HttpProxy& self, LoginDelegate cb,
                               const std::string& loginType) { self.SDKLogin(Login(std::move(cb)), loginType); })
        .Method("Login", [](HttpProxy& self, LoginDelegate cb) { self.Login(Login(std::move(cb))); })
        .Method("AddUpdata",
                [](HttpProxy& self, const std::string& key, const std::string& data) { self.AddUpdata(key, data); })
        .Method("AddUpdata",
                [](HttpProxy& self, const std::string& key, const std::string& data, UploadDelegate cb) {
                    // Stays empty when the script passes an empty delegate, which gives the same
                    // stored record as the overload without a callback.
                    HttpProxy::UploadCallback done;
                    if (cb) done = [cb = std::move(cb)] { cb(); };
                    self.AddUpdata(key, data, std::move(done));
                })
        .Method("Update", &HttpProxy::Update)
        .Method("VisitSend", [](HttpProxy& self, int id, int limitLevel,
                                TextDelegate cb) { self.VisitSend(id, limitLevel, Text(std::move(cb))); })
        .Method("SpoofInfoSend", [](HttpProxy& self, int id, const std::string& info,
                                    TextDelegate cb) { self.SpoofInfoSend(id, info, Text(std::move(cb))); })
        .Method("DelSpoofInfo", [](HttpProxy& self, TextDelegate cb) { self.DelSpoofInfo(Text(std::move(cb))); })
        .Method("ReciveFPowerSend", [](HttpProxy& self, int id, int power,
                                       TextDelegate cb) { self.ReciveFPowerSend(id, power, Text(std::move(cb))); })
        .Method("PowerSend", [](HttpProxy& self, int id, int type,
                                TextDelegate cb) { self.PowerSend(id, type, Text(std::move(cb))); })
        .Method("LetterInfoSend", [](HttpProxy& self, const std::string& type,
                                     TextDelegate cb) { self.LetterInfoSend(type, Text(std::move(cb))); })
        .Method("FriendOpSend", [](HttpProxy& self, int id, int type,
                                   TextDelegate cb) { self.FriendOpSend(id, type, Text(std::move(cb))); })
        .Method("GetAlphaTest",
                [](HttpProxy& self, AlphaDelegate cb) {
                    // The wrapper is passed on even when the delegate is empty, so the test for an
                    // empty delegate has to happen inside it, when the answer arrives.
                    self.GetAlphaTest([cb = std::move(cb)](const std::optional<AlpTestInfo>& info) {
                        if (!cb) return;
                        // The delegate takes a non-const pointer while the answer is const, so the
                        // script works on a copy. That copy is a local here, so the pointer is
                        // valid only during the call.
                        AlpTestInfo copy = info ? *info : AlpTestInfo{};
                        // A null pointer means no record, which a script can tell apart from a
                        // record whose members are at their defaults.
                        cb(info ? &copy : nullptr);
                    });
                })
        .Method("DelVisitRecord",
                [](HttpProxy& self, int visitId, BoolDelegate cb) {
                    // An empty delegate leaves this function empty, so DelVisitRecord receives no
                    // callback at all instead of one that does nothing.
                    std::function<void(bool)> done;
                    if (cb) done = [cb = std::move(cb)](bool ok) { cb(ok); };
                    self.DelVisitRecord(visitId, std::move(done));
                })
        .Method("BindFaceBook", [](HttpProxy& self, int id, const std::string& friends,
                                   TextDelegate cb) { self.BindFaceBook(id, friends, Text(std::move(cb))); })
        .Method("SaveProp", &HttpProxy::SaveProp)
        .Method("Send", [](HttpProxy& self, int command, const std::string& data,
                           TextDelegate cb) { self.Send(command, data, Text(std::move(cb))); })
        .Method("Send", [](HttpProxy& self, int command, const std::string& data) { self.Send(command, data, {}); });
}

}  // namespace game
