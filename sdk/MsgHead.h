#pragma once

#include <cstdint>

#include "sdk/BaseMsg.h"

namespace game::net {

/// The 16-byte frame header. On the wire: mLen, mType, mOption, mReserve,
/// mCmd, mSeq, all big-endian.
class MsgHead : public BaseMsg {
public:
    std::int32_t mLen = 0;
    std::uint8_t mType = 0;
    std::int16_t mReserve = 0;
    std::int32_t mCmd = 0;
    std::int32_t mSeq = 0;
    std::uint8_t mOption = 0;

    /// Writes the header into bytes[0..16); true. `bytes` holds at least 16.
    bool encodeHead(Bytes& bytes) const override;
    /// Reads the header from bytes[0..16); false for a short array or a
    /// negative length (logged).
    bool decodeHead(const Bytes& bytes) override;
};

}  // namespace game::net
