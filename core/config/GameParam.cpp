/*
 * Fills one server parameter set from its serialized form. Each key is spelled exactly like its
 * member, "CDNSeverPath" included, so a renamed key would no longer match assets written with the
 * old one.
 */
#include "core/config/GameParam.h"

#include "engine/SerializedObject.h"

namespace game {

void GameParam::Deserialize(const engine::SerializedObject& fields) {
    fields.Read("useLog", useLog);
    fields.Read("UseAssetBundle", UseAssetBundle);
    fields.Read("UseLuaBytes", UseLuaBytes);
    fields.Read("PlatWin", PlatWin);
    fields.Read("UnlockAllClothes", UnlockAllClothes);
    fields.Read("TestModel", TestModel);
    fields.Read("ServerUrl", ServerUrl);
    fields.Read("CDNSeverPath", CDNSeverPath);
    fields.Read("ServerResPath", ServerResPath);
    fields.Read("ProjectVersion", ProjectVersion);
    fields.Read("ShowJump", ShowJump);
}

}  // namespace game
