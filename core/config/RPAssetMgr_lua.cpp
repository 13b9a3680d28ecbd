/*
 * Publishes the render manager to Lua: scripts fetch it through the static instance property and
 * call its methods on the result. The instance can be null before a manager wakes or after it is
 * destroyed, so scripts must check it first.
 */
#include "core/config/RPAssetMgr.h"
#include "core/lua/CoreLua.h"
#include "engine/lua/Binding.h"

namespace game {

void RegisterRPAssetMgrLua(engine::lua::LuaState& lua) {
    using Rate = RPAssetMgr::FRAMERATEENUM;
    lua.Class<RPAssetMgr>("RPAssetMgr")
        .StaticProperty("instance", &RPAssetMgr::instance)
        .Method("SetRpAsset", &RPAssetMgr::SetRpAsset)
        .Method("SetURPAsset", &RPAssetMgr::SetURPAsset)
        .Method("SetRenderScale", &RPAssetMgr::SetRenderScale)
        .Method("SetShadowDistance", &RPAssetMgr::SetShadowDistance)
        // Enumerations arrive as numbers, so one integer form serves both overloads.
        .Method("SetFrameRate", static_cast<void (RPAssetMgr::*)(int)>(&RPAssetMgr::SetFrameRate))
        .Method("ResetFrameRate", &RPAssetMgr::ResetFrameRate)
        .Method("SetFurLayerCount", &RPAssetMgr::SetFurLayerCount)
        .Method("SetActiveMagicCloth", &RPAssetMgr::SetActiveMagicCloth);
    // Each value is the rate itself, so passing _45 to SetFrameRate targets 45 frames per second.
    // The pairs are listed by hand; a new enumerator must be added here too.
    lua.Enum<Rate>("RPAssetMgr.FRAMERATEENUM", {{"_20", Rate::_20},
                                                {"_30", Rate::_30},
                                                {"_40", Rate::_40},
                                                {"_45", Rate::_45},
                                                {"_50", Rate::_50},
                                                {"_60", Rate::_60}});
}

}  // namespace game
