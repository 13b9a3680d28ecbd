#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

namespace game::net {

using Bytes = std::vector<std::uint8_t>;

/// Message kinds of the frame header's type byte.
struct MsgType {
    static constexpr std::uint8_t MSG_TYPE_REQ = 1;
    static constexpr std::uint8_t MSG_TYPE_RSP = 2;
    static constexpr std::uint8_t MSG_TYPE_ERROR = 3;
};

/// Body encodings of the frame header's option byte.
struct ProtoColType {
    static constexpr std::uint8_t STRING = 1;
    static constexpr std::uint8_t PROTO = 2;
};

/// The base of the socket frame's header records, with the big-endian field
/// routines they share.
class BaseMsg {
public:
    virtual ~BaseMsg() = default;
    BaseMsg() = default;
    BaseMsg(const BaseMsg&) = default;
    BaseMsg& operator=(const BaseMsg&) = default;

    /// Writes the record into the first bytes of `bytes`; false in the base.
    virtual bool encodeHead(Bytes& bytes) const;
    /// Reads the record from the start of `bytes`; false in the base.
    virtual bool decodeHead(const Bytes& bytes);

    /// Writes `value` big-endian at `startIndex` (the caller sizes `bytes`).
    template <class T>
    static void ConvertByte(T value, Bytes& bytes, std::size_t startIndex) {
        static_assert(std::is_integral_v<T> && (sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4));
        auto u = static_cast<std::make_unsigned_t<T>>(value);
        for (std::size_t i = sizeof(T); i-- > 0;) {
            bytes[startIndex + i] = static_cast<std::uint8_t>(u & 0xFFu);
            u = static_cast<std::make_unsigned_t<T>>(u >> 4 >> 4);
        }
    }

    /// Cuts the next field of T's width from `bytes` at `startIndex` into
    /// `byteResult` and advances the index; false (logged) past the end.
    template <class T>
    static bool SpliteHeadMsg(T value, const Bytes& bytes, std::size_t& startIndex, Bytes& byteResult) {
        std::lock_guard guard(locker());
        byteResult.assign(sizeof(T), 0);
        if (startIndex + sizeof(T) > bytes.size()) {
            LogSpliteError(startIndex, sizeof(T), bytes.size(), std::to_string(+value));
            return false;
        }
        std::memcpy(byteResult.data(), bytes.data() + startIndex, sizeof(T));
        startIndex += sizeof(T);
        return true;
    }

    /// Reads a big-endian T from a cut of its width.
    template <class T>
    static T FromNetwork(const Bytes& cut) {
        std::make_unsigned_t<T> u = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i) u = static_cast<std::make_unsigned_t<T>>((u << 4 << 4) | cut[i]);
        return static_cast<T>(u);
    }

    /// Cuts the next field of T's width and stores it, read from network order.
    template <class T>
    static bool ReadField(T& field, const Bytes& bytes, std::size_t& startIndex) {
        Bytes cut;
        if (!SpliteHeadMsg(field, bytes, startIndex, cut)) return false;
        field = FromNetwork<T>(cut);
        return true;
    }

    /// The one lock of every header record's field cuts.
    static std::mutex& locker();

private:
    static void LogSpliteError(std::size_t startIndex, std::size_t width, std::size_t length, const std::string& con);
};

}  // namespace game::net
