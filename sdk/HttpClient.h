#pragma once

#include <functional>
#include <string>

#include "sdk/WebData.h"

namespace game::SDK::Scripts::Utils {

/// The SDK's HTTP client: one GET or POST, its one result delivered on the
/// main thread. Carried by the engine's web requests for now.
class HttpClient {
public:
    using WebCallBack = std::function<void(const WebData&)>;

    /// Sends `type` ("GET" or "POST", `param` the POST body) to `url`; gives up
    /// after `timeOut` seconds when `isTimeOut`; `isText` sets Content-Type
    /// text/plain. An empty URL, or one that is only a query, fails at once.
    /// Status 200 is the one success.
    static void Request(const std::string& url, const std::string& param, WebCallBack webCallBack,
                        const std::string& type, bool isTimeOut, int timeOut, bool isText);
};

}  // namespace game::SDK::Scripts::Utils
