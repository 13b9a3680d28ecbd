#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sdk/BaseModule.h"

namespace game {

struct RedPackTxCfg {
    double amountLimitPer = 0;
    double scaling = 0;
    int timesLimitPer = 0;
    std::vector<nlohmann::json> hbCfg;
    int continueDays = 0;
};

struct MyRedPackInfo {
    double balance = 0;
    double allotTotal = 0;
    int txCountinueDays = 0;
    int continueDays = 0;
    int timesPer = 0;
    double dayTxHb = 0;
    RedPackTxCfg txCfg;
};

struct RedPackBackInfo {
    bool ret = false;
    std::string redKey;
    double amount = 0;
    std::string errMsg;
};

struct RedPackTXRecord {
    int extAmount = 0;
    std::string txTime;
};

/// The red-packet module (roster entry 7): balance, create, receive, cash
/// out to WeChat (after a binding when needed) and the cash-out records.
/// Open only after a successful web-game login. Main thread only.
class GFW_Redpack : public BaseModule {
public:
    using DelegateBack = std::function<void(const RedPackBackInfo&)>;
    using DelegateRecordBack = std::function<void(bool, const std::string&, const std::vector<RedPackTXRecord>*)>;

    struct TXCache {
        double amount = 0;
        DelegateBack callback;
        std::string extractDesc;
        int type = 0;
    };

    void OnInit() override;
    void OnPlatEventActionBack(int code, const nlohmann::json& eventData) override;

    void CreateRedPacket(const std::string& key, DelegateBack callBack, bool isKai, bool isDarw);
    void ReceiveRedPacket(const std::string& redId, DelegateBack callBack);
    /// type 0: to the bound WeChat account; 1: through the official account.
    void ExtractRedPacket(double amount, DelegateBack callback, const std::string& extractDesc, int type);
    void ReqCashRecord(DelegateRecordBack callBack, int limitDay, int limitCount);
    bool IsBindToTarget();

    void UpdateContinueDays(int v) { _myRedPackInfo.continueDays = v; }
    void UpdateTXCountByDay(int v) { _myRedPackInfo.timesPer = v; }
    void UpdateTXJEByDay(double v) { _myRedPackInfo.dayTxHb = v; }
    void UpdateTXContinueDays(int v) { _myRedPackInfo.txCountinueDays = v; }
    void UpdateTxCfg(const nlohmann::json& reply);
    void UpdateCashLimit(const std::vector<nlohmann::json>&) {}

    MyRedPackInfo RedPackInfo() const { return _myRedPackInfo; }
    double CurrentRedCount() const { return _currentRedCount; }
    void SetCurrentRedCount(double v) { _currentRedCount = v; }
    bool ShowRedpack() const { return _showRedpack; }
    const std::optional<TXCache>& txCache() const { return _txCache; }
    const std::string& wxAppId() const { return _wxAppId; }

    /// Takes a player object into the state; false (logged) when a required member is missing or no number.
    bool UpdatePlayer(const nlohmann::json& data);

private:
    void OnWebLogin(bool isSuccess, const nlohmann::json& data);
    void ResumeTx();
    void SendExtract();
    void BindQuery();
    void Get(const std::string& url, std::function<void(bool ok, const nlohmann::json& reply)> done);

    std::optional<TXCache> _txCache;
    std::string _wxAppId;
    MyRedPackInfo _myRedPackInfo;
    bool _showRedpack = false;
    double _currentRedCount = 0;
    std::optional<std::vector<RedPackTXRecord>> _recordCachae;
    bool _hadTX = false;
    std::shared_ptr<GFW_Redpack*> alive_ = std::make_shared<GFW_Redpack*>(this);
};

}  // namespace game
