/*
 * Supplies the non-template parts of the header records: default encode and decode that refuse,
 * the shared lock and the error log.
 */
#include "sdk/BaseMsg.h"

#include "core/platform/Debuger.h"

namespace game::net {

using SDK::Scripts::Utils::Debuger;

bool BaseMsg::encodeHead(Bytes&) const {
    return false;
}

bool BaseMsg::decodeHead(const Bytes&) {
    return false;
}

// A function-local static gives each SpliteHeadMsg instantiation the same mutex, created on first
// use.
std::mutex& BaseMsg::locker() {
    static std::mutex lock;
    return lock;
}

void BaseMsg::LogSpliteError(std::size_t startIndex, std::size_t width, std::size_t length, const std::string& con) {
    Debuger::LogError("SpliteHeadMsg startIndex = " + std::to_string(startIndex) + " , length =" +
                      std::to_string(width) + " , bytes.Length = " + std::to_string(length) + ",con = " + con);
}

}  // namespace game::net
