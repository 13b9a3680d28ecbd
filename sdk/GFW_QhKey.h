#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "core/platform/AtomicEvent.h"
#include "sdk/BaseModule.h"

namespace game {

/// The switch-key module (roster entry 12): after every successful platform
/// login it fetches the switch blob from "gameUnifySw", keeps the last one
/// accepted and hands its members out as text.
class GFW_QhKey : public BaseModule {
public:
    /// (isSuccess, the accepted reply; null on a failure).
    using QhKeyDelegate = void(bool isSuccess, const nlohmann::json& value);
    using Handler = SDK::Scripts::Utils::AtomicEvent<QhKeyDelegate>::Handler;
    SDK::Scripts::Utils::AtomicEvent<QhKeyDelegate> gfw_QhKeyHandle;

    void OnPlatEventLoginBack(int code, const std::string& data) override;
    void ReqQhKey();
    /// A member of the last accepted reply as text (a text unchanged, other
    /// values as JSON); "" without a reply or such a member.
    std::string GetQhByKey(const std::string& key) const;
    /// Raises the completion event.
    void ReqQhKeyBack(bool isSuccess, const nlohmann::json& value);
    /// Takes a reply body: accepted when it is an object whose "ret" is the
    /// number 0 or the text of it.
    void OnReply(bool requestOk, const std::string& body);

private:
    nlohmann::json _qhKey;  // null before the first accepted reply
    std::shared_ptr<GFW_QhKey*> alive_ = std::make_shared<GFW_QhKey*>(this);
};

}  // namespace game
