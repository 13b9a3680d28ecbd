/*
 * Packs a message into one contiguous frame and reads it back from a byte stream. The lengths in
 * the records drive both directions: msgHead.mLen counts its own 16 bytes plus the body, and the
 * proxy's mLen also counts the 16-byte prefix. A reader should call BytesToObject with the bytes
 * received so far and, when ret is 1, try again from the frame's start once more have arrived.
 */
#include "sdk/NetMsg.h"

#include <algorithm>

#include "core/platform/Debuger.h"

namespace game::net {

using SDK::Scripts::Utils::Debuger;

namespace {

// The caller must have checked that 16 bytes follow `offset`; nothing is checked here.
Bytes Slice16(const Bytes& bytes, std::size_t offset) {
    const auto from = bytes.begin() + static_cast<std::ptrdiff_t>(offset);
    return Bytes(from, from + 16);
}

}  // namespace

bool NetMsg::ObjectToBytes(Bytes& bytes) const {
    // The lengths must be set before the call, as they are only checked here. A proxied body of 10
    // bytes needs a proxy mLen of at least 16 + 16 + 10 = 42, and msgHead.mLen should be 26.
    const int start = msgProxy ? PROXYMSG_HEAD_LEN : 0;
    const int total = msgProxy ? msgProxy->mLen : msgHead.mLen;
    // A length that cannot hold the records and the body would write past the frame.
    if (total < start + MSG_HEADER_LEN + static_cast<int>(msgBody.size())) {
        Debuger::LogError("head msg copy error");
        return false;
    }
    // Zero filling covers bytes past the body when the stated length is larger than needed.
    bytes.assign(static_cast<std::size_t>(total), 0);
    Bytes record(16, 0);
    if (msgProxy) {
        if (!msgProxy->encodeHead(record)) {
            Debuger::LogError("porxy msg copy error");
            return false;
        }
        std::copy(record.begin(), record.end(), bytes.begin());
    }
    if (!msgHead.encodeHead(record)) {
        Debuger::LogError("head msg copy error");
        return false;
    }
    std::copy(record.begin(), record.end(), bytes.begin() + start);
    std::copy(msgBody.begin(), msgBody.end(), bytes.begin() + start + MSG_HEADER_LEN);
    return true;
}

bool NetMsg::BytesToObject(bool isConnSvr, const Bytes& bytes, std::size_t& offset, int len, int& ret) {
    // The default answer is "more bytes needed", so the plain false returns below leave it, and
    // only a broken header changes it to -1.
    ret = 1;
    // Never read past the array, whatever the caller claims is present.
    if (offset > bytes.size()) offset = bytes.size();
    len = std::clamp(len, 0, static_cast<int>(bytes.size() - offset));
    int remaining = len;
    if (isConnSvr) {
        if (len < PROXYMSG_HEAD_LEN + MSG_HEADER_LEN) return false;
        ProxyMsg proxy;
        if (!proxy.decodeHead(Slice16(bytes, offset))) {
            ret = -1;
            return false;
        }
        offset += PROXYMSG_HEAD_LEN;
        msgProxy = proxy;
        // The proxy length includes the prefix, so it is compared with `len`, not with
        // `remaining`, from which the prefix is taken off next.
        if (len < proxy.mLen) return false;
        remaining -= PROXYMSG_HEAD_LEN;
    } else {
        msgProxy = ProxyMsg{};
        if (len < MSG_HEADER_LEN) return false;
    }
    if (!msgHead.decodeHead(Slice16(bytes, offset))) {
        ret = -1;
        return false;
    }
    offset += MSG_HEADER_LEN;
    if (remaining < msgHead.mLen) return false;
    const int bodyLen = msgHead.mLen - MSG_HEADER_LEN;
    // decodeHead refuses only negative lengths, so 0 to 15 still arrive here; such a frame could
    // not even hold its own header.
    if (bodyLen < 0) {
        ret = -1;
        return false;
    }
    const auto from = bytes.begin() + static_cast<std::ptrdiff_t>(offset);
    msgBody.assign(from, from + bodyLen);
    offset += static_cast<std::size_t>(bodyLen);
    return true;
}

}  // namespace game::net
