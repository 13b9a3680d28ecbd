/*
 * Turns one purchase into an order text for the platform layer and hands the platform's later
 * answer to the callback waiting for it. There is a single callback slot, so starting a second
 * order before the first is answered replaces the first one's callback. Answers are matched by
 * that slot alone, not by goods id.
 */
#include "sdk/GFW_Zf.h"

#include <cstdint>

#include "core/platform/Debuger.h"
#include "sdk/BaseGamePlat.h"
#include "sdk/GameSDK.h"
#include "sdk/JsonRead_private.h"
#include "sdk/ModuleManager.h"

namespace game {

using SDK::Scripts::Utils::Debuger;

namespace {

// Keys keep the order of insertion here; a plain json object would sort them by name.
nlohmann::ordered_json Order(int id, int count, const std::string& desc, const std::string& name, double price) {
    nlohmann::ordered_json order;
    order["price"] = price;
    order["goodscount"] = count;
    order["goodsdesc"] = desc;
    order["goodsname"] = name;
    order["goodsid"] = id;
    return order;
}

}  // namespace

std::string GFW_Zf::OrderText(int id, int count, const std::string& desc, const std::string& name, double price) {
    // nlohmann writes a double in its shortest round-trip form.
    return Order(id, count, desc, name, price).dump();
}

void GFW_Zf::Zf(int id, int count, const std::string& desc, const std::string& name, double price,
                nlohmann::ordered_json* zfInfo, ZfFunc cb) {
    nlohmann::ordered_json order = Order(id, count, desc, name, price);
    if (zfInfo) *zfInfo = order;
    // Stored before the order goes out, because a platform layer may raise its answer from inside
    // the pay call.
    _zfBack = std::move(cb);
    // The replace handler substitutes invalid UTF-8 in the texts, where the default handler would
    // throw.
    const std::string text = order.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    Debuger::Log("zf info = " + text);
    GameSDK::GamePlat().Paay(text);
}

void GFW_Zf::OnPlatEventZfBack(int code, const std::string& data) {
    ItemInfo item;
    // Other codes deliver a default item; the raw data is passed on either way.
    if (code == 1) {
        const nlohmann::json doc = json_read::Parse(data);
        if (doc.is_object()) {
            // Out-of-range numbers take the fallback instead of wrapping: a goodscount of
            // 3000000000 becomes 0.
            const auto narrow = [](std::optional<long long> v, int fallback) {
                return v && *v >= INT32_MIN && *v <= INT32_MAX ? static_cast<int>(*v) : fallback;
            };
            item.id = narrow(json_read::IntegerAt(doc, "goodsid"), -1);
            item.count = narrow(json_read::IntegerAt(doc, "goodscount"), 0);
            const nlohmann::json* price = json_read::Member(doc, "price");
            item.price = price ? static_cast<float>(json_read::Number(*price).value_or(0.0)) : 0.0f;
            item.desc = json_read::TextAt(doc, "goodsdesc");
            item.name = json_read::TextAt(doc, "goodsname");
            item.extra = json_read::TextAt(doc, "extra");
        }
    }
    if (!_zfBack) return;
    // The slot is emptied before the call, so a callback that starts another order keeps its new
    // callback.
    const ZfFunc callback = std::exchange(_zfBack, ZfFunc());
    callback(code, item, data);
}

void ZfMgr::Zf(int id, const std::string& desc, const std::string& name, double price, ZfCallback cb) {
    auto* zf = GameSDK::ModuleMgr().Module<GFW_Zf>();
    if (!zf) return;
    zf->Zf(id, 1, desc, name, price, nullptr, [cb](int code, const ItemInfo& item, const std::string& data) {
        if (cb) cb(code, item, data);
    });
}

}  // namespace game
