// Frames per second through the socket client on loopback (framing, the
// bounded receive buffer, delivery to the listener) beside a plain Asio read
// of the same bytes. The goal: 10,000 messages a second with none lost.
#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

#include <benchmark/benchmark.h>
#include <asio/ip/tcp.hpp>
#include <asio/read.hpp>
#include <asio/write.hpp>

#include "bench/SideBySide.h"
#include "sdk/NetMsg.h"
#include "sdk/TCPClict.h"

namespace {

using game::net::Bytes;
using game::net::NetMsg;
using game::net::TCPClict;
using tcp = asio::ip::tcp;

// Messages in one batch, and so the divisor that turns a batch's time into a time per frame.
constexpr int kFrames = 1000;
constexpr std::size_t kBody = 64;

// Joins kFrames serialized messages into one buffer that each iteration resends whole. mLen is 64
// + 16 = 80 in each header, and mCmd carries the frame's index.
Bytes Batch() {
    Bytes out;
    for (int i = 0; i < kFrames; ++i) {
        NetMsg msg;
        msg.msgHead.mLen = static_cast<int>(kBody) + 16;
        msg.msgHead.mType = 2;
        msg.msgHead.mOption = 2;
        msg.msgHead.mCmd = i;
        // The fill byte is the index cut to 8 bits: frame 300 gets 300 - 256 = 44.
        msg.msgBody.assign(kBody, static_cast<std::uint8_t>(i));
        Bytes frame;
        msg.ObjectToBytes(frame);
        out.insert(out.end(), frame.begin(), frame.end());
    }
    return out;
}

// Spins with no timeout until the counter reaches the target. The result is always true, so
// SideBySide's loop goes on.
bool WaitFor(const std::atomic<long>& counter, long target) {
    while (counter.load() < target) std::this_thread::yield();
    return true;
}

void BM_SocketClientFrames(benchmark::State& state) {
    asio::io_context io;
    // Port 0 lets the system pick a free port, which both readers then connect to.
    tcp::acceptor acceptor(io, {asio::ip::make_address_v4("127.0.0.1"), 0});
    const auto port = acceptor.local_endpoint().port();
    const Bytes batch = Batch();

    std::atomic<long> delivered{0};
    std::atomic<int> maxBuffered{0};
    auto client = std::make_shared<TCPClict>(
        "127.0.0.1", port, TCPClict::Events{nullptr, [&](NetMsg) { delivered.fetch_add(1); }, nullptr});
    client->Connect();
    tcp::socket toClient(io);
    // Accepted before the plain reader's thread starts, so the first connection is the client's
    // and the second the baseline's.
    acceptor.accept(toClient);
    while (!client->IsConnected()) std::this_thread::yield();

    // The baseline: the same bytes read by a plain Asio socket on its own thread.
    tcp::socket toPlain(io);
    std::atomic<long> plainBytes{0};
    std::thread plain([&] {
        asio::io_context own;
        tcp::socket reader(own);
        reader.connect({asio::ip::make_address_v4("127.0.0.1"), port});
        Bytes chunk(100000);
        asio::error_code ec;
        for (;;) {
            // read_some returns whatever has arrived, so progress is counted in bytes, not frames.
            // End of stream or an error ends the thread.
            const std::size_t n = reader.read_some(asio::buffer(chunk), ec);
            if (ec) return;
            plainBytes.fetch_add(static_cast<long>(n));
        }
    });
    acceptor.accept(toPlain);

    long sentFrames = 0;
    long sentBytes = 0;
    bench::SideBySide(
        state, kFrames, "client_ns_per_frame", "plain_asio_ns_per_frame",
        [&] {
            asio::write(toClient, asio::buffer(batch));
            // A running total, since delivered is not reset between iterations: the third one
            // waits for 3,000.
            sentFrames += kFrames;
            WaitFor(delivered, sentFrames);
            maxBuffered = std::max(maxBuffered.load(), client->BufferedRecv());
            return true;
        },
        [&] {
            asio::write(toPlain, asio::buffer(batch));
            sentBytes += static_cast<long>(batch.size());
            return WaitFor(plainBytes, sentBytes);
        });
    const double nsPerFrame = state.counters["client_ns_per_frame"];
    // At 100,000 ns a frame this gives 1e9 / 100,000 = 10,000, the goal.
    state.counters["frames_per_second"] = nsPerFrame > 0 ? 1e9 / nsPerFrame : 0;
    state.counters["lost"] = static_cast<double>(sentFrames - delivered.load());
    state.counters["max_buffered_bytes"] = maxBuffered.load();
    client->Close(true);
    asio::error_code ec;
    // Ends the reader's blocking read; without it the join below would not return.
    toPlain.shutdown(tcp::socket::shutdown_both, ec);
    toPlain.close(ec);
    plain.join();
}
BENCHMARK(BM_SocketClientFrames)->Unit(benchmark::kMillisecond);

}  // namespace
