/*
 * Sends web requests, refusing a URL whose earlier request is still recorded, and hands the
 * outcome to the callback as a WebData. Request records the URL, arms an optional deadline and
 * sends; completion is queued to OnResponse, while CheckTimeOuts compares the deadlines with the
 * clock each frame. Both paths end in Deliver, whose flag lets the first result through and drops
 * a later one. A timed-out request keeps its URL recorded until the aborted transfer has reported
 * back or a reset clears the tables.
 */
#include "sdk/HttpClient.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <map>
#include <memory>
#include <utility>

#include "core/platform/Common.h"
#include "core/platform/Debuger.h"
#include "engine/Player.h"
#include "engine/Time.h"
#include "engine/WebRequest.h"
#include "sdk/SecretMask.h"

namespace game::SDK::Scripts::Utils {
namespace {

// One accepted request. Main thread only, except `isTimeOut`, which the
// transfer's completion may race with.
struct RequestState {
    std::string url;
    std::string param;
    std::shared_ptr<engine::WebRequest> request;
    HttpClient::WebCallBack webCallBack;
    bool hasTimeOut = false;
    // In seconds of realtimeSinceStartup; read only for states held in Running::timed.
    float deadline = 0;
    std::atomic<bool> isTimeOut{false};
    bool delivered = false;
};

// The URLs whose request is running, and the states waiting for a time-out.
struct Running {
    // Keyed by the URL exactly as passed in, so two spellings of one address count as two
    // requests.
    std::map<std::string, std::string> reqDic;
    // The raw pointer is just the key; the shared pointer beside it keeps the state alive while
    // its deadline is pending.
    std::map<RequestState*, std::shared_ptr<RequestState>> timed;
};

Running& State() {
    static Running running;
    return running;
}

void Deliver(RequestState& state, const WebData& data) {
    if (state.delivered) return;
    // Marked before calling out, so a callback that leads back here cannot be run twice for one
    // request.
    state.delivered = true;
    if (state.webCallBack) state.webCallBack(data);
}

void OnTimeOut(const std::shared_ptr<RequestState>& state) {
    if (!state->request) {
        Debuger::LogError("TimeoutCallback request is null");
        return;
    }
    Debuger::LogDebug("req web timeout ,url " + SecretMask::Query(state->url));
    // Removed first, so the next frame's check does not time out the same request again.
    State().timed.erase(state.get());
    // Set before Abort, whose completion leads to OnResponse; the flag makes that step free the
    // URL and discard the response.
    state->isTimeOut = true;
    // The caller gets a failure with empty text and status, plus its own param to recognise the
    // request by.
    Common::ChildThreadCall([state] { Deliver(*state, WebData{false, {}, {}, state->param}); });
    state->request->Abort();
}

// Frame time, checked at the start of every frame: the one-shot time-outs.
void CheckTimeOuts() {
    const float now = engine::Time::realtimeSinceStartup();
    // Due states are collected first because OnTimeOut erases from the map being walked; the
    // copied pointers keep them alive meanwhile.
    std::vector<std::shared_ptr<RequestState>> due;
    for (const auto& [key, state] : State().timed)
        if (now >= state->deadline) due.push_back(state);
    for (const auto& state : due) OnTimeOut(state);
}

void EnsureHooks() {
    // The static initializer adds both hooks on the first accepted request and not again.
    static const bool hooked = [] {
        engine::Player::AddHook(engine::Player::Phase::EarlyUpdate, CheckTimeOuts);
        engine::Player::AddResetHook([] {
            State().reqDic.clear();
            State().timed.clear();
        });
        return true;
    }();
    (void)hooked;
}

void OnResponse(const std::shared_ptr<RequestState>& state, const engine::WebRequest& done) {
    // Both records go before the callback runs, so a callback may request the same URL again.
    State().timed.erase(state.get());
    State().reqDic.erase(state->url);
    if (state->isTimeOut) {
        Debuger::LogDebug("已经超时 丢弃本次响应 " + SecretMask::Query(state->url));
        return;
    }
    using Result = engine::WebRequest::Result;
    // A completed transfer with status 204 takes the second branch and is delivered as a failure
    // with the status "No Content". A transport failure carries "WebException " and the engine's
    // error text instead.
    if (done.result() == Result::Success && done.responseCode() == 200) {
        Deliver(*state, WebData{true, done.text(), HttpClient::StatusDescription(200), state->param});
    } else if (done.result() == Result::Success) {
        const std::string status = HttpClient::StatusDescription(done.responseCode());
        Deliver(*state, WebData{false, {}, status, state->param});
        Debuger::LogError("HttpStatusCode = " + status);
    } else {
        Deliver(*state, WebData{false, {}, "WebException " + done.error(), state->param});
        Debuger::LogError("request maybe has abort " + SecretMask::Query(state->url) + "," + done.error());
    }
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == b;
           });
}

}  // namespace

void HttpClient::Request(const std::string& url, const std::string& param, WebCallBack webCallBack,
                         const std::string& type, bool isTimeOut, int timeOut, bool isText) {
    // This failure is delivered synchronously, before Request returns, so the callback must be
    // ready for that.
    if (url.empty() || url.front() == '?') {
        if (webCallBack) webCallBack(WebData{false, {}, {}, param});
        return;
    }
    Running& running = State();
    // The repeat is dropped whatever its method or body, and its callback is not called.
    if (running.reqDic.count(url) != 0) {
        Debuger::Log("http -> 请求已存在,放弃本次请求 " + SecretMask::Query(url));
        return;
    }
    // Only the web: a file:// or other scheme never reaches the transport.
    if (!StartsWithNoCase(url, "http://") && !StartsWithNoCase(url, "https://")) {
        Debuger::LogError("http -> not an http(s) address: " + SecretMask::Query(url));
        if (webCallBack) webCallBack(WebData{false, {}, {}, param});
        return;
    }
    EnsureHooks();
    // Recorded only after the checks above, since the entry stays until OnResponse or a reset
    // removes it.
    running.reqDic.try_emplace(url, 1, '1');  // the value "1"

    auto state = std::make_shared<RequestState>();
    state->url = url;
    state->param = param;
    state->webCallBack = std::move(webCallBack);
    // libcurl checks the certificate chain and the host name of an https address.
    state->request = type == "POST" ? engine::WebRequest::Post(url, param, isText ? "text/plain" : "")
                                    : std::make_shared<engine::WebRequest>(type, url);
    // A POST was given its content type when it was built above.
    if (isText && type != "POST") state->request->SetRequestHeader("Content-Type", "text/plain");
    if (isTimeOut) {
        state->hasTimeOut = true;
        // With timeOut 5 at 12.0 seconds the deadline is 17.0. A negative value counts as 0 and
        // falls due at the next check.
        state->deadline = engine::Time::realtimeSinceStartup() + static_cast<float>(std::max(0, timeOut));
        running.timed[state.get()] = state;
    }
    state->request->Send([state](engine::WebRequest& done) {
        // Kept alive by the queued step; the finished transfer's record goes with it.
        auto request = done.shared_from_this();
        // Queued instead of called directly, because completion may come on another thread and
        // OnResponse touches the unlocked tables.
        Common::ChildThreadCall([state, request] { OnResponse(state, *request); });
    });
}

// Includes timed-out requests whose transfer has not reported back yet.
int HttpClient::RunningCount() {
    return static_cast<int>(State().reqDic.size());
}

std::string HttpClient::StatusDescription(long code) {
    static const std::map<long, std::string> names{{200, "OK"},
                                                   {201, "Created"},
                                                   {202, "Accepted"},
                                                   {203, "Non-Authoritative Information"},
                                                   {204, "No Content"},
                                                   {205, "Reset Content"},
                                                   {206, "Partial Content"},
                                                   {300, "Multiple Choices"},
                                                   {301, "Moved Permanently"},
                                                   {302, "Found"},
                                                   {303, "See Other"},
                                                   {304, "Not Modified"},
                                                   {307, "Temporary Redirect"},
                                                   {308, "Permanent Redirect"}};
    const auto it = names.find(code);
    // A code outside the table is returned as its digits: 404 gives "404".
    return it == names.end() ? std::to_string(code) : it->second;
}

}  // namespace game::SDK::Scripts::Utils
