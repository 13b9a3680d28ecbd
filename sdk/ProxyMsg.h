#pragma once

#include <cstdint>

#include "sdk/BaseMsg.h"

namespace game::net {

/// The 16-byte prefix of connection-server mode: mLen, mType, mOption,
/// type, serverid, mCmd (one byte), mSeq; the 32-bit fields big-endian.
class ProxyMsg : public BaseMsg {
public:
    std::int32_t mLen = 0;
    std::uint8_t mType = 0;
    std::uint8_t mOption = 0;
    std::uint8_t type = 0;
    std::int32_t serverid = 0;
    std::uint8_t mCmd = 0;
    std::int32_t mSeq = 0;

    /// Writes the prefix into bytes[0..16); true. `bytes` holds at least 16.
    bool encodeHead(Bytes& bytes) const override;
    /// Reads the prefix from bytes[0..16); false for a short array.
    bool decodeHead(const Bytes& bytes) override;
};

}  // namespace game::net
