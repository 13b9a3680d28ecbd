#pragma once

#include <functional>
#include <string>

#include "sdk/WebData.h"

namespace game::SDK::Scripts::Utils {

/// The SDK's HTTP client: one GET or POST carried by libcurl on a worker
/// thread, its one result handed to the main-thread queue
/// (Common::ChildThreadCall) and delivered there.
class HttpClient {
public:
    using WebCallBack = std::function<void(const WebData&)>;

    /// Sends `type` ("GET" or "POST", `param` the POST body, sent as UTF-8) to
    /// `url`; gives up after `timeOut` seconds of frame time when `isTimeOut`;
    /// `isText` sets Content-Type text/plain. An empty URL, one that is only a
    /// query, or one that is not http(s) fails at once. A second request for
    /// a URL still running is dropped without a callback. Status 200 is the
    /// one success. Every accepted request calls back exactly once.
    static void Request(const std::string& url, const std::string& param, WebCallBack webCallBack,
                        const std::string& type, bool isTimeOut, int timeOut, bool isText);

    /// Requests accepted and not yet finished (their URL still blocks a new one).
    static int RunningCount();
    /// The name of an HTTP status, or its number when it has none here.
    static std::string StatusDescription(long code);
};

}  // namespace game::SDK::Scripts::Utils
