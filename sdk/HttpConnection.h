#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/util/SingletonMono.h"
#include "engine/Coroutine.h"
#include "engine/WWWForm.h"
#include "sdk/HttpRequestParam.h"

namespace game::Tavrin::Core::Network {

using HttpConnectionCallBack = std::function<void(NetMsgResult result, const std::string& respone)>;

/// A request interface of the legacy layer; nothing implements it.
class IHttpRequest {
public:
    virtual ~IHttpRequest() = default;
    virtual void Request(const std::string& url, std::shared_ptr<engine::WWWForm> form, HttpConnectionCallBack callback,
                         float timeout, bool recordLog) = 0;
};

/// The legacy HTTP component: each request a routine of three tries of the
/// time-out each, ending in exactly one callback.
class HttpConnection : public SingletonMono<HttpConnection> {
public:
    bool m_needLog = false;

    /// `url` + the parameters' query string, sent with their form.
    void Request(const std::string& url, HttpRequestParam* param, HttpConnectionCallBack callback, float timeout);
    /// `url` with `form` (null: a GET).
    void Request(const std::string& url, std::shared_ptr<engine::WWWForm> form, HttpConnectionCallBack callback,
                 float timeout);
    /// The first form as a routine the caller runs itself.
    engine::Routine ReuqestCort(const std::string& url, HttpRequestParam* param, HttpConnectionCallBack callback,
                                float timeout);

private:
    static engine::Routine Run(std::string url, std::shared_ptr<engine::WWWForm> form, HttpConnectionCallBack callback,
                               float timeout);
};

}  // namespace game::Tavrin::Core::Network
