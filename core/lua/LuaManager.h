#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/MonoBehaviour.h"
#include "engine/Object.h"
#include "engine/lua/LuaLooperComponent.h"
#include "engine/lua/LuaRef.h"
#include "engine/lua/LuaState.h"
#include "engine/lua/SourceLoader.h"
#include "engine/lua/Value.h"

namespace game {

/// The Lua host: owns the one VM, loads the scripts (from the bundles, or
/// from the source folders in development), runs "Main.lua" and `Main`, and
/// drives the scripts every frame. A component on the framework object;
/// created by LuaMain.StartFramework. Main thread only.
class LuaManager : public engine::MonoBehaviour {
public:
    /// Reads one text asset from the bundle system by its key
    /// ("Assets/Res/Lua/Main.lua.bytes"), unloading it again; nothing when
    /// the bundles do not have it.
    using BundleSource = std::function<std::optional<std::string>(const std::string& assetKey)>;
    /// A folder's scripting-API list (RegisterUiLua, ...), run on every new VM.
    using Registration = void (*)(engine::lua::LuaState& lua);

    LuaManager() = default;
    LuaManager(const LuaManager&) = delete;
    LuaManager& operator=(const LuaManager&) = delete;

    /// The live Lua host, or null.
    static LuaManager* Instance();

    /// When set, scripts come from this folder tree (development mode)
    /// instead of the bundles, whatever the configuration says.
    inline static std::string developmentFolder;

    /// Where bundle-mode sources come from; the default reads through the
    /// bundle system (core/Assets). An empty function restores the default.
    static void SetBundleSource(BundleSource source);
    /// Adds a registration list of a folder above the core; the same list is
    /// kept once. Takes effect for VMs created afterwards.
    static void AddRegistration(Registration registration);
    /// Forgets the added lists (tests).
    static void ClearRegistrations();
    /// Registers the whole scripting API with `lua` as every VM of the host
    /// gets it: the engine, the core, then the added registrations in order.
    static void RegisterApi(engine::lua::LuaState& lua);

    /// The bundle key of a script: every ".lua" removed from the name, then
    /// "Assets/Res/Lua/" + name + ".lua.bytes".
    static std::string BundleKey(std::string_view fileName);

    /// The VM; null after Close.
    std::unique_ptr<engine::lua::LuaState> lua;
    /// The per-frame looper, attached by StartLua.
    engine::Ref<engine::lua::LuaLooperComponent> loop;
    /// Where the VM's sources come from (set up at creation).
    engine::lua::SourceLoader loader;

    /// Sets the search paths (when not loading from the bundles), runs
    /// "Main.lua", calls `Main`, attaches the looper and dispatches "RunLua".
    /// Once per VM.
    void StartLua();
    /// True once StartLua found the scripts' `Main` and it returned without an error.
    bool MainReached() const { return mainReached_; }
    /// Runs a script by name through the loader; false (logged) when missing or failing.
    bool DoFile(const std::string& filename);
    /// Calls the global Lua function `funcName` (dotted names allowed) with
    /// up to five values; the result is dropped. A missing function is logged.
    template <class... A>
    requires(sizeof...(A) <= 5 && (std::is_constructible_v<engine::lua::Value, const A&> &&
                                   ...)) void CallFunction(std::string_view funcName, const A&... args) {
        CallWith(funcName, {engine::lua::Value(args)...});
    }
    /// The global function of that name; empty (logged) when there is none.
    engine::lua::LuaRef GetFunction(std::string_view funcName);
    /// A full garbage collection of the VM.
    void LuaGC();
    /// Destroys the looper and disposes the VM; both are forgotten. Never
    /// from inside a Lua call: use CloseLater there.
    void Close();
    /// Closes at the manager's next late update (what a script's Close does).
    void CloseLater();

    /// The most values CallFunction passes.
    static constexpr std::size_t kMaxCallArgs = 5;
    /// CallFunction with the values as a list (at most kMaxCallArgs are passed).
    void CallWith(std::string_view funcName, std::vector<engine::lua::Value> args);

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void CreateVm();
    void SetSearchPaths();
    std::optional<std::string> ReadFromBundle(const std::string& fileName) const;

    bool mainReached_ = false;
    bool started_ = false;
    bool closeRequested_ = false;
    inline static engine::Ref<LuaManager> instance;
};

}  // namespace game
