#include <string>

#include "core/lua/CoreLua.h"
#include "core/record/RecordLua_private.h"
#include "core/record/UserGameData.h"
#include "engine/lua/Binding.h"

namespace game {
namespace {

using engine::lua::Value;

// A text field: nil in Lua when it holds no value.
template <std::optional<std::string> UserGameData::*Field>
void AddText(engine::lua::ClassBuilder<UserGameData>& cls, const char* name, const char* what) {
    cls.Property(
        name, [](const UserGameData& self) { return detail::TextToLua(self.*Field); },
        [what](UserGameData& self, const Value& value) { self.*Field = detail::TextFromLua(value, what); });
}

}  // namespace

void RegisterUserGameDataLua(engine::lua::LuaState& lua) {
    auto cls = lua.Class<UserGameData>("UserGameData");
    cls.Constructor<>()
        .Constructor<std::string>()
        .Constructor<bool>()
        .Method("Reset", [](UserGameData& self, const std::string& name) { self.Reset(name); })
        .Field("level", &UserGameData::level)
        .Field("uid", &UserGameData::uid)
        .Field("isNew", &UserGameData::isNew)
        .Field("modelId", &UserGameData::modelId)
        .Field("facebookId", &UserGameData::facebookId)
        .Field("curSceneId", &UserGameData::curSceneId)
        .Field("qualityLevel", &UserGameData::qualityLevel)
        .Field("findLevel", &UserGameData::findLevel)
        .Field("IconFrame", &UserGameData::IconFrame)
        .Field("IconFrameId", &UserGameData::IconFrameId)
        .Field("failTimes", &UserGameData::failTimes)
        .Field("lastStreakTimes", &UserGameData::lastStreakTimes)
        .Field("streakTimes", &UserGameData::streakTimes)
        .Field("guideLevel", &UserGameData::guideLevel)
        .Field("playedLevel", &UserGameData::playedLevel)
        .Field("cLevel", &UserGameData::cLevel)
        .Field("curCLPlayTimes", &UserGameData::curCLPlayTimes)
        .Field("crLevelIds", &UserGameData::crLevelIds)
        .Field("cPickedLevelIds", &UserGameData::cPickedLevelIds)
        .Field("rated", &UserGameData::rated)
        .Field("nextRateTime", &UserGameData::nextRateTime)
        .Field("infiniteGuided", &UserGameData::infiniteGuided)
        .Field("jewelryGuided", &UserGameData::jewelryGuided)
        .Field("jewelryOpenGuided", &UserGameData::jewelryOpenGuided)
        .Field("adProp", &UserGameData::adProp)
        .Field("teamUnlocked", &UserGameData::teamUnlocked)
        .Field("gotLimitPacks", &UserGameData::gotLimitPacks)
        .Field("fisrstPhoto", &UserGameData::fisrstPhoto)
        .Field("curDressBg", &UserGameData::curDressBg);
    AddText<&UserGameData::nickName>(cls, "nickName", "UserGameData.nickName");
    AddText<&UserGameData::picUrl>(cls, "picUrl", "UserGameData.picUrl");
    AddText<&UserGameData::fbUrl>(cls, "fbUrl", "UserGameData.fbUrl");
    AddText<&UserGameData::fbNickName>(cls, "fbNickName", "UserGameData.fbNickName");
    AddText<&UserGameData::gameGuide>(cls, "gameGuide", "UserGameData.gameGuide");
}

}  // namespace game
