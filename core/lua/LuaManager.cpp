/*
 * Hosts the scripts' virtual machine: Awake decides where sources come from and builds the VM,
 * StartLua runs the entry script and hooks up the per-frame looper, and Close takes both down. The
 * VM asks the loader for each source, and the loader in bundle mode comes back to ReadFromBundle,
 * which turns the script name into a bundle key. The bundle source and the registration list are
 * process-wide, so they can be set before a host exists, and registrations count for VMs built
 * later.
 */
#include "core/lua/LuaManager.h"

#include <algorithm>
#include <utility>

#include "core/log/LogCtrl.h"
#include "engine/lua/LuaHeaders.h"

#include "core/config/AppConfig.h"
#include "core/config/GameConfig.h"
#include "core/config/LuaConst.h"
#include "core/content/Assets.h"
#include "core/events/MessageCenter.h"
#include "core/events/MsgKey.h"
#include "core/lua/CoreLua.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/TextAsset.h"
#include "engine/lua/EngineLua.h"
#include "engine/lua/Libraries.h"

namespace game {
namespace {

constexpr const char* kMainScript = "Main.lua";
constexpr const char* kMainFunction = "Main";

// The bundle system's synchronous load; the asset is given back at once.
// The entry's bytes, or none with `why` set (a refused or missing entry, a bundle that fails its check).
std::optional<std::string> ReadBundleText(const std::string& key, std::string& why) {
    AssetRequestPtr request = Assets::LoadAsset<engine::TextAsset>(key);
    if (!request) {
        why = "the bundle system is not set up";
        return std::nullopt;
    }
    std::optional<std::string> bytes;
    // The bytes are copied into a string of their own before Release gives the asset back; a view
    // into the asset would not be enough.
    if (request->isDone()) {
        if (const auto* text = request->Get<engine::TextAsset>()) {
            bytes.emplace(text->bytes().begin(), text->bytes().end());
        }
    }
    // The request's own error is the most exact reason and wins; without one, a finished request
    // held another type and an unfinished one is still loading.
    if (!bytes)
        why = !request->error.empty() ? request->error : request->isDone() ? "not a text asset" : "still loading";
    request->Release();
    return bytes;
}

// A static inside the function is built at first use, so a caller that runs during static
// initialisation still finds it constructed.
LuaManager::BundleSource& InstalledBundleSource() {
    static LuaManager::BundleSource source;
    return source;
}

std::vector<LuaManager::Registration>& Registrations() {
    static std::vector<LuaManager::Registration> list;
    return list;
}

}  // namespace

LuaManager* LuaManager::Instance() {
    return instance.Get();
}

void LuaManager::SetBundleSource(BundleSource source) {
    InstalledBundleSource() = std::move(source);
}

// Null is dropped here, which is why RegisterApi can call each entry unchecked; the same function
// pointer added twice runs once per VM.
void LuaManager::AddRegistration(Registration registration) {
    if (!registration) return;
    std::vector<Registration>& list = Registrations();
    if (std::find(list.begin(), list.end(), registration) == list.end()) list.push_back(registration);
}

void LuaManager::ClearRegistrations() {
    Registrations().clear();
}

// The engine's types come first because core bindings such as LuaManager's name engine::Behaviour
// as their base.
void LuaManager::RegisterApi(engine::lua::LuaState& lua) {
    engine::lua::RegisterEngineLua(lua);
    RegisterCoreLua(lua);
    for (Registration registration : Registrations()) registration(lua);
}

// "Main" and "Main.lua" both give "Assets/Res/Lua/Main.lua.bytes", so callers may pass a script
// name with or without its extension.
std::string LuaManager::BundleKey(std::string_view fileName) {
    std::string name(fileName);
    for (size_t at = name.find(".lua"); at != std::string::npos; at = name.find(".lua", at)) name.erase(at, 4);
    return std::string(AppConfig::LUA_PATH) + name + ".lua.bytes";
}

// The loader must be fully set up before CreateVm, whose VM reads its sources through it. Bundle
// mode needs a configuration that asks for bundles and an empty developmentFolder.
void LuaManager::Awake() {
    instance = this;
    const GameConfig* config = GameConfig::Instance();
    // Without a configuration there is no bundle system to read from either.
    loader.beZip = config && config->UseAssetBundle && developmentFolder.empty();
    // A development folder holds plain ".lua" files.
    loader.bBytes = developmentFolder.empty();
    loader.SetBundleReader([this](const std::string& fileName) { return ReadFromBundle(fileName); });
    CreateVm();
}

void LuaManager::CreateVm() {
    lua = std::make_unique<engine::lua::LuaState>();
    lua->SetSourceReader([this](const std::string& fileName) { return loader.ReadFile(fileName); });
    // Opening also stores each module in package.loaded, the JSON pair
    // included; every opener leaves the stack empty, as registration wants.
    for (std::string_view library : engine::lua::LibraryNames()) lua->OpenLibrary(library);
    RegisterApi(*lua);
    // The started mark belongs to the VM, so a new VM may run Main again.
    started_ = false;
}

// An installed source replaces the bundle system altogether: when it has no entry the result is
// empty, with no second try through ReadBundleText.
std::optional<std::string> LuaManager::ReadFromBundle(const std::string& fileName) const {
    const std::string key = BundleKey(fileName);
    const BundleSource& installed = InstalledBundleSource();
    std::string why = "the installed source has no such entry";
    std::optional<std::string> bytes = installed ? installed(key) : ReadBundleText(key, why);
    if (!bytes)
        LogCtrl::EngineError("is null LoadLuaBundleFromCache key = " + engine::Debug::Clip(key) + " (" + why + ")");
    return bytes;
}

// The development folder wins outright; otherwise UseLuaBytes picks the downloaded "/Lua" folder,
// and a missing configuration falls back to the logic source folder.
void LuaManager::SetSearchPaths() {
    if (!developmentFolder.empty()) {
        loader.AddSearchPathTree(developmentFolder);
        return;
    }
    const GameConfig* config = GameConfig::Instance();
    const std::string root =
        config && config->UseLuaBytes ? AppConfig::UpdateResPath() + "/Lua" : LuaConst::logicLuaDir();
    loader.AddSearchPathTree(root);
}

void LuaManager::StartLua() {
    if (!lua) {
        LogCtrl::EngineError("LuaManager.StartLua: the VM is closed");
        return;
    }
    if (started_) {
        LogCtrl::EngineWarning("LuaManager.StartLua: Lua already started; Main runs once per VM");
        return;
    }
    // Marked before any script runs, so a script that calls StartLua again gets the warning
    // instead of running Main a second time.
    started_ = true;
    // Bundle mode needs no search paths, since BundleKey builds the whole key from the name.
    if (!loader.beZip) SetSearchPaths();
    DoFile(kMainScript);
    // A Main that raises (logged by the call) has not started the game.
    if (engine::lua::LuaRef main = GetFunction(kMainFunction)) mainReached_ = lua->Call(main).ok;
    // The looper and the RunLua message follow even when Main failed; MainReached tells the two
    // cases apart. The VM is still there at this point because a script's Close is put off to
    // LateUpdate.
    auto* looper = gameObject()->AddComponent<engine::lua::LuaLooperComponent>();
    looper->Attach(*lua);
    loop = looper;
    MessageCenter::Dispatch(MsgKey::RunLua);
}

bool LuaManager::DoFile(const std::string& filename) {
    return lua && lua->DoFile(filename);
}

// Values past the fifth are dropped without a message: a list of seven passes its first five.
void LuaManager::CallWith(std::string_view funcName, std::vector<engine::lua::Value> args) {
    if (!lua) return;
    if (args.size() > kMaxCallArgs) args.resize(kMaxCallArgs);
    lua->CallFunction(funcName, args);
}

engine::lua::LuaRef LuaManager::GetFunction(std::string_view funcName) {
    return lua ? lua->GetFunction(funcName) : engine::lua::LuaRef();
}

void LuaManager::LuaGC() {
    if (lua) lua->CollectGarbage();
}

// The looper goes before the VM it was attached to. A second call finds both gone and does
// nothing.
void LuaManager::Close() {
    if (engine::lua::LuaLooperComponent* looper = loop.Get()) engine::Destroy(looper);
    loop.Reset();
    lua.reset();
}

void LuaManager::CloseLater() {
    closeRequested_ = true;
}

void LuaManager::LateUpdate() {
    if (!closeRequested_) return;
    closeRequested_ = false;
    Close();
}

// Scripts hear the exit while their VM still exists; after an earlier Close there is nobody to
// tell.
void LuaManager::OnDestroy() {
    if (lua) CallFunction("Mgr_OnGameExit");
    Close();
}

}  // namespace game
