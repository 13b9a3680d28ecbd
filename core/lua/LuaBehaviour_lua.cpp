/*
 * Publishes the panel behaviour and its sort objects to scripts as the Lua classes "LuaBehaviour"
 * and "LuaBehaviour.SortObject". The names given here are what scripts spell, so renaming a C++
 * member leaves scripts working as long as its string stays.
 */
#include "core/lua/CoreLua.h"
#include "core/lua/LuaBehaviour.h"
#include "engine/lua/Binding.h"

namespace game {

void RegisterLuaBehaviourLua(engine::lua::LuaState& lua) {
    // Scripts get this chosen set; members such as uiTweens, luaClass and DoReverseMove are not
    // bound here and are used from C++.
    lua.Class<LuaBehaviour>("LuaBehaviour")
        .Base<engine::Behaviour>()
        .Method("SetLuaClass", &LuaBehaviour::SetLuaClass)
        .Method("SetLuaClassId", &LuaBehaviour::SetLuaClassId)
        .Method("SetUIType", &LuaBehaviour::SetUIType)
        .Method("SetOrders", &LuaBehaviour::SetOrders)
        .Method("AddCanvas", &LuaBehaviour::AddCanvas)
        .Method("RefreshSortObjects", &LuaBehaviour::RefreshSortObjects)
        .Method("SetActive", &LuaBehaviour::SetActive)
        .Method("IsActive", &LuaBehaviour::IsActive)
        .Method("OnDestroyImmediate", &LuaBehaviour::OnDestroyImmediate)
        .Field("assetBundleName", &LuaBehaviour::assetBundleName)
        .Field("prefabPath", &LuaBehaviour::prefabPath)
        .Field("isUIStack", &LuaBehaviour::isUIStack)
        .Field("keepActive", &LuaBehaviour::keepActive)
        .Field("isFloat", &LuaBehaviour::isFloat)
        .Field("unloadABAfterAllSpawnDestroy", &LuaBehaviour::unloadABAfterAllSpawnDestroy)
        .Field("uiType", &LuaBehaviour::uiType)
        .Field("sortObjects", &LuaBehaviour::sortObjects)
        .Property("IsSetedOrder", &LuaBehaviour::IsSetedOrder, &LuaBehaviour::SetIsSetedOrder);

    // The sortObjects field above holds elements of this type, so scripts read an entry's parts
    // through these fields; SetOrder and RestoreOrder are not bound.
    lua.Class<SortObject>("LuaBehaviour.SortObject")
        .Field("canvas", &SortObject::canvas)
        .Field("particle", &SortObject::particle)
        .Field("originSort", &SortObject::originSort)
        .Field("originDepth", &SortObject::originDepth)
        .Field("luaBehaviour", &SortObject::luaBehaviour);
}

}  // namespace game
