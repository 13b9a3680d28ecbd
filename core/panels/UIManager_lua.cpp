/*
 * Exposes UIManager to the Lua scripts, so that they can open, raise and clear panels. One
 * registration call binds the class, and small lambdas stand between Lua and C++ wherever trailing
 * arguments may be left out. Such a lambda collects the trailing values as VarArgs, turns each
 * into a bool through Flag and passes the complete list on. No state is kept here; calls land in
 * UIManager's class-level stack or in the instance the script holds.
 */
#include <cstddef>
#include <string>

#include "core/lua/CoreLua.h"
#include "core/panels/UIManager.h"
#include "engine/lua/Binding.h"

namespace game {

using LuaFramework::UIManager;

namespace {

// An optional trailing flag: absent or nil gives the default.
bool Flag(const engine::lua::VarArgs& args, std::size_t index, bool fallback) {
    // The index counts from the first trailing value, not from the first Lua argument. The bounds
    // test must come first, as values has no element to ask for IsNil when the script passed fewer
    // flags. A nil in the middle keeps its place, so (path, parent, nil, true) leaves isUIStack at
    // true and sets keepActive.
    if (index >= args.values.size() || args.values[index].IsNil()) return fallback;
    return args.values[index].AsBool();
}

}  // namespace

void RegisterUIManagerLua(engine::lua::LuaState& lua) {
    using engine::GameObject;
    using engine::Transform;
    using engine::lua::VarArgs;
    using Callback = UIManager::PanelCallback;

    // A pointer to a C++ function does not carry its default arguments, so ClearAllUI and
    // BeginSample are bound once for each argument count a script may use.
    lua.Class<UIManager>("UIManager")
        .Base<engine::Behaviour>()
        .StaticProperty("instance", &UIManager::Instance, &UIManager::SetInstance)
        .Constant("UICameraTag", std::string(UIManager::UICameraTag))
        .Property("IsRefreshStack", &UIManager::IsRefreshStack, &UIManager::SetIsRefreshStack)
        // (path, parent [, isUIStack, keepActive, isFloat, unloadABAfterSpawn, unloadABAfterAllSpawnDestroy])
        .Static("SpawnUI",
                [](const std::string& path, Transform* parent, VarArgs flags) {
                    // Every flag is passed explicitly, so the defaults in the header play no part
                    // in calls from Lua. A default changed there has to be changed here too.
                    return UIManager::SpawnUI(path, parent, Flag(flags, 0, true), Flag(flags, 1, false),
                                              Flag(flags, 2, false), Flag(flags, 3, false), Flag(flags, 4, false));
                })
        // (path, parent, callback [, isUIStack, keepActive, isFloat, the two unload flags])
        .Method("SpawnUIAsyn",
                [](UIManager& self, const std::string& path, Transform* parent, Callback callback, VarArgs flags) {
                    self.SpawnUIAsyn(path, parent, std::move(callback), Flag(flags, 0, true), Flag(flags, 1, false),
                                     Flag(flags, 2, false), Flag(flags, 3, false), Flag(flags, 4, false));
                })
        // (path, parent, callback, bAsyn [, isUIStack, keepActive, isFloat, the two unload flags, waitTween])
        .Static("SpawnUINew",
                [](const std::string& path, Transform* parent, Callback callback, bool bAsyn, VarArgs flags) {
                    // bAsyn is a required argument and lies outside the flags, so index 0 is still
                    // isUIStack. To turn off only waitTween, a script passes nil for the five
                    // flags before it.
                    UIManager::SpawnUINew(path, parent, std::move(callback), bAsyn, Flag(flags, 0, true),
                                          Flag(flags, 1, false), Flag(flags, 2, false), Flag(flags, 3, false),
                                          Flag(flags, 4, false), Flag(flags, 5, true));
                })
        .Method("ResumeUI", &UIManager::ResumeUI)
        .Method("OnUIDestroy", &UIManager::OnUIDestroy)
        .Method("ClearAllUI", [](UIManager& self) { self.ClearAllUI(); })
        .Method("ClearAllUI", [](UIManager& self, GameObject* excludeObj) { self.ClearAllUI(excludeObj); })
        .Method("ClearRaycastResults", &UIManager::ClearRaycastResults)
        .Method("ClearPools", &UIManager::ClearPools)
        .Method("OnCloseUI", &UIManager::OnCloseUI)
        .Static("DestroyImmediateUI", engine::lua::Fn<&UIManager::DestroyImmediateUI>)
        .Static("RefreshStack", engine::lua::Fn<&UIManager::RefreshStack>)
        .Static("RefreshSortObjects", engine::lua::Fn<&UIManager::RefreshSortObjects>)
        .Static("BeginSample", [](const std::string& tag) { UIManager::BeginSample(tag); })
        .Static("BeginSample", [](const std::string& tag, bool bEnd) { UIManager::BeginSample(tag, bEnd); })
        .Static("EndSample", engine::lua::Fn<&UIManager::EndSample>);
}

}  // namespace game
