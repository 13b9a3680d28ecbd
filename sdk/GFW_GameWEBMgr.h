#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "core/platform/AtomicEvent.h"
#include "sdk/BaseModule.h"

namespace game {

/// The web-game login module (roster entry 5): after every successful
/// platform login it logs into the platform's "gamewebLogin" service and
/// announces the outcome with the reply's data.
class GFW_GameWEBMgr : public BaseModule {
public:
    /// (isSuccess, the reply's "data" object; null when absent).
    using GFW_GameWebDelegate = void(bool isSuccess, const nlohmann::json& data);
    using Handler = SDK::Scripts::Utils::AtomicEvent<GFW_GameWebDelegate>::Handler;
    SDK::Scripts::Utils::AtomicEvent<GFW_GameWebDelegate> gfw_loginGameWebHandle;

    void OnPlatEventLoginBack(int code, const std::string& data) override;
    void LoginGameWeb();
    void LoginGameWebBack(bool isSuccess, const nlohmann::json& value);

private:
    // A reply arriving after the module is gone finds this expired.
    std::shared_ptr<GFW_GameWEBMgr*> alive_ = std::make_shared<GFW_GameWEBMgr*>(this);
};

}  // namespace game
