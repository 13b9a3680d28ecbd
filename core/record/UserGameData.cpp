/*
 * Builds a player record with its start values and converts it to and from JSON through the shared
 * field list.
 */
#include "core/record/UserGameData.h"

#include <utility>

#include "core/config/SystemInfoMgr.h"
#include "engine/Random.h"

namespace game {

UserGameData::UserGameData() : UserGameData(std::string("visitor")) {}

UserGameData::UserGameData(std::string defaultName) {
    Reset(std::move(defaultName));
}

UserGameData::UserGameData(bool isNewRecord) : UserGameData() {
    isNew = isNewRecord;
}

// Touches just the five members set here; progress, lists and flags keep their values on a record
// already in use.
void UserGameData::Reset(std::string defaultName) {
    nickName = std::move(defaultName);
    level = 1;
    uid = -1;
    qualityLevel = static_cast<int>(SystemInfoMgr::Instance().MobileType());
    // The upper bound is exclusive, so the number is 1 to 6.
    picUrl = "friend_tx" + std::to_string(engine::Random::Range(1, 7));
}

std::string UserGameData::ToJson() const {
    return JsonRecord::WriteText(*this);
}

JsonReadResult UserGameData::FromJson(std::string_view text, UserGameData& out) {
    return JsonRecord::ReadText(text, out, JsonRecord::Policy::Loose);
}

}  // namespace game
