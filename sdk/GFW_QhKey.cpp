/*
 * Fetches a JSON object of switches over HTTP after a login and serves its members as text. A
 * login with code 1 starts the GET; OnReply then either keeps the object in _qhKey and tells the
 * handlers before the message centre, or reports a failure to the handlers alone. GetQhByKey reads
 * whatever was kept last.
 */
#include "sdk/GFW_QhKey.h"

#include "core/events/MessageCenter.h"
#include "core/events/MsgKey.h"
#include "core/platform/Debuger.h"
#include "sdk/BaseGamePlat.h"
#include "sdk/GameSDK.h"
#include "sdk/HttpClient.h"
#include "sdk/JsonRead_private.h"
#include "sdk/SecretMask.h"

namespace game {

using SDK::Scripts::Utils::Debuger;
using SDK::Scripts::Utils::HttpClient;
using SDK::Scripts::Utils::WebData;

namespace {

// "ret" must be a number or a number's text; anything else refuses the reply.
bool RetIsZero(const nlohmann::json& reply) {
    return json_read::IntegerAt(reply, "ret") == 0LL;
}

}  // namespace

void GFW_QhKey::OnPlatEventLoginBack(int code, const std::string& /*data*/) {
    if (code == 1) ReqQhKey();
}

void GFW_QhKey::ReqQhKey() {
    const std::string url = GameSDK::GamePlat().GetUrlByBaseInfo("gameUnifySw");
    Debuger::LogDebug("qhkey -> req url = " + SecretMask::Query(url));
    // alive_ dies with the module, so a reply that comes later finds lock() empty and is dropped.
    std::weak_ptr<GFW_QhKey*> self = alive_;
    HttpClient::Request(
        url, "",
        [self](const WebData& data) {
            if (const auto alive = self.lock()) (*alive)->OnReply(data.isSuccess, data.msg);
        },
        "GET", true, 10, false);
}

void GFW_QhKey::OnReply(bool requestOk, const std::string& body) {
    nlohmann::json reply = requestOk ? nlohmann::json::parse(body, nullptr, false) : nlohmann::json();
    // With exceptions off, a malformed body parses to a discarded value, which fails is_object()
    // just like the null of a failed request. _qhKey then keeps the earlier reply.
    if (!reply.is_object() || !RetIsZero(reply)) {
        Debuger::Log("qhkey -> get faild");
        ReqQhKeyBack(false, nlohmann::json());
        return;
    }
    Debuger::LogDebug("qhkey -> data : " + body);
    _qhKey = std::move(reply);
    ReqQhKeyBack(true, _qhKey);
    MessageCenter::Dispatch(std::string_view(MsgKey::OnUpdateQHKey), engine::lua::ValueArray{});
}

std::string GFW_QhKey::GetQhByKey(const std::string& key) const {
    if (!_qhKey.is_object()) return {};
    auto it = _qhKey.find(key);
    if (it == _qhKey.end()) return {};
    // Dumping a string would add quotes, hence the split: the number 5 gives "5" and true gives
    // "true".
    return it->is_string() ? it->get<std::string>() : it->dump();
}

void GFW_QhKey::ReqQhKeyBack(bool isSuccess, const nlohmann::json& value) {
    // Held: a handler may unsubscribe while the list is walked.
    const auto handlers = gfw_QhKeyHandle.Snapshot();
    for (const auto& handler : *handlers) handler(isSuccess, value);
}

}  // namespace game
