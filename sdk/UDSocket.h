#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/strand.hpp>

#include "sdk/BaseMsg.h"

namespace game::net {

/// An asynchronous IPv4 TCP connection (Nagle off). Connect, receive and
/// send complete on the socket pool's threads, one at a time per socket
/// (a strand), and are reported through the listener, never under a lock.
class UDSocket : public std::enable_shared_from_this<UDSocket> {
public:
    static constexpr int MAX_BUFF_SIZE = 100000;

    struct Listener {
        std::function<void(bool ret)> onConnect;
        std::function<void(const std::uint8_t* msg, std::size_t len)> onRecv;
        std::function<void()> onDisConnect;
    };

    /// A socket on the process's socket pool (started on first use).
    static std::shared_ptr<UDSocket> Create();
    explicit UDSocket(asio::io_context& io);

    void SetListener(Listener listener);
    /// Drops the listener: no event of this socket is raised afterwards.
    void ClearListener();

    /// Starts connecting to an IPv4 literal; false (logged) for an empty or
    /// malformed address. The result arrives through onConnect.
    bool Connect(const std::string& ip, int port);
    /// Queues `bytes` for sending; false (logged, the socket closed) when not connected.
    bool SendMsg(Bytes bytes);
    /// Shuts the connection down once queued sends are written; raises
    /// onDisConnect when it was connected.
    void Close();
    bool IsConnected() const { return isConnect_.load(); }
    /// A connect was started and the socket not closed since.
    bool HasSocket() const { return hasSocket_.load(); }

private:
    void StartReceive();
    void WriteNext();
    void CloseNow();
    void OnDisConnect();
    Listener CurrentListener();

    asio::strand<asio::io_context::executor_type> strand_;
    asio::ip::tcp::socket socket_;
    std::atomic<bool> isConnect_{false};
    std::atomic<bool> hasSocket_{false};
    // Strand only: receive chunk, sends waiting and whether close waits for them.
    Bytes buffer_;
    std::deque<Bytes> sending_;
    bool closeAfterSend_ = false;
    std::mutex locker_;  // the listener
    Listener listener_;
};

}  // namespace game::net
