// Fuzz target of the spot-the-difference level reader: any text gives a level
// or a logged refusal; an accepted level written out reads back the same.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/util/JsonRecord.h"
#include "match/level/FindLevelData.h"
#include "tests/fuzz/FuzzQuiet_private.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto level = game::FindLevelData::Read(text, "fuzz");
    if (!level) return 0;
    const std::string written = game::JsonRecord::WriteText(*level);
    const auto again = game::FindLevelData::Read(written, "fuzz-again");
    if (!again || game::JsonRecord::WriteText(*again) != written) __builtin_trap();
    return 0;
}
