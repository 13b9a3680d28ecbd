// Fuzz target of the level digest list: any text gives a list of accepted
// entries, each an id of digits, '?' and a digest; the accepted entries
// joined again read back as the same list.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "match/level/LevelDigestList.h"
#include "tests/fuzz/FuzzQuiet_private.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const game::LevelDigestList list = game::LevelDigestList::Parse(text, "fuzz");

    std::string joined;
    for (const game::LevelDigestList::Entry& entry : list.entries) {
        if (entry.id < 0 || entry.text.find('?') == std::string::npos) __builtin_trap();
        if (!joined.empty()) joined += '|';
        joined += entry.text;
    }
    const game::LevelDigestList again = game::LevelDigestList::Parse(joined, "fuzz-again");
    if (again.entries.size() != list.entries.size()) __builtin_trap();
    for (std::size_t i = 0; i < list.entries.size(); ++i) {
        const auto& a = list.entries[i];
        const auto& b = again.entries[i];
        if (a.text != b.text || a.id != b.id || a.digest != b.digest) __builtin_trap();
    }
    return 0;
}
