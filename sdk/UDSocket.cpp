/*
 * Runs TCP connections on a shared thread pool. Connect, SendMsg and Close post their work to the
 * socket's strand, where connecting, reading, writing and closing run without overlap. Pending
 * operations hold a shared pointer, which keeps the socket alive until their handlers have run.
 * After a connect, StartReceive rearms itself read by read and WriteNext works through the send
 * queue. The flags hasSocket_ and isConnect_ are exchanged atomically, so that a close and its
 * disconnect report happen once per connection.
 */
#include "sdk/UDSocket.h"

#include <thread>
#include <vector>

#include <asio/connect.hpp>
#include <asio/executor_work_guard.hpp>
#include <asio/post.hpp>
#include <asio/write.hpp>

#include "core/platform/Debuger.h"
#include "sdk/HostText.h"

namespace game::net {

using SDK::Scripts::Utils::Debuger;

namespace {

// Two threads serve every socket of the process. The pool is never torn
// down: completions may still run while statics are destroyed at exit.
struct SocketPool {
    asio::io_context io;
    // The work guard keeps io.run from returning while no socket has anything pending; without it
    // the threads could end at once.
    asio::executor_work_guard<asio::io_context::executor_type> work = asio::make_work_guard(io);
    std::vector<std::thread> threads;
    SocketPool() {
        for (int i = 0; i < 2; ++i) threads.emplace_back([this] { io.run(); });
        for (std::thread& t : threads) t.detach();
    }
};

asio::io_context& Pool() {
    static SocketPool* pool = new SocketPool();
    return pool->io;
}

}  // namespace

std::shared_ptr<UDSocket> UDSocket::Create() {
    return std::make_shared<UDSocket>(Pool());
}

UDSocket::UDSocket(asio::io_context& io) : strand_(asio::make_strand(io)), socket_(strand_) {}

void UDSocket::SetListener(Listener listener) {
    std::lock_guard guard(locker_);
    listener_ = std::move(listener);
}

void UDSocket::ClearListener() {
    SetListener({});
}

UDSocket::Listener UDSocket::CurrentListener() {
    std::lock_guard guard(locker_);
    // Callers get a copy and call it with the lock released, so a callback may replace or clear
    // the listener.
    return listener_;
}

bool UDSocket::Connect(const std::string& ip, int port) {
    if (ip.empty()) {
        Debuger::LogWarning("udsocket -> warning : ip is null");
        return false;
    }
    asio::error_code ec;
    // Takes dotted IPv4 text only; host names are not resolved. A false result means nothing was
    // started and onConnect will not be called.
    const asio::ip::address_v4 address = asio::ip::make_address_v4(ip, ec);
    if (ec || port <= 0 || port > 65535) {
        Debuger::LogError("udsocket -> connet error : " + (ec ? ec.message() : "bad port " + std::to_string(port)));
        return false;
    }
    // Set before the connect is posted, so a Close during the attempt finds something to close.
    hasSocket_ = true;
    const asio::ip::tcp::endpoint endpoint(address, static_cast<unsigned short>(port));
    asio::post(strand_, [self = shared_from_this(), endpoint, ip, port] {
        self->socket_.async_connect(endpoint, [self, ip, port](const asio::error_code& error) {
            const bool ok = !error;
            if (!ok) Debuger::LogError("udsocket -> connect call back is error : " + error.message());
            Debuger::Log("udsocket -> conn server " + ip + ":" + std::to_string(port) + " " + HostText::Bool(ok));
            if (ok) {
                asio::error_code ignored;
                self->socket_.set_option(asio::ip::tcp::no_delay(true), ignored);
                self->buffer_.assign(MAX_BUFF_SIZE, 0);
                // Set before onConnect, so the callback can already send. Reading starts after it
                // returns, so the connect is reported ahead of any bytes.
                self->isConnect_ = true;
            } else {
                self->hasSocket_ = false;
                asio::error_code ignored;
                self->socket_.close(ignored);
            }
            const Listener listener = self->CurrentListener();
            if (listener.onConnect)
                listener.onConnect(ok);
            else if (ok)
                Debuger::Log("udsocket -> ConnectedServer is null !");
            if (ok) self->StartReceive();
        });
    });
    return true;
}

void UDSocket::StartReceive() {
    socket_.async_read_some(asio::buffer(buffer_),
                            [self = shared_from_this()](const asio::error_code& error, std::size_t count) {
                                if (!self->isConnect_) return;
                                if (error == asio::error::eof) {
                                    // The server closed its side: report it as a disconnect.
                                    Debuger::Log("udsocket -> 接收数据正常退出");
                                    self->Close();
                                    return;
                                }
                                if (error) {
                                    if (error != asio::error::operation_aborted)
                                        Debuger::LogError("udsocket -> recv msg error : " + error.message());
                                    self->Close();
                                    return;
                                }
                                const Listener listener = self->CurrentListener();
                                if (listener.onRecv) listener.onRecv(self->buffer_.data(), count);
                                // The next read reuses buffer_, so onRecv must copy what it wants
                                // to keep. The callback may also have closed the connection, which
                                // ends the chain here.
                                if (self->isConnect_) self->StartReceive();
                            });
}

bool UDSocket::SendMsg(Bytes bytes) {
    if (bytes.empty()) return false;
    if (!IsConnected()) {
        Debuger::LogError("udsocket -> not connecting srv!");
        Close();
        return false;
    }
    asio::post(strand_, [self = shared_from_this(), bytes = std::move(bytes)]() mutable {
        self->sending_.push_back(std::move(bytes));
        // Size 1 means no write is running. If A and then B are sent, A starts writing and B waits
        // until A's completion handler pops A and writes B.
        if (self->sending_.size() == 1) self->WriteNext();
    });
    return true;
}

void UDSocket::WriteNext() {
    asio::async_write(socket_, asio::buffer(sending_.front()),
                      [self = shared_from_this()](const asio::error_code& error, std::size_t count) {
                          // The front element owns the bytes being written, so it is removed only
                          // once the write is done.
                          self->sending_.pop_front();
                          if (error || count == 0) {
                              if (error)
                                  Debuger::LogWarning("udsocket -> send msg call back error : " + error.message());
                              else
                                  Debuger::LogError("udsocket -> Error ：send data <= zero");
                              // Emptied first, so the posted close runs at once instead of waiting
                              // for writes that will not happen.
                              self->sending_.clear();
                              self->Close();
                          }
                          if (!self->sending_.empty())
                              self->WriteNext();
                          else if (self->closeAfterSend_)
                              self->CloseNow();
                      });
}

void UDSocket::Close() {
    if (!hasSocket_.exchange(false)) {
        Debuger::LogWarning("udsocket -> close socket fail,socket is null");
        return;
    }
    // Sends posted earlier are already queued when this runs, so they are written before the
    // socket closes. The disconnect report below does not wait for that.
    asio::post(strand_, [self = shared_from_this()] {
        if (self->sending_.empty())
            self->CloseNow();
        else
            self->closeAfterSend_ = true;
    });
    OnDisConnect();
}

void UDSocket::CloseNow() {
    closeAfterSend_ = false;
    asio::error_code ec;
    if (socket_.is_open()) {
        // The close overwrites the shutdown's error code, so only a failed close is logged.
        socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ec);
        socket_.close(ec);
        if (ec) Debuger::LogError("udsocket -> close socket error :" + ec.message());
    }
}

void UDSocket::OnDisConnect() {
    // Only a successful connect sets this flag, so a failed attempt raises no onDisConnect.
    if (!isConnect_.exchange(false)) {
        Debuger::Log("udsocket -> 已经在断开状态");
        return;
    }
    const Listener listener = CurrentListener();
    if (listener.onDisConnect) listener.onDisConnect();
}

}  // namespace game::net
