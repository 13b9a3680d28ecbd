/*
 * Binds the pooler to Lua: its pool calls, two plain fields and its two dictionaries. The
 * dictionaries go out through small view types, whose Stack specialisations copy the map into a
 * fresh Lua table whenever the property is read. Adding or removing entries in that table leaves
 * the pooler unchanged, and a script must read the property again to see later pool changes.
 */
#include <string>

#include "core/lua/CoreLua.h"
#include "core/pools/ObjectPooler.h"
#include "engine/lua/Binding.h"

namespace game {
namespace {

// Read-only table views of the pooler's two dictionaries, built on each read.
struct PooledObjectsView {
    const ObjectPooler* pooler = nullptr;
};
struct PoolDicView {
    const ObjectPooler* pooler = nullptr;
};

}  // namespace
}  // namespace game

namespace engine::lua {

// Both traits must be specialised before the first use that would instantiate them, hence ahead of
// the bindings.
template <>
struct HasOwnStack<game::PooledObjectsView> : std::true_type {};
template <>
struct HasOwnStack<game::PoolDicView> : std::true_type {};

// name -> array of the pool's live markers
template <>
struct Stack<game::PooledObjectsView> {
    static void Push(lua_State* L, const game::PooledObjectsView& view) {
        lua_newtable(L);
        for (const auto& [name, members] : view.pooler->pooledObjects) {
            lua_newtable(L);  // [-2] result  [-1] members
            int n = 0;
            for (const engine::Ref<game::PoolBehaviour>& member : members) {
                // A destroyed member is skipped before `n` grows, so the array has no holes: live,
                // dead, live gives indexes 1 and 2.
                if (!member) continue;
                Stack<game::PoolBehaviour*>::Push(L, member.Get());
                lua_rawseti(L, -2, ++n);
            }
            // Pops the member array and leaves the result on top for the next pool; an empty pool
            // still gets an empty table.
            lua_setfield(L, -2, name.c_str());
        }
    }
};

// name -> pool definition; nil before registration
template <>
struct Stack<game::PoolDicView> {
    static void Push(lua_State* L, const game::PoolDicView& view) {
        // Either branch leaves exactly one value on the stack.
        if (!view.pooler->objectPoolDic) {
            lua_pushnil(L);
            return;
        }
        lua_newtable(L);
        for (const auto& [name, item] : *view.pooler->objectPoolDic) {
            Stack<game::ObjectPoolItem*>::Push(L, item);  // [-2] result  [-1] item
            lua_setfield(L, -2, name.c_str());
        }
    }
};

}  // namespace engine::lua

namespace game {

// GetPooledObject is bound once per argument count because a member pointer carries no default
// arguments; with the tag alone, C++ fills in active = true and canBeActive = false. Assigning
// Progress runs SetProgress with its event and preload stop, while resLoadOver is written
// directly.
void RegisterObjectPoolerLua(engine::lua::LuaState& lua) {
    lua.Class<ObjectPooler>("ObjectPooler")
        .Base<engine::Behaviour>()
        .StaticProperty("Ins", [] { return ObjectPooler::Ins(); })
        .Constant("DefaultRootObjectPoolName", std::string(ObjectPooler::DefaultRootObjectPoolName))
        .Method("PreloadPoolObject", &ObjectPooler::PreloadPoolObject)
        .Method("GetPooledObject", [](ObjectPooler& self, const std::string& tag) { return self.GetPooledObject(tag); })
        .Method("GetPooledObject", [](ObjectPooler& self, const std::string& tag,
                                      bool active) { return self.GetPooledObject(tag, active); })
        .Method("GetPooledObject", [](ObjectPooler& self, const std::string& tag, bool active,
                                      bool canBeActive) { return self.GetPooledObject(tag, active, canBeActive); })
        .Method("PutBack", &ObjectPooler::PutBack)
        .Method("PutBackAllObjects", &ObjectPooler::PutBackAllObjects)
        .Method("UnloadPoolObject", &ObjectPooler::UnloadPoolObject)
        .Method("ClearUselessPool", &ObjectPooler::ClearUselessPool)
        .Field("rootPoolName", &ObjectPooler::rootPoolName)
        .Field("resLoadOver", &ObjectPooler::resLoadOver)
        .Property("pooledObjects", [](const ObjectPooler& self) { return PooledObjectsView{&self}; })
        .Property("objectPoolDic", [](const ObjectPooler& self) { return PoolDicView{&self}; })
        .Property("Progress", &ObjectPooler::Progress, &ObjectPooler::SetProgress);
}

}  // namespace game
