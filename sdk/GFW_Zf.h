#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/util/Singleton.h"
#include "engine/Delegate.h"
#include "sdk/BaseModule.h"
#include "sdk/ItemInfo.h"

namespace game {

/// The payment module (roster entry 13): forwards one order to the
/// platform's pay entry and hands its "pay" answer to the pending callback.
class GFW_Zf : public BaseModule {
public:
    using ZfFunc = std::function<void(int code, const ItemInfo& item, const std::string& data)>;

    /// The order JSON: price (shortest form), goodscount, goodsdesc, goodsname, goodsid.
    static std::string OrderText(int id, int count, const std::string& desc, const std::string& name, double price);
    /// Builds the order (into `zfInfo` when given), keeps `cb` (replacing any) and sends it.
    void Zf(int id, int count, const std::string& desc, const std::string& name, double price,
            nlohmann::ordered_json* zfInfo, ZfFunc cb);
    void OnPlatEventZfBack(int code, const std::string& data) override;

private:
    ZfFunc _zfBack;
};

/// The scripts' payment entry.
class ZfMgr : public Singleton<ZfMgr> {
public:
    using ZfCallback = engine::Delegate<void(int code, ItemInfo item, std::string data)>;
    /// One of the goods `id`; `cb` gets the platform's answer.
    void Zf(int id, const std::string& desc, const std::string& name, double price, ZfCallback cb);
};

}  // namespace game
