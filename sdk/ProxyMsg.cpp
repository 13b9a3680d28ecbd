/*
 * Writes the prefix at fixed offsets and reads it back with a running index. The two methods must
 * agree on field order and widths, so a change to one needs the same change in the other.
 */
#include "sdk/ProxyMsg.h"

namespace game::net {

bool ProxyMsg::encodeHead(Bytes& bytes) const {
    if (bytes.size() < 16) return false;
    ConvertByte(mLen, bytes, 0);
    ConvertByte(mType, bytes, 4);
    ConvertByte(mOption, bytes, 5);
    ConvertByte(type, bytes, 6);
    // Takes bytes 7 to 10, which puts mCmd at 11.
    ConvertByte(serverid, bytes, 7);
    ConvertByte(mCmd, bytes, 11);
    ConvertByte(mSeq, bytes, 12);
    return true;
}

bool ProxyMsg::decodeHead(const Bytes& bytes) {
    if (bytes.size() < 16) return false;
    std::size_t index = 0;
    const bool read = ReadField(mLen, bytes, index) && ReadField(mType, bytes, index) &&
                      ReadField(mOption, bytes, index) && ReadField(type, bytes, index) &&
                      ReadField(serverid, bytes, index) && ReadField(mCmd, bytes, index) &&
                      ReadField(mSeq, bytes, index);
    if (!read) return false;
    return true;
}

}  // namespace game::net
