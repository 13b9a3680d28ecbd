/*
 * Runs the red-packet requests: each builds a URL from a platform base, sends it through Get and
 * answers the caller's callback. OnWebLogin opens the gate _showRedpack, which create, receive,
 * cash-out and records check first, and fills _myRedPackInfo through UpdatePlayer. A cash-out is
 * parked in _txCache; without a stored binding it waits for the bind event or BindQuery, and
 * ResumeTx then runs it again. The balance is taken from the server's player object and is not
 * reduced locally.
 */
#include "sdk/GFW_Redpack.h"

#include <charconv>
#include <cstdio>
#include <stdexcept>

#include "core/platform/Debuger.h"
#include "core/platform/Prefs.h"
#include "core/platform/SdkUtil.h"
#include "core/util/JsonRecord.h"
#include "engine/Url.h"
#include "sdk/BaseGamePlat.h"
#include "sdk/GFW_GameWEBMgr.h"
#include "sdk/GameSDK.h"
#include "sdk/HttpClient.h"
#include "sdk/ModuleManager.h"
#include "sdk/SecretMask.h"

namespace game {
namespace {

using SDK::Scripts::Utils::Debuger;
using SDK::Scripts::Utils::HttpClient;
using SDK::Scripts::Utils::Prefs;
using SDK::Scripts::Utils::Util;
using SDK::Scripts::Utils::WebData;

// Action 93 asks the platform for a binding; event 135 brings the outcome to
// OnPlatEventActionBack.
constexpr int kBindAction = 93;
constexpr int kBindEvent = 135;

std::string Esc(const std::string& text) {
    return engine::EscapeUrl(text);
}

// Gives an empty text when obj is no object or lacks the key, so a missing or null "data" can be
// read without a check first.
std::string TextOf(const nlohmann::json& obj, const char* key) {
    if (!obj.is_object()) return {};
    auto it = obj.find(key);
    return it == obj.end() ? std::string() : JsonRecord::TextOf(*it);
}

bool Has(const nlohmann::json& obj, const char* key) {
    return obj.is_object() && obj.contains(key);
}

// A required decimal member: throws when missing or not a number.
double Decimal(const nlohmann::json& obj, const char* key) {
    if (!Has(obj, key)) throw std::invalid_argument(std::string("missing ") + key);
    return Util::string2double(TextOf(obj, key));
}

// For optional amounts: a missing or unreadable one counts as 0, where Decimal throws so that
// UpdatePlayer can refuse the object.
double DecimalOr0(const nlohmann::json& obj, const char* key) {
    if (!Has(obj, key)) return 0;
    try {
        return Util::string2double(TextOf(obj, key));
    } catch (const std::exception&) {
        return 0;
    }
}

int Ret(const nlohmann::json& reply) {
    return Util::JsonData<int>(reply, "ret");
}

std::string Msg(const nlohmann::json& reply) {
    return TextOf(reply, "msg");
}

// Gives the shortest text that reads back as the same double, whatever the locale: 12.5 gives
// "12.5" and 3.0 gives "3".
std::string Number(double v) {
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, v);
    return error == std::errc() ? std::string(buffer, end) : std::string("0");
}

void Answer(const GFW_Redpack::DelegateBack& back, bool ret, const std::string& errMsg, const std::string& id,
            double amount) {
    // The struct is filled by position, so this order must follow its fields: ret, redKey, amount,
    // errMsg. An empty callback is allowed.
    if (back) back(RedPackBackInfo{ret, id, amount, errMsg});
}

std::string LoginKey() {
    return JsonRecord::TextOf(GameSDK::GamePlat().GetPlayerInfoByKey("key"));
}
std::string LoginTime() {
    return JsonRecord::TextOf(GameSDK::GamePlat().GetPlayerInfoByKey("time"));
}

}  // namespace

// Without the web module nothing subscribes and the gate stays closed, because only OnWebLogin
// opens it.
void GFW_Redpack::OnInit() {
    if (auto* web = GameSDK::ModuleMgr().Module<GFW_GameWEBMgr>())
        web->gfw_loginGameWebHandle.Add(GFW_GameWEBMgr::Handler::Bind(this, &GFW_Redpack::OnWebLogin));
}

// A failed login closes the gate but leaves the last balance and limits in place. On success the
// gate opens before the data is looked at, so a refused player object does not close it.
void GFW_Redpack::OnWebLogin(bool isSuccess, const nlohmann::json& data) {
    if (!isSuccess) {
        Debuger::Log("redpack -> open redpack faild");
        _showRedpack = false;
        return;
    }
    Debuger::Log("redpack -> open redpack");
    _showRedpack = true;
    UpdatePlayer(data);
}

bool GFW_Redpack::UpdatePlayer(const nlohmann::json& data) {
    if (!data.is_object()) {
        Debuger::Log("");
        return false;
    }
    try {
        _myRedPackInfo.balance = Decimal(data, "userHB");
        _myRedPackInfo.allotTotal = Decimal(data, "drawHB");
    } catch (const std::exception& e) {
        Debuger::LogError(std::string("redpack -> player object refused: ") + e.what());
        return false;
    }
    // From here on the members are optional: an absent one keeps its old value, so a short reply
    // does not wipe the limits. A negative amountPer or extractDay is ignored too, while 0 is
    // taken.
    if (Has(data, "continueDays")) _myRedPackInfo.continueDays = Util::string2int(TextOf(data, "continueDays"));
    if (Has(data, "timesPer")) _myRedPackInfo.timesPer = Util::string2int(TextOf(data, "timesPer"));
    if (Has(data, "amountPer")) {
        const int v = Util::string2int(TextOf(data, "amountPer"));
        if (v >= 0) _myRedPackInfo.dayTxHb = v;
    }
    if (Has(data, "extractDay")) {
        const int v = Util::string2int(TextOf(data, "extractDay"));
        if (v >= 0) _myRedPackInfo.txCountinueDays = v;
    }
    if (Has(data, "hbCfg")) UpdateTxCfg(data);
    Debuger::LogDebug("redpack -> redPack info ,余额:" + Number(_myRedPackInfo.balance) +
                      "、总额:" + Number(_myRedPackInfo.allotTotal));
    return true;
}

// Builds a fresh set and replaces the old one whole, so an amount missing from the reply becomes 0
// instead of keeping its earlier value. UpdatePlayer calls this only when hbCfg is present.
void GFW_Redpack::UpdateTxCfg(const nlohmann::json& reply) {
    RedPackTxCfg cfg;
    cfg.amountLimitPer = DecimalOr0(reply, "amountLimitPer");
    cfg.scaling = DecimalOr0(reply, "scaling");
    cfg.timesLimitPer = Util::string2int(TextOf(reply, "timesLimitPer"));
    cfg.continueDays = Util::string2int(TextOf(reply, "continueDays"));
    if (auto it = reply.find("hbCfg"); it != reply.end() && it->is_array())
        for (const auto& element : *it) cfg.hbCfg.push_back(element);
    _myRedPackInfo.txCfg = std::move(cfg);
}

// The GET shared by the module's requests. done gets false and null when the request failed, true
// and an object with ret 0 when the body was no JSON object, and otherwise true and the parsed
// object. After true, done may therefore call find and value on the reply without checking its
// type.
void GFW_Redpack::Get(const std::string& url, std::function<void(bool, const nlohmann::json&)> done) {
    std::weak_ptr<GFW_Redpack*> self = alive_;
    HttpClient::Request(
        url, "",
        [self, done = std::move(done)](const WebData& data) {
            // The done functions capture this, so the check has to come before any of them runs.
            // Once the module is gone, the caller's callback is not called.
            if (!self.lock()) return;
            if (!data.isSuccess) {
                done(false, nullptr);
                return;
            }
            Debuger::LogDebug("redpack -> data = " + SecretMask::Json(data.msg));
            const nlohmann::json reply = nlohmann::json::parse(data.msg, nullptr, false);
            if (!reply.is_object()) {
                Debuger::LogError("redpack -> the reply is not a JSON object");
                // An unreadable reply is a failed one for the caller.
                done(true, nlohmann::json::object({{"ret", 0}, {"msg", "reply is not JSON"}}));
                return;
            }
            done(true, reply);
        },
        "GET", true, 10, false);
}

void GFW_Redpack::CreateRedPacket(const std::string& key, DelegateBack callBack, bool isKai, bool isDarw) {
    if (!_showRedpack) return Answer(callBack, false, "业务没有开启", "", 0);
    const std::string url = GameSDK::GamePlat().GetUrlByBaseInfo("redpackgenerate") + "&sceneId=" + Esc(key) +
                            "&active=" + (isKai ? "True" : "False") + "&isDraw=" + (isDarw ? "True" : "False");
    Debuger::LogDebug("redpack -> create url =" + SecretMask::Query(url));
    Get(url, [this, callBack](bool ok, const nlohmann::json& reply) {
        if (!ok) return Answer(callBack, false, "请求创建HB失败", "", 0);
        // A reply without ret counts as refused, and its msg goes to the caller.
        if (Has(reply, "ret") && Util::string2int(TextOf(reply, "ret")) == 1) {
            const nlohmann::json data = reply.value("data", nlohmann::json::object());
            _currentRedCount = DecimalOr0(data, "redHB");
            return Answer(callBack, true, "", TextOf(data, "redKey"), _currentRedCount);
        }
        Answer(callBack, false, Msg(reply), "", 0);
    });
}

// On success the player object is taken in before the caller is answered, so a callback that reads
// RedPackInfo() sees the balance as updated by this reply.
void GFW_Redpack::ReceiveRedPacket(const std::string& redId, DelegateBack callBack) {
    if (!_showRedpack) return Answer(callBack, false, "业务未开启", redId, 0);
    const std::string url = GameSDK::GamePlat().GetUrlByBaseInfo("redpackreceive") + "&redKey=" + Esc(redId);
    Debuger::LogDebug("redpack -> receive url : " + SecretMask::Query(url));
    Get(url, [this, redId, callBack](bool ok, const nlohmann::json& reply) {
        if (!ok) return Answer(callBack, false, "请求领取HB失败", redId, 0);
        if (Ret(reply) != 1) return Answer(callBack, false, Msg(reply), redId, 0);
        // The amount received: the reply's packet amount, else what the balance grew by.
        const double before = _myRedPackInfo.balance;
        const nlohmann::json data = reply.value("data", nlohmann::json::object());
        UpdatePlayer(data);
        // Without redHB the amount is a difference, which is why the old balance was read before
        // UpdatePlayer: 10 before and 12.5 after gives 2.5.
        const double amount = Has(data, "redHB") ? DecimalOr0(data, "redHB") : _myRedPackInfo.balance - before;
        Answer(callBack, true, "", redId, amount);
        // Cleared after the answer, so the callback can still read the created amount through
        // CurrentRedCount().
        _currentRedCount = 0;
    });
}

// Checks the gate, the amount and the balance, then goes on by type: 0 needs an id stored under
// "wxbind", 1 a mark under "wxbindgzs". When that entry is empty the call returns without
// answering, and the callback hears later through the binding path.
void GFW_Redpack::ExtractRedPacket(double amount, DelegateBack callback, const std::string& extractDesc, int type) {
    if (!_showRedpack) return Answer(callback, false, "业务没有开启", "", 0);
    if (amount <= 0) return Answer(callback, false, "金额不能小于0", "", 0);
    // The whole balance may be taken: with 10 in it, 10 passes and 10.5 is refused.
    if (amount > _myRedPackInfo.balance) return Answer(callback, false, "余额不足", "", 0);
    // Stored before the binding checks because ResumeTx and SendExtract both read the request from
    // here.
    _txCache = TXCache{amount, callback, extractDesc, type};
    if (type == 0) {
        const std::string bound = Prefs::GetItem("wxbind", "");
        if (bound.empty()) {
            GameSDK::GamePlat().DoAction(kBindAction, "");
            Debuger::LogDebug("没有绑定微信");
            return;
        }
        _wxAppId = bound;
    } else if (type == 1) {
        if (Prefs::GetItem("wxbindgzs", "").empty()) {
            BindQuery();
            Debuger::LogDebug("没有绑定微信公众号");
            return;
        }
    } else {
        return Answer(callback, false, "不支持的tixian方式", "", 0);
    }
    SendExtract();
}

// Needs a filled _txCache, which ExtractRedPacket sets just before. The reply handler holds its
// own copy of the callback, since ResumeTx empties _txCache without waiting for the reply.
void GFW_Redpack::SendExtract() {
    const TXCache tx = *_txCache;
    const std::string base = GameSDK::GamePlat().GetUrlByBaseInfo("redpackextract");
    std::string tail = "&extractTime=" + Esc(LoginTime()) + "&wxAppId=" + Esc(_wxAppId) +
                       "&extHB=" + Esc(Number(tx.amount)) + "&extractType=" + std::to_string(tx.type);
    if (!tx.extractDesc.empty()) tail += "&extractDesc=" + Esc(tx.extractDesc);
    // The logged URL leaves out extractKey, which is joined on only for the request.
    Debuger::LogDebug("redpack -> txtract url = " + SecretMask::Query(base + tail));
    Get(base + "&extractKey=" + Esc(LoginKey()) + tail,
        [this, callback = tx.callback](bool ok, const nlohmann::json& reply) {
            if (!ok) return Answer(callback, false, "tixian请求失败", "", 0);
            const nlohmann::json data = reply.value("data", nlohmann::json::object());
            // Both marks are needed: ret 1 with another isExt is answered as a failure with the
            // reply's msg.
            if (Ret(reply) == 1 && Util::JsonData<int>(data, "isExt") == 1) {
                // From now on ReqCashRecord passes over its kept list, which was fetched without
                // this cash-out.
                _hadTX = true;
                UpdatePlayer(data);
                return Answer(callback, true, "", "", 0);
            }
            Answer(callback, false, Msg(reply), "", 0);
        });
}

// Replays the parked cash-out through ExtractRedPacket, so the gate and the balance are checked
// again as they stand now. It works from a copy because that call writes _txCache anew, and the
// reset comes last because SendExtract still reads it.
void GFW_Redpack::ResumeTx() {
    if (!_txCache) return;
    const TXCache tx = *_txCache;
    ExtractRedPacket(tx.amount, tx.callback, tx.extractDesc, tx.type);
    _txCache.reset();
}

void GFW_Redpack::OnPlatEventActionBack(int code, const nlohmann::json& eventData) {
    if (code != kBindEvent) return;
    if (Util::JsonData<int>(eventData, "ret") == 1) {
        _wxAppId = TextOf(eventData, "wxAppId");
        // Stored before ResumeTx, because the replayed ExtractRedPacket looks the id up under this
        // key again.
        Prefs::SetItem("wxbind", _wxAppId);
        ResumeTx();
        return;
    }
    if (_txCache) Answer(_txCache->callback, false, "绑定微信失败", "", 0);
}

// Asks the server whether the official account is bound. On ret 1 it stores the mark
// ExtractRedPacket looks for, so the replayed call and later ones go straight to sending.
void GFW_Redpack::BindQuery() {
    const std::string url = GameSDK::GamePlat().GetUrlByBaseInfo("bandQuery") + "&key=" + Esc(LoginKey()) +
                            "&time=" + Esc(LoginTime()) + "&wxAppId=" + Esc(_wxAppId);
    Get(url, [this](bool ok, const nlohmann::json& reply) {
        if (!ok) {
            if (_txCache) Answer(_txCache->callback, false, "公众号绑定查询结果请求失败", "", 0);
            return;
        }
        if (Ret(reply) == 1) {
            Debuger::LogDebug("公众号绑定成功");
            Prefs::SetItem("wxbindgzs", "true");
            ResumeTx();
            return;
        }
        if (_txCache) Answer(_txCache->callback, false, "没有绑定公众号", "", 0);
    });
}

// On success the callback gets a pointer to the module's own list, which a later reply replaces;
// copy it to keep it. On failure the pointer is null.
void GFW_Redpack::ReqCashRecord(DelegateRecordBack callBack, int limitDay, int limitCount) {
    if (!_showRedpack) {
        if (callBack) callBack(false, "业务没有开启", nullptr);
        return;
    }
    if (!_hadTX && _recordCachae) {
        if (callBack) callBack(true, "", &*_recordCachae);
        return;
    }
    std::string url = GameSDK::GamePlat().GetUrlByBaseInfo("extractRecord");
    // A limit of 0 or less is left out of the URL.
    if (limitDay > 0) url += "&limitDay=" + std::to_string(limitDay);
    if (limitCount > 0) url += "&limitCount=" + std::to_string(limitCount);
    Debuger::LogDebug("redpack -> record url = " + SecretMask::Query(url));
    Get(url, [this, callBack](bool ok, const nlohmann::json& reply) {
        if (!ok) {
            if (callBack) callBack(false, "tixian记录请求失败", nullptr);
            return;
        }
        if (Ret(reply) != 1) {
            if (callBack) callBack(false, Msg(reply), nullptr);
            return;
        }
        std::vector<RedPackTXRecord> list;
        if (auto it = reply.find("data"); it != reply.end() && it->is_array())
            for (const auto& element : *it)
                list.push_back({Util::JsonData<int>(element, "extAmount"), TextOf(element, "createTime")});
        _recordCachae = std::move(list);
        if (callBack) callBack(true, "", &*_recordCachae);
    });
}

// Also loads the stored id into _wxAppId, so wxAppId() matches it after true; false leaves
// _wxAppId as it was.
bool GFW_Redpack::IsBindToTarget() {
    const std::string stored = Prefs::GetItem("wxbind", "");
    Debuger::Log("wxBind:" + stored);
    if (stored.empty()) return false;
    _wxAppId = stored;
    return true;
}

}  // namespace game
