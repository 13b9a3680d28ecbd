// Fuzz target of the tutorial script reader: any text gives steps or a logged
// refusal; accepted steps written out read back the same.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/util/JsonRecord.h"
#include "match/level/GuideData.h"
#include "tests/fuzz/FuzzQuiet_private.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto steps = game::GuideData::ReadList(text, "fuzz");
    if (!steps) return 0;
    const std::string written = game::JsonRecord::WriteText(*steps);
    const auto again = game::GuideData::ReadList(written, "fuzz-again");
    if (!again || game::JsonRecord::WriteText(*again) != written) __builtin_trap();
    return 0;
}
