/*
 * Turns the frame header into 16 bytes and back. Both directions follow the wire order, the writer
 * with fixed offsets and the reader with a running index, so a change of layout must be made in
 * both. Each refuses an array shorter than 16 bytes before touching it.
 */
#include "sdk/MsgHead.h"

#include "core/platform/Debuger.h"

namespace game::net {

bool MsgHead::encodeHead(Bytes& bytes) const {
    if (bytes.size() < 16) return false;
    ConvertByte(mLen, bytes, 0);
    ConvertByte(mType, bytes, 4);
    ConvertByte(mOption, bytes, 5);
    ConvertByte(mReserve, bytes, 6);
    ConvertByte(mCmd, bytes, 8);
    ConvertByte(mSeq, bytes, 12);
    return true;
}

bool MsgHead::decodeHead(const Bytes& bytes) {
    if (bytes.size() < 16) return false;
    std::size_t index = 0;
    const bool read = ReadField(mLen, bytes, index) && ReadField(mType, bytes, index) &&
                      ReadField(mOption, bytes, index) && ReadField(mReserve, bytes, index) &&
                      ReadField(mCmd, bytes, index) && ReadField(mSeq, bytes, index);
    if (!read) return false;
    // The fields are already overwritten when a negative length is refused, so the object holds
    // the bad header after this false.
    if (mLen < 0) {
        SDK::Scripts::Utils::Debuger::LogError("len=" + std::to_string(mLen) + ",mType=" + std::to_string(mType) +
                                               ",mOption=" + std::to_string(mOption) +
                                               ",mReserve=" + std::to_string(mReserve) +
                                               ",mCmd=" + std::to_string(mCmd) + ",mSeq=" + std::to_string(mSeq));
        return false;
    }
    return true;
}

}  // namespace game::net
