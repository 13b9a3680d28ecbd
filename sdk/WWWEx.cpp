/*
 * Runs one web request as a coroutine that polls once a frame and sends again after a time-out,
 * leaving the outcome in result and isTimeOut.
 */
#include "sdk/WWWEx.h"

#include "engine/Time.h"

namespace game::Tavrin::Core::Network {

std::shared_ptr<WWWEx> WWWEx::CreateConnection(float timeOut, int retryCnt) {
    auto ex = std::make_shared<WWWEx>();
    ex->timeOut = timeOut;
    ex->retryCnt = retryCnt;
    return ex;
}

engine::Routine WWWEx::Request(std::string url, std::shared_ptr<engine::WWWForm> form) {
    // A retryCnt of 0 sends nothing. With 3 tries of 1 second, silence ends the routine after
    // about 3 seconds with a null result.
    while (m_retryCnt < retryCnt) {
        auto request =
            form ? engine::WebRequest::Post(url, form->data(), form->contentType()) : engine::WebRequest::Get(url);
        request->Send();
        const float deadline = engine::Time::realtimeSinceStartup() + timeOut;
        for (;;) {
            // Completion is tested before the deadline, so a reply found done in a late frame
            // still counts.
            if (request->isDone()) {
                isTimeOut = false;
                result = request;
                co_return;
            }
            if (engine::Time::realtimeSinceStartup() > deadline) {
                request->Abort();
                result = nullptr;
                isTimeOut = true;
                ++m_retryCnt;
                break;
            }
            co_await engine::NextFrame{};
        }
    }
}

void WWWEx::Destroy() {
    if (!isTimeOut) result = nullptr;
}

}  // namespace game::Tavrin::Core::Network
