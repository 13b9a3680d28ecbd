#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

/// MD5 digests as 32 hexadecimal digits, for Lua.
class LMD5 {
public:
    /// The digest of the text's bytes.
    static std::string StirngToMD5(std::string_view text, bool upperCase);
    /// The digest of the bytes, each byte two digits ("X2" upper case, "x2" lower).
    static std::string BytesToMD5(const std::vector<unsigned char>& bytes, bool upperCase);
    /// The digest of the whole file; none when it cannot be read, with the
    /// cause in `error` (Lua raises it).
    static std::optional<std::string> FileToMD5(const std::string& path, bool upperCase, std::string* error = nullptr);
};

}  // namespace game
