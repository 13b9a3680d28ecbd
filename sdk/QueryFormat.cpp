/*
 * Expands numbered places in one pass from left to right, so braces inside an inserted value are
 * not expanded again.
 */
#include "sdk/QueryFormat.h"

#include <charconv>

#include "engine/Url.h"

namespace game {

std::string QueryFormat::Fill(std::string_view pattern, const std::vector<std::string>& values) {
    std::string out;
    out.reserve(pattern.size() + 64);
    std::size_t at = 0;
    while (at < pattern.size()) {
        const std::size_t open = pattern.find('{', at);
        const std::size_t close = open == std::string_view::npos ? open : pattern.find('}', open);
        if (close == std::string_view::npos) {
            // With no complete pair of braces left, the remaining text is copied unchanged.
            out.append(pattern.substr(at));
            break;
        }
        out.append(pattern.substr(at, open - at));
        std::size_t index = 0;
        const char* first = pattern.data() + open + 1;
        const char* last = pattern.data() + close;
        auto [end, error] = std::from_chars(first, last, index);
        if (error != std::errc() || end != last) {
            // Braces around anything but a plain number stay as written, such as "{x}". With one
            // value "v", "a={0}&b={7}" becomes "a=v&b=".
            out.append(pattern.substr(open, close - open + 1));
        } else if (index < values.size()) {
            out += engine::EscapeUrl(values[index]);
        }
        at = close + 1;
    }
    return out;
}

}  // namespace game
