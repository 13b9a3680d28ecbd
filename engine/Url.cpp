#include "engine/Url.h"

namespace engine {

std::string EscapeUrl(std::string_view text, std::string_view keep) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // Unsigned, so a byte of 0x80 or more cannot turn into a negative index into `kHex`.
    for (const unsigned char c : text) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~' ||
                           keep.find(static_cast<char>(c)) != std::string_view::npos;
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

std::string FileUrl(std::string_view absolutePath) {
    // Path separators and the URI path's sub-delimiters stay as they are.
    return "file://" + EscapeUrl(absolutePath, "/!$&'()*+,;=:@");
}

}  // namespace engine
