#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "match/level/LevelData.h"

namespace game {

/// The level-file reader: JSON text of one level in, a `LevelData` or a
/// refusal out. It takes text from wherever the loader found it (a packaged
/// asset or a downloaded copy) and reads nothing itself.
class LevelFile {
public:
    /// Widest and tallest board a level may have, in cells.
    static constexpr int kMaxBoardSide = 13;
    /// Largest level, tutorial or spot-the-difference file read, in bytes.
    static constexpr std::uint64_t kMaxFileBytes = 4u * 1024u * 1024u;
    /// Colours a colour-order rank can name (ranks 0 to 5).
    static constexpr int kColourCount = 6;

    /// Reads one level file. Keys map to members by exact name; absent or
    /// null keys keep the defaults, unknown keys are ignored. Returns the raw
    /// (not pretreated) record, or null when the text is not JSON, a value
    /// has the wrong type, or the level does not fit the board (sizes,
    /// cell indexes, element ids, the rules the board needs); a refusal logs
    /// one error line naming `levelName` and the field. The caller owns the
    /// record. Builds the element table when start-up has not yet.
    static std::unique_ptr<LevelData> Read(std::string_view text, std::string_view levelName);
    /// Why a level, tutorial or spot-the-difference text of `size` bytes is
    /// not read (over `kMaxFileBytes`), or empty.
    static std::string TooLarge(std::size_t size);
    /// The level-file text of a record, derived members included.
    static std::string Write(const LevelData& level);
};

}  // namespace game
