#pragma once

#include <optional>

#include "sdk/MsgHead.h"
#include "sdk/ProxyMsg.h"

namespace game::net {

/// Sizes of the socket client's receive and send buffers: the longest frame.
struct MSGSIZE {
    static constexpr int MAX_RECV_BUF_SIZE = 69852;
    static constexpr int MAX_SEND_BUF_SIZE = 69852;
};

/// One message in transit: the optional proxy prefix, the header and the
/// body (as it travels or, after receipt, inflated).
class NetMsg {
public:
    static constexpr int MSG_HEADER_LEN = 16;
    static constexpr int PROXYMSG_HEAD_LEN = 16;

    std::optional<ProxyMsg> msgProxy;
    MsgHead msgHead;
    Bytes msgBody;

    /// Writes the frame (prefix, header, body) into `bytes`; false (logged)
    /// when a record does not encode or its length does not hold the body.
    bool ObjectToBytes(Bytes& bytes) const;

    /// Reads one frame from `bytes` at `offset`, `len` bytes being present
    /// there. True with a message; false with `ret` 1 (more bytes needed) or
    /// -1 (broken stream). On false `offset` may have moved: the caller
    /// keeps the frame's start.
    bool BytesToObject(bool isConnSvr, const Bytes& bytes, std::size_t& offset, int len, int& ret);
};

}  // namespace game::net
