#include "core/record/UserGameData.h"

#include <utility>

#include "core/record/RecordJson_private.h"
#include "core/config/SystemInfoMgr.h"
#include "engine/Random.h"

namespace game {
namespace {

const detail::RecordFields<UserGameData>& Fields() {
    static const detail::RecordFields<UserGameData> fields = [] {
        detail::RecordFields<UserGameData> f;
        f.Add("nickName", &UserGameData::nickName)
            .Add("level", &UserGameData::level)
            .Add("uid", &UserGameData::uid)
            .Add("isNew", &UserGameData::isNew)
            .Add("modelId", &UserGameData::modelId)
            .Add("picUrl", &UserGameData::picUrl)
            .Add("fbUrl", &UserGameData::fbUrl)
            .Add("fbNickName", &UserGameData::fbNickName)
            .Add("facebookId", &UserGameData::facebookId)
            .Add("curSceneId", &UserGameData::curSceneId)
            .Add("qualityLevel", &UserGameData::qualityLevel)
            .Add("findLevel", &UserGameData::findLevel)
            .Add("IconFrame", &UserGameData::IconFrame)
            .Add("IconFrameId", &UserGameData::IconFrameId)
            .Add("failTimes", &UserGameData::failTimes)
            .Add("lastStreakTimes", &UserGameData::lastStreakTimes)
            .Add("streakTimes", &UserGameData::streakTimes)
            .Add("guideLevel", &UserGameData::guideLevel)
            .Add("playedLevel", &UserGameData::playedLevel)
            .Add("cLevel", &UserGameData::cLevel)
            .Add("curCLPlayTimes", &UserGameData::curCLPlayTimes)
            .Add("crLevelIds", &UserGameData::crLevelIds)
            .Add("cPickedLevelIds", &UserGameData::cPickedLevelIds)
            .Add("rated", &UserGameData::rated)
            .Add("nextRateTime", &UserGameData::nextRateTime)
            .Add("gameGuide", &UserGameData::gameGuide)
            .Add("infiniteGuided", &UserGameData::infiniteGuided)
            .Add("jewelryGuided", &UserGameData::jewelryGuided)
            .Add("jewelryOpenGuided", &UserGameData::jewelryOpenGuided)
            .Add("adProp", &UserGameData::adProp)
            .Add("teamUnlocked", &UserGameData::teamUnlocked)
            .Add("gotLimitPacks", &UserGameData::gotLimitPacks)
            .Add("fisrstPhoto", &UserGameData::fisrstPhoto)
            .Add("curDressBg", &UserGameData::curDressBg);
        return f;
    }();
    return fields;
}

}  // namespace

UserGameData::UserGameData() : UserGameData(std::string("visitor")) {}

UserGameData::UserGameData(std::string defaultName) {
    Reset(std::move(defaultName));
}

UserGameData::UserGameData(bool isNewRecord) : UserGameData() {
    isNew = isNewRecord;
}

void UserGameData::Reset(std::string defaultName) {
    nickName = std::move(defaultName);
    level = 1;
    uid = -1;
    qualityLevel = static_cast<int>(SystemInfoMgr::Instance().MobileType());
    picUrl = "friend_tx" + std::to_string(engine::Random::Range(1, 7));
}

std::string UserGameData::ToJson() const {
    return detail::Compact(Fields().Write(*this));
}

UserGameData UserGameData::FromJson(std::string_view text) {
    const nlohmann::json object = detail::ParseObject(text);
    UserGameData record;
    Fields().Read(record, object);
    return record;
}

}  // namespace game
