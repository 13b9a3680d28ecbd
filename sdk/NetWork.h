#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/platform/AtomicEvent.h"

namespace google::protobuf {
class Message;
}

namespace game {

namespace net {
class NetMsg;
class TCPClict;
}  // namespace net

/// The socket client's single object: connects, sends by command id,
/// queues received messages and hands them to the modules once a frame,
/// and reports connection results and disconnects on the main thread.
class NetWork {
public:
    using Bytes = std::vector<std::uint8_t>;
    using MsgEvent = SDK::Scripts::Utils::AtomicEvent<void(int cmdId, const Bytes& bytes, int fromCmdId)>;
    using ConnectEvent = SDK::Scripts::Utils::AtomicEvent<void(bool ret)>;
    using DisConnectEvent = SDK::Scripts::Utils::AtomicEvent<void()>;

    static NetWork& GetInstance();

    /// Every received message, heard by the modules in roster order; an
    /// error frame arrives as (0, body, its command id).
    MsgEvent netMsgEvent;
    /// Connection result, on the main thread.
    ConnectEvent connectEvent;
    /// The connection ended, on the main thread.
    DisConnectEvent disConnectEvent;

    /// Connects to ip:port (an IPv4 literal), closing any earlier connection.
    void ConnectServer(const std::string& ip, int port);
    /// Sends one frame; dropped while no client exists.
    void SendMsg(int cmdId, const Bytes& msg, int sceneId);
    /// Sends `msg` encoded by ProtoHelper.
    void SendMsg(int cmdId, const google::protobuf::Message& msg, int sceneId);
    /// The frame route: scene id remainder 256 (with its sign) OR game id << 8.
    static int GetRoute(int option);

    /// Receive threads: queues one message for the main thread.
    void EnqueueMessage(int cmdId, Bytes bytes, int fromCmdId);
    /// Main thread, once a frame: while delivering, raises netMsgEvent for
    /// each queued message, taking them out one at a time under the queue's lock.
    void RecvMessage();
    void DispatchNetMessage(int cmdId, const Bytes& bytes, int fromCmdId);

    void Pause();
    void Resume();
    /// Stops delivery, closes the connection after a last flush, raises disConnectEvent.
    void Close();
    void Dispose() { _isRun = false; }
    void CloseDataPack() { _isRun = false; }
    bool IsRun() const { return _isRun.load(); }

    /// The framing client, or null before the first connect.
    std::shared_ptr<net::TCPClict> TCP();
    /// Messages waiting for the main thread.
    std::size_t QueuedCount();
    /// Tests: closes the client without events, forgets it and the queue, delivers again.
    void ResetForTests();

private:
    struct Message {
        int cmdId = 0;
        Bytes bytes;
        int fromCmdId = 0;
        bool isError = false;
    };
    void OnConnectServer(bool ret);
    void OnRecvDataMsg(net::NetMsg msg);
    void OnDisConnect();

    std::atomic<bool> _isRun{true};
    std::mutex lock_;  // the queue and the client reference; taken before the client's lock
    std::deque<Message> received_;
    std::shared_ptr<net::TCPClict> _tcp;
};

}  // namespace game
