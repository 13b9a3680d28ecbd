#pragma once

#include <istream>
#include <string>
#include <string_view>

namespace game::SDK::Scripts::Utils {

/// MD5 digests as 32 lower-case hexadecimal digits.
class MD5 {
public:
    /// The digest of the text's bytes (UTF-8 as stored).
    static std::string GetMD5(std::string_view strToEncrypt);
    /// The digest of the stream's remaining bytes; throws std::runtime_error
    /// when the stream fails to read.
    static std::string GetMD5(std::istream& stream);
};

}  // namespace game::SDK::Scripts::Utils
