// Fuzz target of the socket frame reader: the bytes are cut into frames as
// the client's receive buffer would be, gzip bodies inflated. A frame read
// must lie inside what was present; a broken stream ends the cutting.
#include <cstddef>
#include <cstdint>

#include "sdk/NetMsg.h"
#include "sdk/TCPClict.h"
#include "tests/fuzz/FuzzQuiet_private.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    using namespace game::net;
    if (size > static_cast<std::size_t>(MSGSIZE::MAX_RECV_BUF_SIZE)) return 0;
    Bytes buffer(data, data + size);
    buffer.resize(MSGSIZE::MAX_RECV_BUF_SIZE, 0);
    const int present = static_cast<int>(size);
    std::size_t consumed = 0;
    while (static_cast<int>(consumed) < present) {
        NetMsg msg;
        std::size_t offset = consumed;
        int ret = 0;
        if (!msg.BytesToObject(false, buffer, offset, present - static_cast<int>(consumed), ret)) {
            if (ret != 1 && ret != -1) __builtin_trap();
            break;
        }
        if (offset > static_cast<std::size_t>(present) || offset <= consumed) __builtin_trap();
        if (msg.msgBody.size() + 16 != static_cast<std::size_t>(msg.msgHead.mLen)) __builtin_trap();
        if (msg.msgHead.mOption & TCPClict::kGzipOption) {
            const auto body = TCPClict::UnZip(msg.msgBody);
            if (body && body->size() > TCPClict::kMaxInflated) __builtin_trap();
        }
        consumed = offset;
    }
    return 0;
}
