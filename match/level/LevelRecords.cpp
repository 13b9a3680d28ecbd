/*
 * Turns text into ints for level records: ParseInt accepts one number that fills the whole trimmed
 * text, and AppendInts runs it over the parts between commas.
 */
#include "match/level/LevelRecords_private.h"

#include <charconv>

namespace game {

std::optional<int> ParseInt(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // from_chars would read the minus itself, so without this test "+-5" would pass as -5.
        if (!text.empty() && text.front() == '-') return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

void AppendInts(std::string_view text, std::vector<int>& out) {
    for (;;) {
        std::size_t comma = text.find(',');
        // Without a comma the substring is the whole rest; "1,x,,3" appends 1 and 3.
        if (auto value = ParseInt(text.substr(0, comma))) out.push_back(*value);
        if (comma == std::string_view::npos) return;
        text.remove_prefix(comma + 1);
    }
}

}  // namespace game
