/*
 * Gives Lua the player record as a class whose objects hold the same shared record as C++, so
 * script edits are seen by C++ at once. Members that always have a value are bound with
 * AddSharedField, and texts that may be absent with AddSharedText, which maps absence to nil.
 * Nothing here saves the record; the bindings just change it in memory.
 */
#include <memory>
#include <string>

#include "core/lua/CoreLua.h"
#include "core/record/RecordLua_private.h"
#include "core/record/UserGameData.h"
#include "engine/lua/Binding.h"

namespace game {

void RegisterUserGameDataLua(engine::lua::LuaState& lua) {
    using detail::AddSharedField;
    using detail::AddSharedText;
    using Record = detail::Shared<UserGameData>;
    auto cls = lua.Class<Record>("UserGameData");
    // The overloads differ by argument: none gives the "visitor" defaults, a text sets the name,
    // and a boolean sets isNew on top of the defaults.
    cls.Static("New", [] { return detail::ToLua(std::make_shared<UserGameData>()); })
        .Static("New", [](const std::string& name) { return detail::ToLua(std::make_shared<UserGameData>(name)); })
        .Static("New", [](bool isNew) { return detail::ToLua(std::make_shared<UserGameData>(isNew)); })
        .Method("Reset", [](Record& self, const std::string& name) { self.ptr->Reset(name); });
    // The name given here is what scripts use. It matches the member and its JSON key, but the
    // three are written separately, so a rename has to be made in each place.
    AddSharedField<&UserGameData::level>(cls, "level");
    AddSharedField<&UserGameData::uid>(cls, "uid");
    AddSharedField<&UserGameData::isNew>(cls, "isNew");
    AddSharedField<&UserGameData::modelId>(cls, "modelId");
    AddSharedField<&UserGameData::facebookId>(cls, "facebookId");
    AddSharedField<&UserGameData::curSceneId>(cls, "curSceneId");
    AddSharedField<&UserGameData::qualityLevel>(cls, "qualityLevel");
    AddSharedField<&UserGameData::findLevel>(cls, "findLevel");
    AddSharedField<&UserGameData::IconFrame>(cls, "IconFrame");
    AddSharedField<&UserGameData::IconFrameId>(cls, "IconFrameId");
    AddSharedField<&UserGameData::failTimes>(cls, "failTimes");
    AddSharedField<&UserGameData::lastStreakTimes>(cls, "lastStreakTimes");
    AddSharedField<&UserGameData::streakTimes>(cls, "streakTimes");
    AddSharedField<&UserGameData::guideLevel>(cls, "guideLevel");
    AddSharedField<&UserGameData::playedLevel>(cls, "playedLevel");
    AddSharedField<&UserGameData::cLevel>(cls, "cLevel");
    AddSharedField<&UserGameData::curCLPlayTimes>(cls, "curCLPlayTimes");
    // The getter returns the list by value. A script that changes the list it read must assign it
    // back for the record to change; the same holds for the other list members.
    AddSharedField<&UserGameData::crLevelIds>(cls, "crLevelIds");
    AddSharedField<&UserGameData::cPickedLevelIds>(cls, "cPickedLevelIds");
    AddSharedField<&UserGameData::rated>(cls, "rated");
    AddSharedField<&UserGameData::nextRateTime>(cls, "nextRateTime");
    AddSharedField<&UserGameData::infiniteGuided>(cls, "infiniteGuided");
    AddSharedField<&UserGameData::jewelryGuided>(cls, "jewelryGuided");
    AddSharedField<&UserGameData::jewelryOpenGuided>(cls, "jewelryOpenGuided");
    AddSharedField<&UserGameData::adProp>(cls, "adProp");
    AddSharedField<&UserGameData::teamUnlocked>(cls, "teamUnlocked");
    AddSharedField<&UserGameData::gotLimitPacks>(cls, "gotLimitPacks");
    AddSharedField<&UserGameData::fisrstPhoto>(cls, "fisrstPhoto");
    AddSharedField<&UserGameData::curDressBg>(cls, "curDressBg");
    // Assigning nil clears the text, which is then saved as null. The last argument is kept as a
    // bare pointer for error messages, so it must outlive the binding, as a literal does.
    AddSharedText<&UserGameData::nickName>(cls, "nickName", "UserGameData.nickName");
    AddSharedText<&UserGameData::picUrl>(cls, "picUrl", "UserGameData.picUrl");
    AddSharedText<&UserGameData::fbUrl>(cls, "fbUrl", "UserGameData.fbUrl");
    AddSharedText<&UserGameData::fbNickName>(cls, "fbNickName", "UserGameData.fbNickName");
    AddSharedText<&UserGameData::gameGuide>(cls, "gameGuide", "UserGameData.gameGuide");
}

}  // namespace game
