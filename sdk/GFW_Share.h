#pragma once

#include <functional>
#include <string>

#include "sdk/BaseModule.h"

namespace game {

/// The share module (roster entry 9): a share request (action 78) and its
/// answer (event 121) to the callback of the last request.
class GFW_Share : public BaseModule {
public:
    using DelegateShareBack = std::function<void(bool isSuccess)>;

    /// Keeps the callback (replacing any), then action 78 with `info`.
    void ShareToFacebook(const std::string& info, DelegateShareBack delegateShareBack);
    void OnPlatEventActionBack(int code, const nlohmann::json& eventData) override;

private:
    DelegateShareBack shareCallback;
};

}  // namespace game
