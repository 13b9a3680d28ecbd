// The level record's scripting API. Plain members are bound directly; the
// nested records (rules, obstacles, tutorial steps, difficulty blocks, maps
// keyed by int) are not classes of their own for scripts: they are read as a
// fresh table of the member's JSON form and written back from such a table,
// through the same mapping the level files use (core/lua/JsonTable.h).

#include <string>
#include <utility>

#include "engine/lua/Binding.h"
#include "engine/lua/LuaHeaders.h"
#include "core/lua/JsonTable.h"
#include "core/util/JsonRecord.h"
#include "match/level/BoardLua.h"
#include "match/level/LevelData.h"

namespace game {
namespace {

using Json = JsonRecord::Json;

template <auto Member>
JsonTable ReadMember(const LevelData& self, const char* key) {
    Json whole = JsonRecord::Write(self);
    auto it = whole.find(key);
    (void)Member;
    return JsonTable{it == whole.end() ? Json() : std::move(*it)};
}

template <auto Member>
void WriteMember(LevelData& self, const char* key, const engine::lua::LuaRef& value) {
    if (!value.State()) throw engine::lua::ScriptError(std::string("LevelData.") + key + " expects a table");
    Json patch = Json::object();
    {
        Json whole = JsonRecord::Write(self);
        auto current = whole.find(key);
        patch[key] = JsonTable::FromRef(value, current == whole.end() ? nullptr : &*current);
    }
    LevelData scratch;
    scratch.*Member = {};
    const JsonReadResult result = JsonRecord::Read(patch, scratch, JsonRecord::Policy::Strict);
    if (!result) throw engine::lua::ScriptError("LevelData." + result.Message());
    self.*Member = std::move(scratch.*Member);
}

}  // namespace
}  // namespace game


namespace game {

namespace {

template <auto Member>
auto JsonGet(const char* key) {
    return [key](const LevelData& self) { return ReadMember<Member>(self, key); };
}

template <auto Member>
auto JsonSet(const char* key) {
    return [key](LevelData& self, const engine::lua::LuaRef& value) { WriteMember<Member>(self, key, value); };
}

}  // namespace

void RegisterLevelDataLua(engine::lua::LuaState& lua) {
    lua.Enum<LevelType>("LevelType", {{"Normal", LevelType::Normal},
                                      {"Boonus", LevelType::Boonus},
                                      {"Hard", LevelType::Hard},
                                      {"Nightmare", LevelType::Nightmare},
                                      {"Puzzle", LevelType::Puzzle},
                                      {"Activity", LevelType::Activity}});

    lua.Class<LevelData>("LevelData")
        .Constructor<>()
        .Method("PretreatData", [](LevelData& self) { self.PretreatData(); })
        .Method("DeepClone", &LevelData::DeepClone)
        .Field("id", &LevelData::id)
        .Field("levelType", &LevelData::levelType)
        .Field("limitStep", &LevelData::limitStep)
        .Field("randomSeed", &LevelData::randomSeed)
        .Field("emptyPos", &LevelData::emptyPos)
        .Field("initElements", &LevelData::initElements)
        .Field("flyTarget", &LevelData::flyTarget)
        .Field("dropElemLimit", &LevelData::dropElemLimit)
        .Field("dropLimitElems", &LevelData::dropLimitElems)
        .Property("rewards", JsonGet<&LevelData::rewards>("rewards"), JsonSet<&LevelData::rewards>("rewards"))
        .Property("boardSize", JsonGet<&LevelData::boardSize>("boardSize"),
                  JsonSet<&LevelData::boardSize>("boardSize"))
        .Property("target", JsonGet<&LevelData::target>("target"), JsonSet<&LevelData::target>("target"))
        .Property("initRules", JsonGet<&LevelData::initRules>("initRules"),
                  JsonSet<&LevelData::initRules>("initRules"))
        .Property("initGridWeight", JsonGet<&LevelData::initGridWeight>("initGridWeight"),
                  JsonSet<&LevelData::initGridWeight>("initGridWeight"))
        .Property("dropRules", JsonGet<&LevelData::dropRules>("dropRules"),
                  JsonSet<&LevelData::dropRules>("dropRules"))
        .Property("dropGridWeight", JsonGet<&LevelData::dropGridWeight>("dropGridWeight"),
                  JsonSet<&LevelData::dropGridWeight>("dropGridWeight"))
        .Property("flyTargetData", JsonGet<&LevelData::flyTargetData>("flyTargetData"),
                  JsonSet<&LevelData::flyTargetData>("flyTargetData"))
        .Property("obsInfos", JsonGet<&LevelData::obsInfos>("obsInfos"), JsonSet<&LevelData::obsInfos>("obsInfos"))
        .Property("guideDatas", JsonGet<&LevelData::guideDatas>("guideDatas"),
                  JsonSet<&LevelData::guideDatas>("guideDatas"))
        .Property("dynamicRule", JsonGet<&LevelData::dynamicRule>("dynamicRule"),
                  JsonSet<&LevelData::dynamicRule>("dynamicRule"));
}

}  // namespace game
