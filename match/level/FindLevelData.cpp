/*
 * Checks the size of a level text, then parses it strictly; either failure is logged with a
 * clipped source name and gives null.
 */
#include "match/level/FindLevelData.h"

#include <string>

#include "core/util/JsonRecord.h"
#include "engine/Log.h"
#include "match/level/BoardLog_private.h"
#include "match/level/LevelFile.h"

namespace game {

std::shared_ptr<FindLevelData> FindLevelData::Read(std::string_view text, std::string_view source) {
    auto level = std::make_shared<FindLevelData>();
    // Starts with the size check's outcome, so an oversized text never reaches the parser.
    JsonReadResult result{"", LevelFile::TooLarge(text.size())};
    if (result) result = JsonRecord::ReadText(text, *level, JsonRecord::Policy::Strict);
    if (!result) {
        BoardLog::Error("spot-the-difference level " + engine::Debug::Clip(source) + " refused: " + result.Message());
        return nullptr;
    }
    return level;
}

}  // namespace game
