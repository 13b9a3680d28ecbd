#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <zlib.h>
#include <asio/connect.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/read.hpp>
#include <asio/write.hpp>

#include "sdk/NetMsg.h"

namespace test {

/// A TCP server on 127.0.0.1 that accepts one client and writes and reads
/// raw bytes on the test's thread.
class SocketPeer {
public:
    SocketPeer() : acceptor_(io_, {asio::ip::make_address_v4("127.0.0.1"), 0}) {}
    int Port() const { return acceptor_.local_endpoint().port(); }
    void Accept() { acceptor_.accept(conn_); }
    /// Writes all of `bytes`; a client that went away is not an error here.
    void Write(const game::net::Bytes& bytes) {
        asio::error_code ec;
        asio::write(conn_, asio::buffer(bytes), ec);
    }
    game::net::Bytes Read(std::size_t count) {
        game::net::Bytes out(count);
        asio::read(conn_, asio::buffer(out));
        return out;
    }
    void CloseClient() {
        asio::error_code ec;
        conn_.shutdown(asio::ip::tcp::socket::shutdown_both, ec);
        conn_.close(ec);
    }

private:
    asio::io_context io_;
    asio::ip::tcp::acceptor acceptor_;
    asio::ip::tcp::socket conn_{io_};
};

/// One frame as the server sends it.
inline game::net::Bytes ServerFrame(int cmd, game::net::Bytes body, std::uint8_t type = 2, std::uint8_t option = 2) {
    game::net::NetMsg msg;
    msg.msgHead.mLen = static_cast<std::int32_t>(body.size()) + 16;
    msg.msgHead.mType = type;
    msg.msgHead.mOption = option;
    msg.msgHead.mCmd = cmd;
    msg.msgBody = std::move(body);
    game::net::Bytes out;
    msg.ObjectToBytes(out);
    return out;
}

inline game::net::Bytes Gzip(const game::net::Bytes& data) {
    z_stream s{};
    deflateInit2(&s, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    game::net::Bytes out(deflateBound(&s, static_cast<uLong>(data.size())) + 32);
    s.next_in = const_cast<Bytef*>(data.data());
    s.avail_in = static_cast<uInt>(data.size());
    s.next_out = out.data();
    s.avail_out = static_cast<uInt>(out.size());
    deflate(&s, Z_FINISH);
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

/// Spins (yielding) until `done` holds or five seconds pass; true when it held.
inline bool WaitUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

}  // namespace test
