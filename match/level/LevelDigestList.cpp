/*
 * Turns the text of a digest list into checked entries. Parse cuts it with SplitEntries, then
 * keeps each part that has a plain id before its '?', so one bad entry costs only itself.
 */
#include "match/level/LevelDigestList.h"

#include <algorithm>

#include "match/level/BoardLog_private.h"

namespace game {

namespace {

// Nine digits at most, so that every accepted id fits an int.
constexpr std::size_t kMaxIdDigits = 9;

// The length test also keeps std::stoi in Parse from throwing: ten digits such as 9999999999 would
// overflow.
bool IsPlainId(std::string_view text) {
    if (text.empty() || text.size() > kMaxIdDigits) return false;
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// A doubled '|' yields an empty part: "a||b" gives "a", "" and "b", and empty text gives one empty
// part.
std::vector<std::string> LevelDigestList::SplitEntries(std::string_view text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t bar = text.find('|', start);
        parts.emplace_back(text.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    return parts;
}

LevelDigestList LevelDigestList::Parse(std::string_view text, std::string_view source) {
    LevelDigestList list;
    for (std::string& part : SplitEntries(text)) {
        if (part.empty()) continue;
        const std::size_t mark = part.find('?');
        const std::string_view id = std::string_view(part).substr(0, mark);
        if (mark == std::string::npos || !IsPlainId(id)) {
            BoardLog::Error("level digest list " + std::string(source) + ": entry '" + part +
                            "' refused: it needs a level id of decimal digits, '?' and a digest");
            continue;
        }
        Entry entry;
        entry.id = std::stoi(std::string(id));
        entry.digest = part.substr(mark + 1);
        // Moved last, because `id` is a view into `part` and the digest is cut from it.
        entry.text = std::move(part);
        list.entries.push_back(std::move(entry));
    }
    return list;
}

}  // namespace game
