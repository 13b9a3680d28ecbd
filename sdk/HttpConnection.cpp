/*
 * Runs each request as a coroutine that waits on a WWWEx and turns its end state into a
 * NetMsgResult for the callback. The overloads with parameters build the query string and fetch
 * the form up front, so the coroutine holds no pointer to the caller's HttpRequestParam.
 */
#include "sdk/HttpConnection.h"

#include "sdk/WWWEx.h"

namespace game::Tavrin::Core::Network {
namespace {

constexpr int kTries = 3;

// The two texts are joined as they are, so ToString has to supply any separator itself.
std::string WithQuery(const std::string& url, const HttpRequestParam* param) {
    return param ? url + param->ToString() : url;
}

}  // namespace

// Arguments are taken by value, since the coroutine outlives the call that started it.
engine::Routine HttpConnection::Run(std::string url, std::shared_ptr<engine::WWWForm> form,
                                    HttpConnectionCallBack callback, float timeout) {
    // Values under 0.1, zero and negatives included, become 10: 0.05 turns into 10, 0.5 stays.
    if (timeout < 0.1f) timeout = 10.0f;
    const std::shared_ptr<WWWEx> ex = WWWEx::CreateConnection(timeout, kTries);
    co_await ex->Request(url, form);
    if (ex->isTimeOut) {
        if (callback) callback(NetMsgResult::PingTimeOut, "");
        co_return;
    }
    // A missing result counts as a network error, just like a non-empty error text.
    if (ex->result && ex->result->error().empty()) {
        if (callback) callback(NetMsgResult::NoError, ex->result->text());
    } else if (callback) {
        callback(NetMsgResult::NetworkError, "");
    }
    ex->Destroy();
}

void HttpConnection::Request(const std::string& url, HttpRequestParam* param, HttpConnectionCallBack callback,
                             float timeout) {
    StartCoroutine(Run(WithQuery(url, param), param ? param->Form() : nullptr, std::move(callback), timeout));
}

void HttpConnection::Request(const std::string& url, std::shared_ptr<engine::WWWForm> form,
                             HttpConnectionCallBack callback, float timeout) {
    StartCoroutine(Run(url, std::move(form), std::move(callback), timeout));
}

engine::Routine HttpConnection::ReuqestCort(const std::string& url, HttpRequestParam* param,
                                            HttpConnectionCallBack callback, float timeout) {
    return Run(WithQuery(url, param), param ? param->Form() : nullptr, std::move(callback), timeout);
}

}  // namespace game::Tavrin::Core::Network
