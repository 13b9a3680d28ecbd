/*
 * Loads, spawns and releases assets for the scripts, choosing by BundleMode between asset bundles
 * and the development resources folder. Typed loads pass through LoadSyn or LoadAsyn, which return
 * the asset with the name it was loaded under. That name is the key for giving the asset back, so
 * spawns, atlases and textures record it in the shared tables. Asynchronous bundle work runs as
 * coroutines on the live manager, so Awake must come first. Memory is swept with a delay after the
 * mass unloads.
 */
#include "core/resources/ResManager.h"

// Bundle mode: each successful load holds one use of its Assets request;
// spawns give theirs back through OnDestroy / OnSpawnDestroy, atlases through
// ClearAtla / ClearAllAtlas, text assets at once. The tables below are
// class-level (they outlive the component), as the scripts expect.

#include <algorithm>
#include <filesystem>
#include <memory>

#include "core/config/AppConfig.h"
#include "core/config/GameConfig.h"
#include "core/content/UrlImageCache.h"
#include "core/log/LogCtrl.h"
#include "core/lua/LuaBehaviour.h"
#include "core/lua/LuaManager.h"
#include "engine/AudioClip.h"
#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "engine/Material.h"
#include "engine/RectTransform.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/Shader.h"
#include "engine/TextAsset.h"
#include "engine/Texture2D.h"
#include "engine/Transform.h"
#include "engine/Tween.h"

namespace game::LuaFramework {
namespace {

namespace fs = std::filesystem;

constexpr const char* kTemplateExtension = ".prefab";
constexpr const char* kAtlasExtension = ".spriteatlas";

// State shared by the static methods. It is kept apart from the component so that records of
// loaded assets survive a change of manager.
struct Tables {
    engine::Ref<ResManager> instance;
    // Atlas name to loaded atlas. An entry can outlive its atlas, so readers test the reference as
    // well as the key.
    std::map<std::string, engine::Ref<engine::SpriteAtlas>> atlaDic;
    // Scene path, as ScenePath builds it, to the request that UnloadScene needs.
    std::map<std::string, SceneAssetRequestPtr> scenesDic;
    // Instance ID of a spawned copy to the bundle asset it came from; filled in bundle mode alone.
    std::map<int, std::string> instanceObjectPathDic;
    // The name a caller used to the name the asset was loaded under. Atlases and textures share
    // this table.
    std::map<std::string, std::string> fullPaths;
    std::map<std::string, engine::Ref<engine::Shader>> shaders;
    // Atlas files found under the development folder.
    std::vector<std::string> atlaPath;
    // A separate flag, because an empty list may also mean that the folder was searched and held
    // none.
    bool atlaPathListed = false;
};

// Built on first use, so it does not depend on the order in which globals are initialised.
Tables& T() {
    static Tables tables;
    return tables;
}

// The search resumes behind the inserted text, so a replacement holding `what` is not replaced
// again. `what` must not be empty, or the loop would not advance.
void ReplaceAll(std::string& text, std::string_view what, std::string_view with) {
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

void ReleaseBundleAsset(const std::string& name) {
    if (!name.empty()) Assets::UnloadAsset(name, true);
}

// "UI/Icons/star.png" gives "star". A leading dot is not taken for an extension, so ".star" stays
// whole.
std::string BundleStem(const std::string& name) {
    const std::size_t slash = name.rfind('/');
    std::string stem = slash == std::string::npos ? name : name.substr(slash + 1);
    if (const std::size_t dot = stem.rfind('.'); dot != std::string::npos && dot > 0) stem.erase(dot);
    return stem;
}

std::string Text(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Textures, shaders and materials, from the resources folder and the bundles.
void RegisterAssetLoaders() {
    // Awake runs for each manager, while the loaders are registered once per process.
    static bool registered = false;
    if (registered) return;
    registered = true;
    engine::Texture2D::RegisterResourceLoader();
    engine::Shader::RegisterResourceLoader();
    engine::Material::RegisterResourceLoader();
    const auto texture = [](const std::vector<std::uint8_t>& bytes, const std::string& name,
                            const std::string& source) -> std::unique_ptr<engine::Object> {
        auto tex = std::make_unique<engine::Texture2D>();
        if (!tex->LoadImage(bytes)) {
            LogCtrl::EngineError(source + ": not an image that decodes");
            return nullptr;
        }
        // The decoded image carries no name of its own, so it takes the file's.
        tex->name = BundleStem(name);
        return tex;
    };
    for (const char* ext : {".png", ".jpg", ".jpeg"})
        Assets::RegisterLoader(std::type_index(typeid(engine::Texture2D)), ext, texture);
    Assets::RegisterLoader(
        std::type_index(typeid(engine::Shader)), ".shader",
        [](const std::vector<std::uint8_t>& bytes, const std::string& name, const std::string& source) {
            return std::unique_ptr<engine::Object>(engine::Shader::Parse(Text(bytes), BundleStem(name), source));
        });
    Assets::RegisterLoader(
        std::type_index(typeid(engine::Material)), ".mat",
        [](const std::vector<std::uint8_t>& bytes, const std::string& name, const std::string& source) {
            return std::unique_ptr<engine::Object>(engine::Material::Parse(Text(bytes), BundleStem(name), source));
        });
}

}  // namespace

void ResManager::Register() {
    engine::ComponentRegistry::Register<ResManager>("ResManager");
}

ResManager* ResManager::instance() {
    return T().instance.Get();
}
void ResManager::SetInstance(ResManager* value) {
    T().instance = value;
}

// Without a config the answer is bundle mode.
bool ResManager::BundleMode() {
    const GameConfig* config = GameConfig::Instance();
    return config ? config->UseAssetBundle : true;
}

namespace {

// Tells the live manager, looked up at each call.
class SpawnRelease final : public LuaBehaviour::SpawnReleaseHook {
public:
    void OnSpawnDestroy(const std::string& bundle, bool unload) override {
        // With no manager alive the notice is dropped.
        if (ResManager* manager = ResManager::instance()) manager->OnSpawnDestroy(bundle, unload);
    }
};

}  // namespace

// The manager that wakes last becomes the instance. The loaders are registered here, before a load
// through this manager can need them.
void ResManager::Awake() {
    SetInstance(this);
    engine::SpriteAtlas::RegisterResourceLoader();
    RegisterAssetLoaders();
    LuaBehaviour::SpawnReleaseHook::Install(std::make_shared<SpawnRelease>());
}

void ResManager::OnDestroy() {
    // An older manager destroyed after a newer one woke must not remove the hook the newer one
    // relies on.
    if (instance() == this) LuaBehaviour::SpawnReleaseHook::Install(nullptr);
}

// Generic loads -------------------------------------------------------------

std::string ResManager::DevelopmentPath(const std::string& path) {
    // Turns a development path into one relative to its Resources folder. With root "R",
    // "Modules/Resources/UI/a" becomes "R/Modules/Resources/UI/a" and then "UI/a".
    const std::string root = AppConfig::UpdateResPath();
    // A path that already holds the source folder (a listed atlas file) is
    // taken as it is, without its extension.
    const bool full = path.rfind(root, 0) == 0;
    std::string combined = full ? fs::path(path).replace_extension().generic_string() : root + "/" + path;
    const std::size_t at = combined.find("/Resources");
    // Files outside a Resources folder cannot be loaded this way; the empty result tells LoadSyn
    // to stop.
    if (at == std::string::npos) {
        LogCtrl::LogError(
            engine::lua::Value("导出前须配置Config.UseAssetBundle=true或将Lua开发目录移动到Resources目录内"));
        return {};
    }
    // Eleven is the length of "/Resources" plus the slash behind it. A path ending at the folder
    // itself gives an empty text.
    return combined.size() > at + 11 ? combined.substr(at + 11) : std::string();
}

// On success the request is deliberately not released: the use it holds now belongs to the caller,
// who gives it back under the name put in `path`. On failure the use is returned here and `path`
// is emptied.
engine::Object* ResManager::LoadFromBundleSyn(const std::string& name, std::type_index type, std::string& path) {
    AssetRequestPtr request = Assets::LoadAsset(name, type);
    if (request->error.empty()) {
        path = request->name;
        return request->asset();
    }
    request->Release();
    path.clear();
    LogCtrl::EngineError("LoadAssetFromAssetBundleSyn is fail,assetBundleName=" + name + " " + request->error);
    return nullptr;
}

// Each failure, exceptions included, ends as null with an empty `path`, so callers need to test
// just the pointer.
engine::Object* ResManager::LoadSyn(const std::string& assetPath, std::type_index type, std::string& path) {
    try {
        if (BundleMode()) return LoadFromBundleSyn(assetPath, type, path);
        path = DevelopmentPath(assetPath);
        if (path.empty()) return nullptr;
        engine::Object* asset = engine::Resources::LoadAs(path, type);
        if (!asset) path.clear();
        return asset;
    } catch (const std::exception& e) {
        LogCtrl::EngineError("LoadAssetSyn is error,assetPath=" + assetPath + ",error=" + e.what());
        path.clear();
        return nullptr;
    }
}

// In development mode the load is synchronous and the callback runs before this returns; callers
// must not count on a delay. In bundle mode it runs on the instance's coroutines.
void ResManager::LoadAsyn(const std::string& assetPath, std::type_index type,
                          std::function<void(engine::Object*, const std::string&)> callback) {
    try {
        if (!BundleMode()) {
            std::string path;
            engine::Object* asset = LoadSyn(assetPath, type, path);
            if (callback) callback(asset, path);
            return;
        }
        ResManager* manager = instance();
        // The throws in this block are caught below, so a missing or inactive manager still
        // answers the callback with null.
        if (!manager) throw std::runtime_error("no ResManager instance to run the load on");
        // A load of an asset already loaded ends at once, and its routine
        // with it: the returned handle is empty then, which is not a failure.
        if (!manager->gameObject()->activeInHierarchy()) throw std::runtime_error("the ResManager object is inactive");
        // The callback is passed as a copy, because the handler below still needs it if starting
        // the routine throws.
        manager->StartCoroutine(manager->LoadFromBundleAsyn(assetPath, type, callback));
    } catch (const std::exception& e) {
        LogCtrl::EngineError("LoadAssetAsyn is error,assetPath=" + assetPath + ",error=" + e.what());
        if (callback) callback(nullptr, {});
    }
}

// The parameters are taken by value because the coroutine outlives the call; references to the
// caller's strings would dangle after the first wait.
engine::Routine ResManager::LoadFromBundleAsyn(std::string name, std::type_index type,
                                               std::function<void(engine::Object*, const std::string&)> callback) {
    AssetRequestPtr request = Assets::LoadAssetAsync(name, type);
    while (!request->isDone()) co_await engine::WaitForEndOfFrame{};
    if (!request->error.empty()) {
        LogCtrl::EngineError("LoadAssetFromAssetBundleSyn is fail,assetBundleName=" + name + " " + request->error);
        request->Release();
        if (callback) callback(nullptr, {});
        co_return;
    }
    // The use stays held after the routine ends. The callback receives the name under which it can
    // be given back.
    if (callback) callback(request->asset(), request->name);
}

// Spawning ------------------------------------------------------------------

engine::GameObject* ResManager::Copy(engine::GameObject* templ, engine::Transform* parent, const std::string& recorded,
                                     const std::string& prefabPath, bool withBehaviour) {
    engine::GameObject* copy = engine::Instantiate(templ, parent, false);
    if (!copy) return nullptr;
    // Lets OnDestroy find what to release from the object alone. Development assets hold no bundle
    // use, so nothing is noted for them.
    if (BundleMode()) T().instanceObjectPathDic[copy->GetInstanceID()] = recorded;
    // The behaviour carries the asset name that the spawn release hook reports back to
    // OnSpawnDestroy. A copy without it relies on OnDestroy being called for the object.
    if (withBehaviour) {
        auto* behaviour = copy->AddComponent<LuaBehaviour>();
        behaviour->assetBundleName = recorded;
        behaviour->prefabPath = prefabPath;
    }
    return copy;
}

engine::GameObject* ResManager::Spawn(const std::string& prefabPath, engine::Transform* parent, bool withBehaviour) {
    if (prefabPath.empty()) {
        LogCtrl::LogError(engine::lua::Value("prefabPath为空"));
        return nullptr;
    }
    std::string path = prefabPath;
    if (BundleMode()) {
        // Removing the extension before adding it lets callers write either form: "UI/Main" and
        // "UI/Main.prefab" both become "UI/Main.prefab". Development resources are named without
        // it.
        ReplaceAll(path, kTemplateExtension, "");
        path += kTemplateExtension;
    }
    std::string recorded;
    auto* templ = LoadAssetSyn<engine::GameObject>(path, recorded);
    if (!templ) return nullptr;
    // The behaviour gets the path as the caller wrote it, while `recorded` is the name used for
    // release.
    return Copy(templ, parent, recorded, prefabPath, withBehaviour);
}

engine::GameObject* ResManager::SpawnPrefabAlone(const std::string& prefabPath, engine::Transform* parent) {
    return Spawn(prefabPath, parent, false);
}

engine::GameObject* ResManager::SpawnPrefab(const std::string& prefabPath, engine::Transform* parent, bool, bool) {
    // An empty path skips this branch so that Spawn logs it.
    if (!prefabPath.empty() && !BundleMode()) return LoadLocalResource(prefabPath, parent);
    return Spawn(prefabPath, parent, true);
}

engine::GameObject* ResManager::LoadLocalResource(const std::string& prefabPath, engine::Transform* parent,
                                                  const ObjectCallback& callback) {
    engine::GameObject* copy = Spawn(prefabPath, parent, true);
    // Runs after a failed spawn as well, with null.
    if (callback) callback(copy);
    return copy;
}

void ResManager::SpawnPrefabAsyn(const std::string& prefabPath, engine::Transform* parent, ObjectCallback callback,
                                 bool, bool) {
    // An empty path is logged and the callback is not run.
    if (prefabPath.empty()) {
        LogCtrl::LogError(engine::lua::Value("prefabPath为空"));
        return;
    }
    if (!BundleMode()) {
        LoadLocalResource(prefabPath, parent, callback);
        return;
    }
    // The parent may be destroyed while the load runs, so a reference that can be tested is kept
    // instead of the raw pointer.
    const engine::Ref<engine::Transform> holder(parent);
    // Tells "no parent was asked for" from "the parent is gone". Without it, a copy meant for a
    // destroyed parent would appear at the scene root.
    const bool hadParent = parent != nullptr;
    LoadAssetAsyn<engine::GameObject>(
        prefabPath, [holder, hadParent, prefabPath, callback](engine::GameObject* templ, const std::string& path) {
            engine::GameObject* copy = nullptr;
            if (templ && (!hadParent || holder)) copy = Copy(templ, holder.Get(), path, prefabPath, true);
            // A failed load and a lost parent both arrive here as null.
            if (callback) callback(copy);
        });
}

void ResManager::LoadGameObjectAsyn(const std::string& assetPath, ObjectPathCallback callback) {
    LoadAssetAsyn<engine::GameObject>(assetPath, [callback](engine::GameObject* templ, const std::string& path) {
        // The copy gets no LuaBehaviour, so whoever receives it has to release it through
        // OnDestroy.
        engine::GameObject* copy = templ ? Copy(templ, nullptr, path, {}, false) : nullptr;
        if (callback) callback(copy, path);
    });
}

// Hands over the template itself with its request and spawns nothing. No spawn record is made, so
// releasing the request is up to the receiver.
void ResManager::LoadPrefab(const std::string& name, PrefabCallback completed, bool bAsync) {
    const std::type_index any(typeid(engine::Object));
    if (!bAsync) {
        AssetRequestPtr request = Assets::LoadAsset(name, any);
        if (completed) completed(request->asset(), request.get());
        return;
    }
    // The name is captured by value, since the answer may come after the caller's string is gone.
    Assets::LoadAssetAsync(name, any, [name, completed](AssetRequest& request) {
        if (!request.isDone() || !request.asset())
            LogCtrl::LogError(engine::lua::Value(name + "  LoadPrefabByName  is null"));
        if (completed) completed(request.asset(), &request);
    });
}

namespace {

engine::GameObject* CloneNamed(const engine::GameObject* prefab, engine::Transform* parent) {
    if (!prefab) return nullptr;
    engine::GameObject* copy = engine::Instantiate(prefab, parent, false);
    // Instantiation marks the copy's name with "(Clone)"; it is removed so that lookups by the
    // template's name find the copy.
    if (copy) ReplaceAll(copy->name, "(Clone)", "");
    return copy;
}

}  // namespace

engine::GameObject* ResManager::Clone(const engine::GameObject* prefab) {
    return CloneNamed(prefab, nullptr);
}

engine::GameObject* ResManager::Clone(const engine::GameObject* prefab, engine::Transform* parent) {
    // glm's quaternion constructor takes w first, so this is the identity rotation. The copy sits
    // at the parent's origin, whatever transform the template had.
    return Clone(prefab, parent, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), glm::vec3(1.0f));
}

engine::GameObject* ResManager::Clone(const engine::GameObject* prefab, engine::Transform* parent,
                                      const glm::vec3& localPosition, const glm::quat& localRotation) {
    return Clone(prefab, parent, localPosition, localRotation, glm::vec3(1.0f));
}

engine::GameObject* ResManager::Clone(const engine::GameObject* prefab, engine::Transform* parent,
                                      const glm::vec3& localPosition, const glm::quat& localRotation,
                                      const glm::vec3& localScale) {
    engine::GameObject* copy = CloneNamed(prefab, nullptr);
    if (!copy) return nullptr;
    engine::Transform* t = copy->transform();
    // Parenting comes first, because the local values set next are relative to the parent.
    t->SetParent(parent, false);
    t->SetLocalPosition(localPosition);
    t->SetLocalRotation(localRotation);
    t->SetLocalScale(localScale);
    return copy;
}

// Places a parentless copy in world space and leaves its scale as the template has it.
engine::GameObject* ResManager::Clone(const engine::GameObject* prefab, const glm::vec3& position,
                                      const glm::quat& rotation) {
    engine::GameObject* copy = CloneNamed(prefab, nullptr);
    if (!copy) return nullptr;
    copy->transform()->SetPosition(position);
    copy->transform()->SetRotation(rotation);
    return copy;
}

// Atlases and other assets --------------------------------------------------

std::string ResManager::GetSpriteAtlaPath(const std::string& spriteAtlaName) {
    if (BundleMode()) return Assets::GetSpriteAtlaPath(spriteAtlaName);
    Tables& t = T();
    if (!t.atlaPathListed) {
        // Set before the walk, so a missing folder is not searched again on each call. Atlas files
        // added later are not seen until ResetTables.
        t.atlaPathListed = true;
        // With an error code the walk ends quietly where it would otherwise throw, for instance
        // when the folder does not exist.
        std::error_code ec;
        const fs::path root = AppConfig::UpdateResPath() + "/Modules";
        for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec))
            if (it->is_regular_file() && it->path().extension() == kAtlasExtension)
                t.atlaPath.push_back(it->path().generic_string());
    }
    // "ui" matches ".../ui.spriteatlas" in any subfolder; if two folders hold the same name, the
    // first one listed wins.
    for (const std::string& file : t.atlaPath)
        if (fs::path(file).stem() == spriteAtlaName) return file;
    LogCtrl::LogError(
        engine::lua::Value("GetSpriteAtlaPath path is nil,spriteAtlaName =" + engine::Debug::Clip(spriteAtlaName)));
    // The bare name is returned after the error, so the caller still tries a load with it.
    return spriteAtlaName;
}

engine::Sprite* ResManager::LoadSprite(const std::string& spriteAtlaName, const std::string& spriteName, bool bLog) {
    Tables& t = T();
    engine::SpriteAtlas* atlas = nullptr;
    // The entry may refer to an atlas that has since been unloaded; it then counts as missing and
    // is loaded again.
    if (auto it = t.atlaDic.find(spriteAtlaName); it != t.atlaDic.end()) atlas = it->second.Get();
    if (!atlas) {
        std::string recorded;
        atlas = LoadAssetSyn<engine::SpriteAtlas>(GetSpriteAtlaPath(spriteAtlaName), recorded);
        if (atlas) {
            // The atlas is loaded once and serves later sprites from the table, so it holds one
            // use however many sprites are read. ClearAtla gives that use back.
            t.atlaDic[spriteAtlaName] = atlas;
            t.fullPaths[spriteAtlaName] = recorded;
        }
    }
    // Covers both failures, a missing atlas and a missing sprite. Callers that expect a miss turn
    // the log off with `bLog`.
    engine::Sprite* sprite = atlas ? atlas->GetSprite(spriteName) : nullptr;
    if (!sprite && bLog)
        LogCtrl::LogError(engine::lua::Value("LoadSprite spriteAtlaName=" + engine::Debug::Clip(spriteAtlaName) +
                                             " spriteName =" + engine::Debug::Clip(spriteName) + "  is null"));
    return sprite;
}

void ResManager::LoadSpriteAtla(const std::string& tag, AtlasCallback callback) {
    Tables& t = T();
    // A cached atlas answers before this call returns.
    if (auto it = t.atlaDic.find(tag); it != t.atlaDic.end() && it->second) {
        if (callback) callback(it->second.Get());
        return;
    }
    LoadAssetAsyn<engine::SpriteAtlas>(
        GetSpriteAtlaPath(tag), [tag, callback](engine::SpriteAtlas* atlas, const std::string& path) {
            if (atlas) {
                // The tables are filled before the callback, so a LoadSprite call inside it finds
                // the atlas already cached.
                T().atlaDic[tag] = atlas;
                T().fullPaths[tag] = path;
            }
            if (callback) callback(atlas);
            if (atlas) LogCtrl::Log(engine::lua::Value("atlas " + tag + "(" + path + ") loaded"));
        });
}

void ResManager::LoadMultiAtlas(const std::vector<std::string>& tags, std::function<void()> callback) {
    // With no tags no answer would ever arrive, so the callback runs here.
    if (tags.empty()) {
        if (callback) callback();
        return;
    }
    // Shared by the answers, which may arrive after this function has returned.
    auto answered = std::make_shared<std::size_t>(0);
    // Fixed before the loop, since cached atlases answer during it. With three tags, two of them
    // cached, the count reaches 2 at once and the callback waits for the third.
    const std::size_t count = tags.size();
    for (const std::string& tag : tags)
        LoadSpriteAtla(tag, [answered, count, callback](engine::SpriteAtlas*) {
            // Failed loads count as answers too, so one bad tag does not hold the callback back.
            if (++*answered == count && callback) callback();
        });
}

void ResManager::ClearAtla(const std::string& spriteAtlaName) {
    LogCtrl::Log(engine::lua::Value("ClearAtla++++++++" + spriteAtlaName + "++++"));
    Tables& t = T();
    t.atlaDic.erase(spriteAtlaName);
    if (auto it = t.fullPaths.find(spriteAtlaName); it != t.fullPaths.end()) {
        // Copied because erasing the record on the next line destroys the string that is still
        // needed.
        const std::string path = it->second;
        t.fullPaths.erase(it);
        LogCtrl::Log(engine::lua::Value("atlas " + spriteAtlaName + "(" + path + ") unload"));
        UnloadResAsset(path);
    }
}

void ResManager::ClearAllAtlas() {
    Tables& t = T();
    // The records are moved out first because UnloadResAsset reads the same table during the loop.
    // LoadTexture keeps its records there too, so those textures are unloaded along with the
    // atlases.
    const auto records = std::move(t.fullPaths);
    t.fullPaths.clear();
    for (const auto& [name, path] : records) {
        t.atlaDic.erase(name);
        UnloadResAsset(path);
    }
}

std::string ResManager::LoadTextAssetSyn(const std::string& path) {
    std::string recorded;
    auto* asset = LoadAssetSyn<engine::TextAsset>(path, recorded);
    if (!asset) return {};
    // The text is copied out before the release, which may free the asset.
    std::string text = asset->text();
    if (BundleMode()) ReleaseBundleAsset(recorded);
    return text;
}

// The caller keeps `resPath`, the name under which the clip can be released.
engine::AudioClip* ResManager::LoadSoundSyn(const std::string& path, std::string& resPath) {
    return LoadAssetSyn<engine::AudioClip>(path, resPath);
}

engine::Texture2D* ResManager::LoadTexture(const std::string& texName, bool bFullPath) {
    std::string recorded;
    engine::Texture2D* texture = bFullPath ? LoadAssetFromAssetBundleSyn<engine::Texture2D>(texName, recorded)
                                           : LoadAssetSyn<engine::Texture2D>(texName, recorded);
    // The first record for a name is kept; UnloadResAsset uses it to turn the caller's name into
    // the loaded one.
    if (texture) T().fullPaths.try_emplace(texName, recorded);
    return texture;
}

engine::Material* ResManager::LoadMaterialSyn(const std::string& path) {
    std::string recorded;
    return LoadAssetSyn<engine::Material>(path, recorded);
}

void ResManager::LoadShader(const std::string& path, ShaderCallback callback) {
    // A shader loaded before answers at once, without a new request.
    if (engine::Shader* cached = GetShader(path)) {
        if (callback) callback(cached);
        return;
    }
    LoadAssetAsyn<engine::Shader>(path, [path, callback](engine::Shader* shader, const std::string&) {
        // Failures are not cached, so the next call tries again.
        if (shader) T().shaders[path] = shader;
        if (callback) callback(shader);
    });
}

engine::Shader* ResManager::GetShader(const std::string& path) {
    const auto& shaders = T().shaders;
    const auto it = shaders.find(path);
    // Null when the path was never loaded, and also when the cached shader no longer exists.
    return it == shaders.end() ? nullptr : it->second.Get();
}

void ResManager::ShaderRecover(engine::GameObject*) {}

void ResManager::ShaderRecover(engine::Material* m) {
    if (!m) return;
    // A material without a shader still knows the name it was made with, which serves for the
    // lookup.
    const std::string& name = m->shader() ? m->shader()->name : m->shaderName();
    // When no shader of that name is found, the material keeps what it has.
    if (engine::Shader* found = engine::Shader::Find(name)) m->SetShader(found);
}

// Finds the file for a path given without extension. For "UI/Main" beside Main.prefab,
// Main.prefab.meta and Main.png it returns "UI/Main.png", the first in sorted order; with no match
// the result is empty.
std::string ResManager::AddSuffix(const std::string& assetPath) {
    const fs::path path(assetPath);
    // A bare file name has no folder part, so the current directory is searched.
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    // The dot belongs to the prefix, so "Main" does not match "MainMenu.prefab".
    const std::string prefix = path.filename().string() + ".";
    std::error_code ec;
    std::vector<fs::path> found;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string file = it->path().filename().string();
        if (file.rfind(prefix, 0) == 0 && !file.ends_with(".meta")) found.push_back(it->path());
    }
    // The folder's order is the file system's; sorted, the answer is stable.
    std::sort(found.begin(), found.end());
    return found.empty() ? std::string() : found.front().generic_string();
}

// Images by URL -------------------------------------------------------------

std::string ResManager::AvatarSavePath() const {
    return UrlImageCache::AvatarSavePath();
}

void ResManager::LoadTextureByUrl(const std::string& url, const std::string& tag, TextureCallback callback) {
    ResManager* manager = instance();
    // The image cache is handed a live manager to work with; without one the request is logged and
    // the callback is not run.
    if (!manager) {
        LogCtrl::LogError(engine::lua::Value("LoadTextureByUrl needs a live ResManager: " + url));
        return;
    }
    UrlImageCache::LoadTextureByUrl(*manager, url, tag, std::move(callback));
}

void ResManager::LoadSpriteByUrl(const std::string& url, const std::string& tag, SpriteCallback callback) {
    ResManager* manager = instance();
    if (!manager) {
        LogCtrl::LogError(engine::lua::Value("LoadSpriteByUrl needs a live ResManager: " + url));
        return;
    }
    UrlImageCache::LoadSpriteByUrl(*manager, url, tag, std::move(callback));
}

// Release -------------------------------------------------------------------

void ResManager::UnloadResAsset(const std::string& path) {
    // Accepts either the name the caller loaded with or the full one: a recorded name is
    // translated, any other is passed on as it stands. The record itself stays, and removing it is
    // the caller's task.
    const auto& records = T().fullPaths;
    const auto it = records.find(path);
    Assets::UnloadResAsset(it != records.end() ? it->second : path, true);
}

void ResManager::OnSpawnDestroy(const std::string& bundleName, bool) {
    ReleaseBundleAsset(bundleName);
}

void ResManager::OnDestroy(engine::GameObject* go, bool destroy) {
    if (!go) return;
    auto& records = T().instanceObjectPathDic;
    // Copies made in development mode have no record and skip this.
    if (auto it = records.find(go->GetInstanceID()); it != records.end()) {
        ReleaseBundleAsset(it->second);
        // Erasing the record makes a second call for the same object release nothing more.
        records.erase(it);
    }
    // With `destroy` false just the use is given back, and the object stays in the scene.
    if (destroy) OnLuaDestroy(go);
}

void ResManager::OnDestroy(engine::Texture2D* tex) {
    if (!tex) return;
    // A texture may come from a bundle, from the resources folder or from neither, and each origin
    // has its own way out.
    if (AssetRequestPtr request = Assets::FindLoadedByAsset(tex)) {
        // Drops each name that leads to this asset, so a later ClearAllAtlas does not unload it a
        // second time.
        std::erase_if(T().fullPaths, [&](const auto& record) { return record.second == request->name; });
        // Set before Release, which may be the call that unloads.
        request->unloadAllLoadedObjects = true;
        request->Release();
        return;
    }
    if (engine::Resources::Owns(tex)) {
        engine::Resources::UnloadAsset(tex);
        return;
    }
    // Owned by neither loader, for example a texture created at run time.
    engine::Destroy(tex);
}

void ResManager::OnLuaDestroy(engine::GameObject* go) {
    if (!go) return;
    // Tweens are stopped before the object goes, so that none keeps driving a node that is being
    // destroyed.
    for (engine::RectTransform* node : go->GetComponentsInChildren<engine::RectTransform>(false))
        engine::Tween::Kill(node, false);
    engine::Destroy(go);
}

void ResManager::UnloadAllAssets() {
    Assets::UnloadAllAssets();
    ClearMemory();
}

void ResManager::UnloadAllAssets(const std::string& path) {
    Assets::UnloadAllAssets(path);
    ClearMemory();
}

// A new request restarts the wait, so a burst of unloads ends in one sweep: calls at 0 s and 1 s
// sweep once, at 3 s.
void ResManager::ClearMemory() {
    ResManager* manager = instance();
    if (!manager) return;
    if (manager->sweep_) manager->StopCoroutine(manager->sweep_);
    manager->sweep_ = manager->StartCoroutine(manager->Sweep());
}

engine::Routine ResManager::Sweep() {
    co_await engine::WaitForSeconds{2.0f};
    // From here on the sweep counts as finished, so ClearMemory will not try to stop it.
    sweep_ = {};
    ++sweeps_;
    // What the class-level caches hold counts as used.
    std::vector<const engine::Object*> cached;
    for (const auto& [name, atlas] : T().atlaDic) cached.push_back(atlas.Get());
    for (const auto& [path, shader] : T().shaders) cached.push_back(shader.Get());
    // Without the list, atlases and shaders held by the tables alone could be unloaded while still
    // cached.
    const int unloaded = engine::Resources::UnloadUnusedAssets(cached);
    // The Lua side may not be running, so both the manager and its state are tested.
    if (LuaManager* lua = LuaManager::Instance(); lua && lua->lua) lua->lua->CollectGarbage();
    LogCtrl::EngineLog("ResManager: memory sweep, " + std::to_string(unloaded) + " unused assets unloaded");
}

void ResManager::AssetLog() {
    LogCtrl::Log(engine::lua::Value("========AssetLog=========="));
    Assets::AssetLog();
}

// Scenes --------------------------------------------------------------------

std::string ResManager::ScenePath(const std::string& sceneName) {
    // Loading and unloading both build their key here, so the records match: "Main" gives
    // "Scenes/Main.json".
    return "Scenes/" + sceneName + ".json";
}

void ResManager::LoadScene(const std::string& sceneName, SceneCallback callback) {
    if (!BundleMode()) {
        // Additive, so scenes already open stay.
        engine::SceneManager::LoadScene(sceneName, engine::LoadSceneMode::Additive);
        if (callback) callback();
        return;
    }
    const std::string path = ScenePath(sceneName);
    LogCtrl::Log(engine::lua::Value("LoadScene path= " + path));
    ResManager* manager = instance();
    if (!manager || !manager->StartCoroutine(manager->LoadSceneAsyn(path, callback))) {
        LogCtrl::LogError(engine::lua::Value("LoadScene needs a live ResManager: " + path));
        // The callback runs although nothing was loaded, so a caller waiting for it can go on.
        if (callback) callback();
    }
}

engine::Routine ResManager::LoadSceneAsyn(std::string path, SceneCallback callback) {
    SceneAssetRequestPtr request = Assets::LoadSceneAsync(path, true);
    if (!request) co_return;
    while (!request->isDone()) co_await engine::NextFrame{};
    if (request->error.empty()) {
        auto& scenes = T().scenesDic;
        // One record per path: a newer load of the same path replaces (and unloads) the older one.
        if (auto old = scenes.find(path); old != scenes.end()) Assets::UnloadScene(old->second);
        // Keeping the request is what lets UnloadScene find the scene later; a failed load leaves
        // no record.
        scenes[path] = request;
    } else {
        LogCtrl::LogError(engine::lua::Value("LoadScene failed: " + request->error));
    }
    // Runs after a failure as well and carries no result, so the callback cannot tell the two
    // apart.
    if (callback) callback();
}

void ResManager::UnloadScene(const std::string& sceneName) {
    LogCtrl::Log(engine::lua::Value("ResManager UnloadScene sceneName = " + sceneName));
    if (!BundleMode()) {
        engine::SceneManager::UnloadScene(sceneName);
        return;
    }
    auto& scenes = T().scenesDic;
    // A scene without a record, never loaded or already unloaded, is ignored.
    if (auto it = scenes.find(ScenePath(sceneName)); it != scenes.end()) {
        Assets::UnloadScene(it->second);
        scenes.erase(it);
    }
}

// Tables --------------------------------------------------------------------

const std::map<std::string, engine::Ref<engine::SpriteAtlas>>& ResManager::atlaDic() {
    // These accessors return the live tables, not copies; loads and releases change them, so do
    // not iterate over one while calling those.
    return T().atlaDic;
}
const std::map<int, std::string>& ResManager::instanceObjectPathDic() {
    return T().instanceObjectPathDic;
}
const std::map<std::string, std::string>& ResManager::fullPaths() {
    return T().fullPaths;
}
const std::map<std::string, SceneAssetRequestPtr>& ResManager::scenesDic() {
    return T().scenesDic;
}
const std::map<std::string, engine::Ref<engine::Shader>>& ResManager::shaders() {
    return T().shaders;
}
int ResManager::sweeps() {
    return sweeps_;
}

// Forgets the records without giving back the uses they stand for. The instance is cleared too, so
// a manager has to be set again, by Awake or SetInstance, before asynchronous bundle loads work.
void ResManager::ResetTables() {
    T() = Tables{};
    sweeps_ = 0;
}

}  // namespace game::LuaFramework
