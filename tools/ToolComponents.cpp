/*
 * Ties component names to the tool classes, so that a component can be asked for by text, and
 * hands the Lua state on to the find-level text binding. RegisterToolComponents has to run before
 * one of these names is looked up.
 */
#include "tools/ToolComponents.h"

#include "engine/ComponentRegistry.h"
#include "engine/Dropdown.h"
#include "tools/DebuggerComponent.h"
#include "tools/ExportSkinnedMeshRendererInfo.h"
#include "tools/FPSShow.h"
#include "tools/GuochangTest.h"
#include "tools/LoadTest.h"
#include "tools/PocoManager.h"
#include "tools/RenameChildByIndex.h"
#include "tools/RoleAnimTest.h"
#include "tools/TestAnimation.h"
#include "tools/TestClick.h"
#include "tools/TestMain.h"

namespace game {

void RegisterToolComponents() {
    using engine::ComponentRegistry;
    // The strings are the lookup keys, independent of the class names: after a class is renamed,
    // its string must stay as the scenes have it.
    ComponentRegistry::Register<FPSShow>("FPSShow");
    ComponentRegistry::Register<PocoManager>("PocoManager");
    ComponentRegistry::Register<DebuggerComponent>("DebuggerComponent");
    ComponentRegistry::Register<TestMain>("TestMain");
    // An engine class among the tools; TestMain refers to one through dpFlyEase.
    ComponentRegistry::Register<engine::Dropdown>("Dropdown");
    ComponentRegistry::Register<ExportSkinnedMeshRendererInfo>("ExportSkinnedMeshRendererInfo");
    ComponentRegistry::Register<RenameChildByIndex>("RenameChildByIndex");
    ComponentRegistry::Register<LoadTest>("LoadTest");
    ComponentRegistry::Register<RoleAnimTest>("RoleAnimTest");
    ComponentRegistry::Register<TestAnimation>("TestAnimation");
    ComponentRegistry::Register<TestClick>("TestClick");
    ComponentRegistry::Register<GuochangTest>("GuochangTest");
}

// Kept apart from the component registration because it needs a Lua state.
void RegisterToolsLua(engine::lua::LuaState& lua) {
    RegisterCreatFindLevelTextLua(lua);
}

}  // namespace game
