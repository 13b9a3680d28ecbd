// The level record's scripting API. Plain members are bound directly; the
// nested records (rules, obstacles, tutorial steps, difficulty blocks, maps
// keyed by int) are not classes of their own for scripts. Such a member reads
// as a view: a userdata that names the record (through the record's own Lua
// object, which keeps a script's record alive), the member and a JSON pointer
// below it. Each access reads the member's JSON form afresh (the mapping the
// level files use, core/lua/JsonTable.h): a nested object or list is another
// view, anything else a plain value. Each write changes that form in place
// and reads the member back from it, so `level.rewards[3] = 25` changes the
// record; a write the member cannot take is a script error and changes
// nothing. A whole member is written from a table or from another view.

#include <new>
#include <string>
#include <utility>

#include "core/lua/JsonTable.h"
#include "core/util/JsonRecord.h"
#include "engine/lua/Binding.h"
#include "engine/lua/ClassInfo.h"
#include "engine/lua/LuaHeaders.h"
#include "engine/lua/StackCheck.h"
#include "match/level/BoardLua.h"
#include "match/level/LevelData.h"

namespace game {
namespace {

using Json = JsonRecord::Json;

/// One nested member: its key and how it is read back from its JSON form.
struct MemberAccess {
    const char* key;
    Json (*read)(const LevelData& self);
    /// Takes `patch`, an object holding the member's key; throws ScriptError.
    void (*write)(LevelData& self, Json patch);
};

struct MemberView {
    int record = LUA_NOREF;  // registry reference to the record's Lua object
    const MemberAccess* member = nullptr;
    Json::json_pointer path;
};

/// What a nested member's getter hands to the stack: the record and the member.
struct ViewOf {
    const LevelData* record;
    const MemberAccess* member;
};

const char kViewMetaKey = 0;

MemberView* ToView(lua_State* L, int index) {
    if (lua_type(L, index) != LUA_TUSERDATA || !lua_getmetatable(L, index)) return nullptr;
    lua_pushlightuserdata(L, const_cast<char*>(&kViewMetaKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    const bool same = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    return same ? static_cast<MemberView*>(lua_touserdata(L, index)) : nullptr;
}

LevelData* RecordOf(lua_State* L, const MemberView& view) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, view.record);
    void* record = engine::lua::detail::ResolveAt(L, -1, engine::lua::detail::ClassOf<LevelData>(L));
    lua_pop(L, 1);
    if (!record)
        throw engine::lua::ScriptError(std::string("LevelData.") + view.member->key + ": the level record is gone");
    return static_cast<LevelData*>(record);
}

std::string ViewName(const MemberView& view) {
    return std::string("LevelData.") + view.member->key + view.path.to_string();
}

// The member's JSON form and the node the view looks at inside it (null when
// that place no longer exists).
Json* NodeOf(Json& member, const MemberView& view) {
    if (view.path.empty()) return &member;
    return member.contains(view.path) ? &member[view.path] : nullptr;
}

Json ViewJson(lua_State* L, const MemberView& view) {
    Json member = view.member->read(*RecordOf(L, view));
    const Json* node = NodeOf(member, view);
    return node ? *node : Json();
}

// Pushes a view of `member` at `path` of the record whose Lua object is at `recordIndex`.
void PushView(lua_State* L, int recordIndex, const MemberAccess* member, Json::json_pointer path) {
    lua_pushvalue(L, recordIndex);
    const int record = luaL_ref(L, LUA_REGISTRYINDEX);
    auto* view = static_cast<MemberView*>(lua_newuserdata(L, sizeof(MemberView)));
    new (view) MemberView{record, member, std::move(path)};
    lua_pushlightuserdata(L, const_cast<char*>(&kViewMetaKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    lua_setmetatable(L, -2);
}

// The JSON key a Lua key names in `node`: an object's member (numbers as
// decimal text), or a list's slot ("0" for Lua index 1); empty when none fits.
std::string ChildKey(lua_State* L, int index, const Json& node, bool forWrite) {
    if (node.is_array()) {
        if (lua_type(L, index) != LUA_TNUMBER) return {};
        const lua_Number n = lua_tonumber(L, index);
        const lua_Number limit = static_cast<lua_Number>(node.size()) + (forWrite ? 1 : 0);
        if (n != static_cast<lua_Number>(static_cast<long long>(n)) || n < 1 || n > limit) return {};
        return std::to_string(static_cast<long long>(n) - 1);
    }
    if (lua_type(L, index) == LUA_TNUMBER) {
        const lua_Number n = lua_tonumber(L, index);
        if (n != static_cast<lua_Number>(static_cast<long long>(n))) return {};
        return std::to_string(static_cast<long long>(n));
    }
    if (lua_type(L, index) == LUA_TSTRING) return lua_tostring(L, index);
    return {};
}

int ViewIndexImpl(lua_State* L) {
    // [1] view  [2] key
    const MemberView& view = *ToView(L, 1);
    Json member = view.member->read(*RecordOf(L, view));
    const Json* node = NodeOf(member, view);
    const std::string key = node && node->is_structured() ? ChildKey(L, 2, *node, false) : std::string();
    const Json* child = nullptr;
    if (!key.empty()) {
        if (node->is_array()) {
            child = &(*node)[std::stoul(key)];
        } else if (auto it = node->find(key); it != node->end()) {
            child = &*it;
        }
    }
    if (!child || child->is_null()) {
        lua_pushnil(L);
    } else if (child->is_structured()) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, view.record);
        PushView(L, lua_gettop(L), view.member, view.path / key);
        lua_remove(L, -2);
    } else {
        JsonTable::Push(L, *child);
    }
    return 1;
}

// The Lua value at `index` as JSON for a place whose current value is `shape`.
// Errors name `what`, the place written.
Json ValueJson(lua_State* L, int index, const Json* shape, const std::string& what) {
    if (const MemberView* other = ToView(L, index)) return ViewJson(L, *other);
    try {
        return JsonTable::FromLua(L, index, shape);
    } catch (const engine::lua::ScriptError& e) {
        throw engine::lua::ScriptError(what + ": " + e.what());
    }
}

int ViewNewIndexImpl(lua_State* L) {
    // [1] view  [2] key  [3] value
    const MemberView& view = *ToView(L, 1);
    LevelData& record = *RecordOf(L, view);
    Json member = view.member->read(record);
    Json* node = NodeOf(member, view);
    if (!node || !node->is_structured())
        throw engine::lua::ScriptError(ViewName(view) + " is no longer a table of the record");
    const std::string key = ChildKey(L, 2, *node, true);
    if (key.empty())
        throw engine::lua::ScriptError(ViewName(view) + ": no such key (" + luaL_typename(L, 2) + ") to write");
    if (node->is_array()) {
        const std::size_t slot = std::stoul(key);
        const Json* shape = slot < node->size() ? &(*node)[slot] : (node->empty() ? nullptr : &node->front());
        if (lua_isnil(L, 3)) {
            if (slot + 1 != node->size())
                throw engine::lua::ScriptError(ViewName(view) + ": only the last entry of a list can be removed");
            node->erase(slot);
        } else if (slot == node->size()) {
            node->push_back(ValueJson(L, 3, shape, ViewName(view)));
        } else {
            (*node)[slot] = ValueJson(L, 3, shape, ViewName(view));
        }
    } else {
        auto same = node->find(key);
        if (lua_isnil(L, 3)) {
            if (same != node->end()) node->erase(same);
        } else {
            // A new entry of a map takes the shape of the map's first entry.
            const Json* shape = same != node->end() ? &*same : (node->empty() ? nullptr : &node->begin().value());
            Json value = ValueJson(L, 3, shape, ViewName(view));
            (*node)[key] = std::move(value);
        }
    }
    Json patch = Json::object();
    patch[view.member->key] = std::move(member);
    view.member->write(record, std::move(patch));
    return 0;
}

int ViewLengthImpl(lua_State* L) {
    const Json node = ViewJson(L, *ToView(L, 1));
    lua_pushnumber(L, node.is_structured() ? static_cast<lua_Number>(node.size()) : 0);
    return 1;
}

int ViewIndex(lua_State* L) {
    engine::lua::StackCheck check(L, "LevelData view __index");
    return check.Return(engine::lua::detail::RunGuarded(L, &ViewIndexImpl));
}

int ViewNewIndex(lua_State* L) {
    engine::lua::StackCheck check(L, "LevelData view __newindex");
    return check.Return(engine::lua::detail::RunGuarded(L, &ViewNewIndexImpl));
}

int ViewLength(lua_State* L) {
    engine::lua::StackCheck check(L, "LevelData view __len");
    return check.Return(engine::lua::detail::RunGuarded(L, &ViewLengthImpl));
}

int ViewToString(lua_State* L) {
    engine::lua::StackCheck check(L, "LevelData view __tostring");
    const std::string name = ViewName(*ToView(L, 1));
    lua_pushlstring(L, name.data(), name.size());
    return check.Return(1);
}

int ViewGc(lua_State* L) {
    engine::lua::StackCheck check(L, "LevelData view __gc");
    if (MemberView* view = ToView(L, 1)) {
        luaL_unref(L, LUA_REGISTRYINDEX, view->record);
        view->~MemberView();
    }
    return check.Return(0);
}

void RegisterViewMeta(lua_State* L) {
    lua_pushlightuserdata(L, const_cast<char*>(&kViewMetaKey));
    lua_newtable(L);
    const luaL_Reg meta[] = {{"__index", ViewIndex}, {"__newindex", ViewNewIndex},
                             {"__len", ViewLength},  {"__tostring", ViewToString},
                             {"__gc", ViewGc},       {nullptr, nullptr}};
    luaL_setfuncs(L, meta, 0);
    lua_pushliteral(L, "LevelData view");
    lua_setfield(L, -2, "__metatable");
    lua_rawset(L, LUA_REGISTRYINDEX);
}

template <auto Member>
void WriteMember(LevelData& self, Json patch) {
    LevelData scratch;
    scratch.*Member = {};
    const JsonReadResult result = JsonRecord::Read(patch, scratch, JsonRecord::Policy::Strict);
    if (!result) throw engine::lua::ScriptError("LevelData." + result.Message());
    self.*Member = std::move(scratch.*Member);
}

template <auto Member>
Json ReadMember(const LevelData& self) {
    return JsonRecord::Write(self.*Member);
}

template <auto Member>
const MemberAccess* AccessOf(const char* key) {
    static const MemberAccess access{key, &ReadMember<Member>, &WriteMember<Member>};
    return &access;
}

}  // namespace
}  // namespace game

namespace engine::lua {

template <>
struct HasOwnStack<game::ViewOf> : std::true_type {};

template <>
struct Stack<game::ViewOf> {
    // Called by the member's getter, whose first argument is the record's own
    // Lua object; a getter called any other way hands out a copy.
    static void Push(lua_State* L, const game::ViewOf& of) {
        if (detail::ResolveAt(L, 1, detail::ClassOf<game::LevelData>(L)) == of.record) {
            game::PushView(L, 1, of.member, game::Json::json_pointer());
        } else {
            game::JsonTable::Push(L, of.member->read(*of.record));
        }
    }
};

}  // namespace engine::lua

namespace game {

namespace {

template <auto Member>
auto JsonGet(const char* key) {
    const MemberAccess* access = AccessOf<Member>(key);
    return [access](const LevelData& self) { return ViewOf{&self, access}; };
}

template <auto Member>
auto JsonSet(const char* key) {
    const MemberAccess* access = AccessOf<Member>(key);
    return [access](LevelData& self, const engine::lua::LuaRef& value) {
        lua_State* L = value.State();
        if (!L) throw engine::lua::ScriptError(std::string("LevelData.") + access->key + " expects a table");
        Json patch = Json::object();
        {
            Json current = access->read(self);
            value.Push(L);
            try {
                patch[access->key] =
                    ValueJson(L, -1, current.is_null() ? nullptr : &current, std::string("LevelData.") + access->key);
            } catch (...) {
                lua_pop(L, 1);
                throw;
            }
            lua_pop(L, 1);
        }
        access->write(self, std::move(patch));
    };
}

}  // namespace

void RegisterLevelDataLua(engine::lua::LuaState& lua) {
    lua.Enum<LevelType>("LevelType", {{"Normal", LevelType::Normal},
                                      {"Boonus", LevelType::Boonus},
                                      {"Hard", LevelType::Hard},
                                      {"Nightmare", LevelType::Nightmare},
                                      {"Puzzle", LevelType::Puzzle},
                                      {"Activity", LevelType::Activity}});

    RegisterViewMeta(lua.L());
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
        .Property("boardSize", JsonGet<&LevelData::boardSize>("boardSize"), JsonSet<&LevelData::boardSize>("boardSize"))
        .Property("target", JsonGet<&LevelData::target>("target"), JsonSet<&LevelData::target>("target"))
        .Property("initRules", JsonGet<&LevelData::initRules>("initRules"), JsonSet<&LevelData::initRules>("initRules"))
        .Property("initGridWeight", JsonGet<&LevelData::initGridWeight>("initGridWeight"),
                  JsonSet<&LevelData::initGridWeight>("initGridWeight"))
        .Property("dropRules", JsonGet<&LevelData::dropRules>("dropRules"), JsonSet<&LevelData::dropRules>("dropRules"))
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
