/*
 * Supplies the saved records with a way to set unreadable data aside, a text splitter and the
 * current time.
 */
#include <chrono>

#include "core/log/LogCtrl.h"
#include "core/record/RecordHelpers_private.h"
#include "engine/PlayerPrefs.h"

namespace game::detail {

std::string KeepAside(const std::string& key, const std::string& text, const std::string& problem) {
    std::string aside = key + ".corrupt";
    // Earlier copies are never overwritten: with "k.corrupt" taken, the text goes to "k.corrupt2".
    for (int n = 2; engine::PlayerPrefs::HasKey(aside); ++n) aside = key + ".corrupt" + std::to_string(n);
    // The copy is written before the original is deleted.
    engine::PlayerPrefs::SetString(aside, text);
    engine::PlayerPrefs::DeleteKey(key);
    LogCtrl::LogError("saved \"" + key + "\" is unreadable (" + problem + "); kept as \"" + aside +
                      "\", starting fresh");
    return aside;
}

// The pieces are views into `text`, which must outlive them. Empty pieces are kept: "a,,b" gives
// "a", "" and "b".
std::vector<std::string_view> SplitAt(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t cut = text.find(separator, start);
        if (cut == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, cut - start));
        start = cut + 1;
    }
}

std::int64_t UnixSeconds() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::seconds>(now).count();
}

}  // namespace game::detail
