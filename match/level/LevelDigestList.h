#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace game {

/// The content server's digest list of level files: entries of the level id
/// in decimal, '?' and the digest of that level's file, joined by '|'.
class LevelDigestList {
public:
    struct Entry {
        /// The whole entry, as compared with the stored list.
        std::string text;
        int id = 0;
        std::string digest;
    };

    /// Splits `text` into its entries. An entry whose id is not plain decimal
    /// digits (or has no '?') is left out with one error line naming `source`;
    /// empty entries are skipped.
    static LevelDigestList Parse(std::string_view text, std::string_view source);
    /// The entries of `text` as they stand, without any check (a stored list).
    static std::vector<std::string> SplitEntries(std::string_view text);

    /// The accepted entries, in list order.
    std::vector<Entry> entries;
};

}  // namespace game
