/*
 * Turns a short asset path into a loaded object: the path is resolved to a manifest name, the name
 * to a bundle, the bundle to a checked file, and the entry's bytes are decoded by kind.
 * Synchronous and asynchronous loads share this route through Complete; they differ only in who
 * calls it, the loader itself or Update. All state sits in one static State, reached through S().
 * Initialize has to run first, because without a manifest no path resolves and each load ends with
 * an error in its request.
 */
#include "core/content/Assets.h"

// Requests are shared: `loaded` holds each asset request by its resolved
// name while it has users; `loading` holds the asynchronous loads (and their
// callbacks) that the component completes in its next Update. A bundle is
// checked against the local record ("res" in the update folder) or the
// packaged list ("ver" in the base folder) once per Initialize.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "core/content/BundleArchive.h"
#include "core/content/BundleFiles.h"
#include "core/content/BundleManifest.h"
#include "core/content/BundleVersionList.h"
#include "core/content/Versions.h"
#include "core/log/LogCtrl.h"
#include "engine/Application.h"
#include "engine/AudioClip.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ObjectBuilder.h"
#include "engine/PathRule.h"
#include "engine/Player.h"
#include "engine/SceneManager.h"
#include "engine/SpriteAtlas.h"
#include "engine/TextAsset.h"

namespace game {
namespace {

namespace fs = std::filesystem;

std::string FileStemOf(const std::string& path);

// How one extension becomes one asset type. The extension carries its dot (".wav"), in the form
// Extension() returns.
struct LoaderEntry {
    std::type_index type;
    std::string extension;
    Assets::Loader loader;
};

// One callback waiting for Update. The shared pointer keeps the request alive even when it is
// dropped from `loaded` in the meantime.
struct Pending {
    AssetRequestPtr request;
    AssetRequest::Completed callback;
};

struct State {
    std::vector<std::string> searchPaths;
    std::optional<BundleManifest> manifest;
    // A multimap, since several assets may differ only in their extension: "ui/a.prefab" and
    // "ui/a.json" are both kept under "ui/a".
    std::multimap<std::string, std::string> byStem;  // path without extension -> asset path
    std::map<std::string, AssetRequestPtr> loaded;
    std::vector<Pending> loading;
    SceneAssetRequestPtr mainScene;
    std::vector<SceneAssetRequestPtr> additiveScenes;
    // Files that already passed the size and digest check, by bundle name. A later read of the
    // same bundle skips the hashing.
    std::map<std::string, fs::path> checkedBundles;
    std::vector<LoaderEntry> loaders;
    engine::Ref<Assets> component;
    // Set once the reset hook is installed. ForgetLoads leaves it alone, so the hook is not added
    // twice.
    bool hooked = false;

    /// Forgets every request, scene, checked bundle and the manifest.
    void ForgetLoads() {
        // This only drops references and does not call Unload. Initialize therefore unloads the
        // loaded requests itself before it comes here.
        loaded.clear();
        loading.clear();
        mainScene.reset();
        additiveScenes.clear();
        checkedBundles.clear();
        manifest.reset();
        byStem.clear();
    }

    // Built-in loaders for sound entries. They ignore the bytes and make the clip from the name
    // alone: "snd/hit.wav" gives a clip named "hit".
    State() {
        for (const char* ext : {".wav", ".ogg", ".mp3"})
            loaders.push_back({std::type_index(typeid(engine::AudioClip)), ext,
                               [](const std::vector<std::uint8_t>&, const std::string& name, const std::string&) {
                                   return std::make_unique<engine::AudioClip>(FileStemOf(name), 1.0f);
                               }});
    }
};

// The state is built on the first call, so it exists whenever it is asked for, even during static
// initialization.
State& S() {
    static State state;
    return state;
}

// The last extension with its dot, or empty. A dot before the last slash belongs to a folder:
// "v1.2/readme" has no extension, "a/b.tar.gz" has ".gz".
std::string Extension(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    return dot == std::string::npos || (slash != std::string::npos && dot < slash) ? std::string() : path.substr(dot);
}

std::string WithoutExtension(const std::string& path) {
    const std::string ext = Extension(path);
    return path.substr(0, path.size() - ext.size());
}

std::string FileStemOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return WithoutExtension(slash == std::string::npos ? path : path.substr(slash + 1));
}

// Asset kinds are compared by exact type, not by inheritance. Only engine::Object acts as a
// wildcard; asking for another base class does not find its derived types.
const std::type_index kAnyType(typeid(engine::Object));
const std::type_index kTemplateType(typeid(engine::GameObject));
const std::type_index kAtlasType(typeid(engine::SpriteAtlas));
const std::type_index kTextType(typeid(engine::TextAsset));

// The first match in registration order wins. For the wildcard type the extension alone decides.
const LoaderEntry* FindLoader(std::type_index type, const std::string& ext) {
    for (const LoaderEntry& l : S().loaders)
        if ((l.type == type || type == kAnyType) && l.extension == ext) return &l;
    return nullptr;
}

// Which asset kind an entry of that name is read as, for a request of `type`.
bool Fits(const std::string& asset, std::type_index type) {
    // Text is the catch-all kind: it accepts every extension except the two structured ones, so
    // even a ".wav" entry can be requested as raw text.
    const std::string ext = Extension(asset);
    if (type == kAnyType) return true;
    if (type == kTemplateType) return ext == ".prefab";
    if (type == kAtlasType) return ext == ".spriteatlas";
    if (type == kTextType) return ext != ".prefab" && ext != ".spriteatlas";
    return FindLoader(type, ext) != nullptr;
}

// The result comes back in one of two ways: an asset the request owns is returned, while a
// template root is put in `ref` and null is returned. A null return is thus no failure by itself;
// the caller has to look at both.
std::unique_ptr<engine::Object> Decode(const std::vector<std::uint8_t>& bytes, const std::string& name,
                                       std::type_index type, const std::string& source,
                                       engine::Ref<engine::Object>& ref) {
    const std::string ext = Extension(name);
    if (ext == ".prefab" && (type == kTemplateType || type == kAnyType)) {
        // With exceptions switched off, broken JSON gives a discarded value, which the next test
        // turns into a logged error.
        const nlohmann::json doc = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
        if (doc.is_discarded() || !doc.is_object()) {
            LogCtrl::EngineError(source + ": not a JSON object template");
            return nullptr;
        }
        engine::GameObject* root = engine::ObjectBuilder::BuildTemplate(doc, source);
        // A template without its own name takes that of its file: "ui/main.prefab" becomes "main".
        if (root && !doc.contains("name")) root->name = FileStemOf(name);
        ref = engine::Ref<engine::Object>(root);
        return nullptr;
    }
    if (ext == ".spriteatlas" && (type == kAtlasType || type == kAnyType))
        return engine::SpriteAtlas::Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                                          FileStemOf(name), source);
    // Registered loaders go before the text fallback. Otherwise a request of the wildcard type
    // would get a ".ogg" entry as text.
    if (const LoaderEntry* l = FindLoader(type, ext)) return l->loader(bytes, name, source);
    if (type == kTextType || type == kAnyType) return std::make_unique<engine::TextAsset>(FileStemOf(name), bytes);
    return nullptr;
}

// The checked file of a bundle (or of the manifest), or none with `error` set.
std::optional<fs::path> LocateBundle(const std::string& bundle, std::string& error) {
    State& st = S();
    if (auto it = st.checkedBundles.find(bundle); it != st.checkedBundles.end()) return it->second;
    // The name is about to be joined to a folder, so it must pass the relative path rule first.
    if (!engine::PathRule::IsSafeRelativePath(bundle)) {
        error = "refused the bundle name '" + engine::Debug::Clip(bundle) + "'";
        return std::nullopt;
    }
    // The order is the priority: the update folder is tried before the packaged one. Each folder
    // is paired with its own list, since the two copies of a bundle may differ in size and digest.
    const std::pair<fs::path, fs::path> places[] = {{fs::path(Assets::updatePath) / "res", Assets::updatePath},
                                                    {fs::path(Assets::basePath) / "ver", Assets::basePath}};
    // A copy that fails its check is passed over for the next place (the
    // packaged copy); the updater fetches the damaged one again.
    std::string failed;
    for (const auto& [listFile, folder] : places) {
        const auto list = BundleVersionList::Load(listFile);
        const BundleFile* entry = list ? list->Find(bundle) : nullptr;
        const fs::path file = folder / bundle;
        std::error_code ec;
        // A copy that is unlisted or absent is skipped without a note in `failed`; only a copy
        // that is there but wrong is reported.
        if (!entry || !fs::is_regular_file(file, ec)) continue;
        const char* check = nullptr;
        // The size is compared first because it is cheap. With 500 bytes listed and 480 on disk,
        // the file is rejected without being hashed.
        if (static_cast<std::int64_t>(fs::file_size(file, ec)) != entry->size)
            check = "size";
        else if (BundleFiles::Sha256File(file).value_or("") != entry->sha256)
            check = "digest";
        if (check) {
            failed += (failed.empty() ? "" : "; ") + file.string() + " fails its " + check + " check against " +
                      listFile.string();
            // A pack counts as loaded no longer, so that it is downloaded again.
            if (entry->pack != 0 && Versions::IsPackLoaded(entry->pack)) Versions::RemoveLoadedPackId(entry->pack);
            continue;
        }
        if (!failed.empty()) LogCtrl::EngineWarning("Assets: " + failed + "; using " + file.string());
        // Only a file that passed is remembered. A failure is tried again on the next request, so
        // a bundle downloaded later is picked up.
        st.checkedBundles[bundle] = file;
        return file;
    }
    error = failed.empty() ? "bundle '" + bundle + "' is not present" : failed;
    return std::nullopt;
}

// The manifest maps the asset name to its bundle, and the same full name is then the entry name
// inside that archive. `error` is filled on each path that returns none.
std::optional<std::vector<std::uint8_t>> ReadAsset(const std::string& name, std::string& error) {
    const State& st = S();
    if (!st.manifest) {
        error = "the bundle manifest is not loaded (Assets.Initialize first)";
        return std::nullopt;
    }
    const auto it = st.manifest->assets.find(name);
    if (it == st.manifest->assets.end()) {
        error = "no asset '" + name + "' in the manifest";
        return std::nullopt;
    }
    const auto file = LocateBundle(it->second, error);
    if (!file) return std::nullopt;
    return BundleArchive::ReadEntry(*file, name, error);
}

// Exceptions derived from std::exception end here, so one failing callback does not keep Update
// from serving the rest of its batch.
void CallBack(const AssetRequest::Completed& callback, AssetRequest& request) {
    if (!callback) return;
    try {
        callback(request);
    } catch (const std::exception& e) {
        LogCtrl::EngineException("Assets: a load callback of '" + request.name + "' failed: " + e.what());
    }
}

void EnsureResetHook() {
    State& st = S();
    if (st.hooked) return;
    st.hooked = true;
    engine::Player::AddResetHook([] { Assets::Reset(); });
}

// Scenes named by the manifest come from their bundles.
class BundleScenes final : public engine::SceneManager::SceneSource {
public:
    std::optional<std::string> SceneText(const std::string& name) override { return Assets::SceneText(name); }
};

}  // namespace

// Requests ------------------------------------------------------------------

AssetRequest::~AssetRequest() = default;

// Decode fills at most one of the two: `owned_` for assets held by the request, `ref_` for
// template roots that live in the engine.
engine::Object* AssetRequest::asset() const {
    return owned_ ? owned_.get() : ref_.Get();
}

// Two loads of one path give a count of 2: the first Release only lowers it to 1, the second
// unloads. Further calls do nothing.
void AssetRequest::Release() {
    if (refCount_ <= 0) return;
    if (--refCount_ > 0) return;
    Unload();
    auto& loaded = S().loaded;
    // The entry is erased only if it is still this request, since a newer one may have taken the
    // name after UnloadAllAssets. The map may hold the last reference, so no member may be touched
    // after the erase.
    if (auto it = loaded.find(name); it != loaded.end() && it->second.get() == this) loaded.erase(it);
}

// `released_` also reaches a load that is still waiting: Complete sees it and ends with an error
// instead of loading an asset nobody holds.
void AssetRequest::Unload() {
    released_ = true;
    owned_.reset();
    if (engine::Object* object = ref_.Get()) engine::DestroyImmediate(object);
    ref_.Reset();
}

SceneAssetRequest::SceneAssetRequest(std::string requestName, bool isAdditive)
    : AssetRequest(std::move(requestName), std::type_index(typeid(engine::Scene))), additive(isAdditive) {}

// A scene still waiting to load has no valid handle yet; then only the flag matters, and it stops
// the later load.
void SceneAssetRequest::Unload() {
    released_ = true;
    if (scene.IsValid()) engine::SceneManager::UnloadScene(scene);
    scene = {};
}

// Reads and decodes one request, leaving the outcome in its `asset()` or `error`. `done_` is set
// before the work, so a second call returns at once; this lets LoadAsset finish a request that
// Update still has in its queue.
void Assets::Complete(AssetRequest& request) {
    if (request.done_) return;
    request.done_ = true;
    if (request.released_) {
        request.error = "'" + request.name + "' was unloaded before it loaded";
        return;
    }
    // An error set beforehand means the path did not resolve, so there is nothing to read and the
    // message is kept.
    if (!request.error.empty()) return;
    auto bytes = ReadAsset(request.name, request.error);
    if (!bytes) return;
    const std::string source = "bundle asset " + request.name;
    if (auto* scene = dynamic_cast<SceneAssetRequest*>(&request)) {
        const std::string text(bytes->begin(), bytes->end());
        scene->scene = engine::SceneManager::LoadSceneFromText(
            FileStemOf(request.name), text, source,
            scene->additive ? engine::LoadSceneMode::Additive : engine::LoadSceneMode::Single);
        if (!scene->scene.IsValid()) request.error = "scene '" + request.name + "' could not be built";
        return;
    }
    request.owned_ = Decode(*bytes, request.name, request.type, source, request.ref_);
    // asset() covers both the owned object and the template reference, so this one test catches
    // every failed decode.
    if (!request.asset()) request.error = "'" + request.name + "' is not an asset of the asked kind";
}

// Assets --------------------------------------------------------------------

void Assets::EnsureComponent() {
    EnsureResetHook();
    State& st = S();
    if (st.component) return;
    // An existing "Assets" object is reused only if it carries the component; otherwise a new
    // object is made.
    engine::GameObject* go = engine::GameObject::Find("Assets");
    Assets* existing = go ? go->GetComponent<Assets>() : nullptr;
    if (!existing) {
        go = engine::GameObject::Create("Assets");
        existing = go->AddComponent<Assets>();
        // Loading a single scene clears the old one. The component has to outlive that, or queued
        // loads would have no Update to finish them.
        engine::DontDestroyOnLoad(go);
    }
    st.component = existing;
}

AssetRequestPtr Assets::Initialize() {
    EnsureComponent();
    State& st = S();
    // Paths set by the caller beforehand are kept. Both must be known before LocateBundle builds
    // file names from them.
    if (basePath.empty()) basePath = engine::Application::streamingAssetsPath + "/";
    if (updatePath.empty()) updatePath = engine::Application::persistentDataPath + "/";
    // Assets of the previous run are unloaded whatever their user count; holders of those requests
    // then see a null asset().
    for (auto& [name, request] : st.loaded) request->Unload();
    st.ForgetLoads();
    if (useLog)
        LogCtrl::EngineLog(std::string("Initialize with: runtimeMode=") + LogCtrl::BoolText(runtimeMode) +
                           "\nbasePath：" + basePath + "\nupdatePath=" + updatePath);

    auto request = std::make_shared<AssetRequest>("manifest.json", kTextType);
    // Marked done by hand, because the manifest does not go through Complete and is not entered in
    // `loaded`.
    request->done_ = true;
    // The manifest is located like a bundle, so it has to be listed and match its size and digest
    // too.
    if (auto file = LocateBundle("manifest.json", request->error)) {
        if (auto text = BundleFiles::ReadText(*file)) st.manifest = BundleManifest::Parse(*text, file->string());
        if (!st.manifest) request->error = file->string() + " is not a bundle manifest";
    }
    if (st.manifest) {
        for (const auto& [asset, bundle] : st.manifest->assets) st.byStem.emplace(WithoutExtension(asset), asset);
        engine::SceneManager::SceneSource::Install(std::make_shared<BundleScenes>());
    } else {
        LogCtrl::EngineError("Assets: " + request->error);
    }
    return request;
}

void Assets::AddSearchPath(const std::string& path) {
    auto& paths = S().searchPaths;
    if (std::find(paths.begin(), paths.end(), path) == paths.end()) paths.push_back(path);
}

const std::vector<std::string>& Assets::searchPaths() {
    return S().searchPaths;
}

// Tries the path as given, then behind each search path. Exact names are tested for all candidates
// before any match without extension. With search path "Assets/Res", a template request for
// "ui/main" tests "ui/main" and "Assets/Res/ui/main" as full names, then finds
// "Assets/Res/ui/main.prefab" through `byStem`.
std::string Assets::ResolvePath(const std::string& path, std::type_index type) {
    const State& st = S();
    if (!st.manifest || path.empty()) return {};
    std::vector<std::string> candidates{path};
    for (const std::string& sp : st.searchPaths) candidates.push_back(sp + "/" + path);
    for (const std::string& c : candidates)
        if (auto it = st.manifest->assets.find(c); it != st.manifest->assets.end() && Fits(c, type)) return c;
    for (const std::string& c : candidates) {
        auto [first, last] = st.byStem.equal_range(c);
        for (auto it = first; it != last; ++it)
            if (Fits(it->second, type)) return it->second;
    }
    return {};
}

AssetRequestPtr Assets::LoadAsset(const std::string& path, std::type_index type, const AssetRequest::Completed& onCom) {
    State& st = S();
    std::string name = ResolvePath(path, type);
    if (!name.empty()) {
        if (auto it = st.loaded.find(name); it != st.loaded.end()) {
            // The local copy keeps the request alive if the callback releases it. Complete matters
            // here when the request was started asynchronously and has not been served yet.
            AssetRequestPtr shared = it->second;
            shared->Retain();
            Complete(*shared);
            CallBack(onCom, *shared);
            return shared;
        }
    }
    auto request = std::make_shared<AssetRequest>(name.empty() ? path : name, type);
    if (name.empty()) {
        request->error = "no asset '" + path + "' in the manifest";
    } else {
        // Entered before loading and taken out again on failure, so a failed request is not shared
        // and the next call makes a fresh attempt.
        st.loaded[name] = request;
    }
    Complete(*request);
    if (!request->error.empty()) {
        if (auto it = st.loaded.find(request->name); it != st.loaded.end() && it->second == request)
            st.loaded.erase(it);
    }
    CallBack(onCom, *request);
    return request;
}

// Two calls for one path before the next Update share one request and one read, but each queues
// its own entry, so both callbacks run. An unresolved path is queued as well and reports its error
// through the callback.
AssetRequestPtr Assets::LoadAssetAsync(const std::string& path, std::type_index type,
                                       const AssetRequest::Completed& onCom) {
    EnsureComponent();
    State& st = S();
    const std::string name = ResolvePath(path, type);
    AssetRequestPtr request;
    if (!name.empty()) {
        if (auto it = st.loaded.find(name); it != st.loaded.end()) {
            request = it->second;
            request->Retain();
        }
    }
    if (!request) {
        request = std::make_shared<AssetRequest>(name.empty() ? path : name, type);
        if (name.empty())
            request->error = "no asset '" + path + "' in the manifest";
        else
            st.loaded[name] = request;
    }
    st.loading.push_back({request, onCom});
    return request;
}

// Scene requests are not entered in `loaded`, so loading the same scene twice makes two
// independent requests. The path is resolved as text, the kind that accepts scene entries.
SceneAssetRequestPtr Assets::LoadSceneAsync(const std::string& path, bool additive) {
    if (path.empty()) {
        LogCtrl::EngineError("invalid path");
        return nullptr;
    }
    EnsureComponent();
    State& st = S();
    const std::string name = ResolvePath(path, kTextType);
    auto request = std::make_shared<SceneAssetRequest>(name.empty() ? path : name, additive);
    if (name.empty()) request->error = "no scene '" + path + "' in the manifest";
    if (additive) {
        st.additiveScenes.push_back(request);
    } else {
        // The old main scene gives up its use now, while the new one is built in the next Update.
        // If the old one was still queued, it ends as unloaded before it loaded.
        if (st.mainScene) st.mainScene->Release();
        st.mainScene = request;
    }
    st.loading.push_back({request, {}});
    if (useLog) LogCtrl::EngineLog("LoadScene:" + request->name);
    return request;
}

void Assets::UnloadScene(const SceneAssetRequestPtr& scene) {
    if (!scene) return;
    State& st = S();
    scene->Release();
    if (st.mainScene == scene) st.mainScene.reset();
    std::erase(st.additiveScenes, scene);
}

bool Assets::UnloadAsset(const std::string& path, bool unloadAllLoadedObjects) {
    if (path.empty()) return false;
    // Holding the pointer here keeps the request valid while Release erases it from the map.
    // Requests still loading are refused.
    AssetRequestPtr request = FindLoaded(path);
    if (!request || !request->isDone()) return false;
    request->unloadAllLoadedObjects = unloadAllLoadedObjects;
    request->Release();
    return true;
}

bool Assets::UnloadResAsset(const std::string& path, bool unloadAllLoadedObjects) {
    if (UnloadAsset(path, unloadAllLoadedObjects)) return true;
    for (const std::string& sp : S().searchPaths)
        if (UnloadAsset(sp + "/" + path, unloadAllLoadedObjects)) return true;
    return false;
}

// Ignores user counts. Requests still loading are dropped from the map but stay in `loading`, so
// they complete later and their callbacks run.
void Assets::UnloadAllAssets() {
    auto loaded = std::move(S().loaded);
    S().loaded.clear();
    for (auto& [name, request] : loaded) {
        if (!request->isDone()) continue;
        request->unloadAllLoadedObjects = true;
        request->Unload();
    }
}

void Assets::UnloadAllAssets(const std::string& path) {
    // Collected first, because Release may erase from `loaded` and would invalidate the iterator
    // of a direct loop. Each match loses one use, so assets with more users stay loaded.
    std::vector<AssetRequestPtr> matching;
    for (const auto& [name, request] : S().loaded)
        if (request->isDone() && name.find(path) != std::string::npos) matching.push_back(request);
    for (const AssetRequestPtr& request : matching) request->Release();
}

std::string Assets::GetSpriteAtlaPath(const std::string& fileName) {
    const State& st = S();
    if (st.manifest)
        if (auto it = st.manifest->atlases.find(fileName); it != st.manifest->atlases.end()) return it->second;
    return fileName;
}

void Assets::AssetLog() {
    std::size_t users = 0;
    for (const auto& [name, request] : S().loaded) users += static_cast<std::size_t>(request->refCount());
    (void)users;
}

// An unknown scene name gives none quietly; a listed scene that cannot be read is logged as an
// error.
std::optional<std::string> Assets::SceneText(const std::string& sceneName) {
    const State& st = S();
    if (!st.manifest) return std::nullopt;
    const auto it = st.manifest->scenes.find(sceneName);
    if (it == st.manifest->scenes.end()) return std::nullopt;
    std::string error;
    auto bytes = ReadAsset(it->second, error);
    if (!bytes) {
        LogCtrl::EngineError("Assets: scene '" + sceneName + "': " + error);
        return std::nullopt;
    }
    return std::string(bytes->begin(), bytes->end());
}

AssetRequestPtr Assets::FindLoaded(const std::string& name) {
    const auto& loaded = S().loaded;
    const auto it = loaded.find(name);
    return it == loaded.end() ? nullptr : it->second;
}

std::size_t Assets::LoadedCount() {
    return S().loaded.size();
}

AssetRequestPtr Assets::FindLoadedByAsset(const engine::Object* asset) {
    if (!asset) return nullptr;
    for (const auto& [name, request] : S().loaded)
        if (request->isDone() && request->asset() == asset) return request;
    return nullptr;
}

// Entries are appended and the first match wins, so a second loader for the same type and
// extension has no effect. Reset leaves the loaders registered.
void Assets::RegisterLoader(std::type_index type, const std::string& extension, Loader loader) {
    S().loaders.push_back({type, extension, std::move(loader)});
}

void Assets::Reset() {
    State& st = S();
    st.ForgetLoads();
    st.searchPaths.clear();
    st.component.Reset();
    basePath.clear();
    updatePath.clear();
    runtimeMode = true;
    useLog = true;
}

void Assets::Update() {
    // Loads started by these callbacks complete in the next frame.
    std::vector<Pending> batch = std::move(S().loading);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly before callbacks
    // add to it.
    S().loading.clear();
    auto& loaded = S().loaded;
    for (Pending& p : batch) {
        // A request already finished by LoadAsset passes through unchanged, and only its callback
        // is left to run.
        Complete(*p.request);
        if (!p.request->error.empty())
            if (auto it = loaded.find(p.request->name); it != loaded.end() && it->second == p.request) loaded.erase(it);
        // Called after the failed request left the map, so a callback that asks for the same path
        // again starts a new load.
        CallBack(p.callback, *p.request);
    }
}

}  // namespace game
