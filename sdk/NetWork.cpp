#include "sdk/NetWork.h"

#include <exception>
#include <utility>

#include "engine/Log.h"

namespace game {

NetWork& NetWork::GetInstance() {
    static NetWork instance;
    return instance;
}

void NetWork::EnqueueMessage(int cmdId, Bytes bytes, int fromCmdId) {
    std::lock_guard guard(lock_);
    received_.push_back({cmdId, std::move(bytes), fromCmdId});
}

void NetWork::RecvMessage() {
    for (;;) {
        Message message;
        {
            std::lock_guard guard(lock_);
            if (received_.empty()) return;
            message = std::move(received_.front());
            received_.pop_front();
        }
        const auto handlers = netMsgEvent.Snapshot();
        for (const MsgEvent::Handler& handler : *handlers) {
            try {
                handler(message.cmdId, message.bytes, message.fromCmdId);
            } catch (const std::exception& e) {
                engine::Debug::LogException("network -> a handler of command " + std::to_string(message.cmdId) +
                                            " failed: " + e.what());
            }
        }
    }
}

}  // namespace game
