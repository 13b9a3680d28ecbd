#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "core/platform/AtomicEvent.h"

namespace game {

/// The socket client's single object, as far as the SDK host and the
/// modules meet it: the message event the modules hear and the receive
/// queue that the frame pump drains.
class NetWork {
public:
    using Bytes = std::vector<std::uint8_t>;
    using MsgEvent = SDK::Scripts::Utils::AtomicEvent<void(int cmdId, const Bytes& bytes, int fromCmdId)>;

    static NetWork& GetInstance();

    /// Every received message, heard by the modules in roster order.
    MsgEvent netMsgEvent;

    /// Receive threads: queues one message for the main thread.
    void EnqueueMessage(int cmdId, Bytes bytes, int fromCmdId);
    /// Main thread, once a frame: raises netMsgEvent for each queued
    /// message, taking them out one at a time under the queue's lock.
    void RecvMessage();

private:
    struct Message {
        int cmdId = 0;
        Bytes bytes;
        int fromCmdId = 0;
    };
    std::mutex lock_;
    std::deque<Message> received_;
};

}  // namespace game
