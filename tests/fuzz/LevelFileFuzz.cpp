// Fuzz target of the level-file reader: any bytes must give a level or a
// logged refusal, never a crash. A level that loads must also survive
// pretreatment, a deep copy and a write/read round trip.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "match/level/LevelFile.h"
#include "tests/fuzz/FuzzQuiet_private.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto level = game::LevelFile::Read(text, "fuzz");
    if (!level) return 0;
    level->PretreatData();
    game::LevelData copy = level->DeepClone();
    copy.PretreatData();
    auto again = game::LevelFile::Read(game::LevelFile::Write(copy), "fuzz-again");
    if (!again) __builtin_trap();  // what the reader wrote it must read back
    return 0;
}
