#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "sdk/NetMsg.h"
#include "sdk/UDSocket.h"

namespace game::net {

/// The framing client: buffers sends, cuts received bytes into frames,
/// inflates gzip bodies and reports through its events.
///
/// Lock order: the client lock, then the socket's lock, then the header
/// lock; never the reverse. Events are raised after the client lock is let go.
class TCPClict : public std::enable_shared_from_this<TCPClict> {
public:
    /// The option bit of a gzip-compressed body.
    static constexpr std::uint8_t kGzipOption = 4;
    /// The most a gzip body may inflate to; more is a broken stream.
    static constexpr std::size_t kMaxInflated = 4 * 1024 * 1024;

    struct Events {
        std::function<void(bool ret)> netConnEvent;
        std::function<void(NetMsg msg)> netDataRecv;
        std::function<void()> netDisEvent;
    };

    /// Connecting needs shared ownership (callbacks hold the client weakly).
    TCPClict(std::string ip, int port, Events events);
    ~TCPClict();
    TCPClict(const TCPClict&) = delete;
    TCPClict& operator=(const TCPClict&) = delete;

    void OnInit(std::string ip, int port);
    const std::string& Ip() const { return _ip; }
    int Port() const { return _port; }
    bool IsConnected();

    /// Closes any earlier connection (flushing it) and starts connecting.
    void Connect();
    /// Tears the connection down; `isUp` true flushes pending sends first,
    /// false is a drop and raises netDisEvent.
    void Close(bool isUp);

    /// Frames and queues one message, then flushes. The frame length, 0 without a
    /// socket or when the frame cannot be written, -1 when it does not fit.
    int SendMsg(int cmdID, int reqID, int option, const Bytes& msg, int reserveId);
    /// Appends a frame to the pending sends: its length, 0 without a socket, -1 when full.
    int CacheSendBuffer(const Bytes& bytes, int len);
    /// Hands the pending sends to the socket: 1, or -1 without a connection.
    int SendMessage();

    /// Received bytes (pool thread): buffered and cut into frames. Bytes
    /// from a socket other than the current one (`from` set) are ignored;
    /// more than the buffer holds drops the connection.
    void OnRecvMessage(const std::uint8_t* msg, std::size_t len, const UDSocket* from = nullptr);
    /// The whole gzip stream inflated, or nothing when it is broken,
    /// truncated or inflates past kMaxInflated (logged).
    static std::optional<Bytes> UnZip(const Bytes& source);

    /// Tests: bytes buffered and not yet cut into frames.
    int BufferedRecv();
    int BufferedSend();

private:
    void StartConn();
    void Reset();
    // Cuts whole frames into `out`; false when the stream is broken.
    bool ParseMessage(std::vector<NetMsg>& out);
    void Deliver(std::vector<NetMsg>& messages);
    void Drop(const std::shared_ptr<UDSocket>& from);
    void OnConnectResult(const std::shared_ptr<UDSocket>& from, bool ok);

    std::recursive_mutex _locker;
    Bytes _bufferRecv;
    int _bufRecv_len = 0;
    Bytes _bufferSend;
    int _bufSend_len = 0;
    std::string _ip;
    int _port = 0;
    bool _isConnSvr = false;
    std::shared_ptr<UDSocket> _udsocket;
    Events events_;
};

}  // namespace game::net
