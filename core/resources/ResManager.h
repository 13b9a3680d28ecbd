#pragma once

#include <functional>
#include <map>
#include <string>
#include <typeindex>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "core/content/Assets.h"
#include "engine/Coroutine.h"
#include "engine/Delegate.h"
#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/Object.h"
#include "engine/SpriteAtlas.h"

namespace engine {
class AudioClip;
class Material;
class Shader;
class Sprite;
class TextAsset;
class Texture2D;
class Transform;
}  // namespace engine

namespace engine::lua {
class LuaState;
}

namespace game {
/// Registers the scripting API of ResManager (and of the sprite atlas and
/// asset request kinds it hands out) with `lua`.
void RegisterResManagerLua(engine::lua::LuaState& lua);
}  // namespace game

namespace game::LuaFramework {

/// The one place native code and scripts get assets from: templates (as new
/// objects), atlases and sprites, textures, shaders, materials, text, sound
/// clips, scenes and images by URL. Bundle mode
/// (GameConfig.UseAssetBundle, on without a configuration) loads through
/// Assets; development mode reads the engine's resources folder. Remembers
/// which bundle asset each spawn and each short-named atlas came from, so
/// they can be released by object or by name. Its tables are class-level;
/// asynchronous loads run as routines on `instance`. Main thread only.
/// Scene type name "ResManager".
class ResManager : public engine::MonoBehaviour {
public:
    using ObjectCallback = std::function<void(engine::GameObject*)>;
    using ObjectPathCallback = std::function<void(engine::GameObject*, const std::string&)>;
    using AtlasCallback = std::function<void(engine::SpriteAtlas*)>;
    using PrefabCallback = std::function<void(engine::Object*, AssetRequest*)>;
    using SceneCallback = std::function<void()>;
    using ShaderCallback = std::function<void(engine::Shader*)>;
    using TextureCallback = engine::Delegate<void(engine::Texture2D*)>;
    using SpriteCallback = engine::Delegate<void(engine::Sprite*)>;
    template <class T>
    using AssetCallback = std::function<void(T*, const std::string&)>;

    static void Register();

    /// The published component; null before creation or once destroyed.
    static ResManager* instance();
    static void SetInstance(ResManager* value);
    /// True when loads go through the bundles.
    static bool BundleMode();

    // Generic loads ---------------------------------------------------------
    /// Synchronous load; `path` gets the recorded path (empty when nothing loaded).
    template <class T>
    static T* LoadAssetSyn(const std::string& assetPath, std::string& path) {
        return dynamic_cast<T*>(LoadSyn(assetPath, std::type_index(typeid(T)), path));
    }
    /// Asynchronous load; `callback` is called exactly once (null asset on failure).
    template <class T>
    static void LoadAssetAsyn(const std::string& assetPath, AssetCallback<T> callback) {
        LoadAsyn(assetPath, std::type_index(typeid(T)), [callback](engine::Object* asset, const std::string& path) {
            if (callback) callback(dynamic_cast<T*>(asset), path);
        });
    }
    template <class T>
    static T* LoadAssetFromAssetBundleSyn(const std::string& assetBundleName, std::string& path) {
        return dynamic_cast<T*>(LoadFromBundleSyn(assetBundleName, std::type_index(typeid(T)), path));
    }

    // Spawning ------------------------------------------------------------
    /// A copy of the template under `parent`, recorded by instance id; null on failure.
    static engine::GameObject* SpawnPrefabAlone(const std::string& prefabPath, engine::Transform* parent);
    /// SpawnPrefabAlone plus a LuaBehaviour naming the bundle asset and path.
    static engine::GameObject* SpawnPrefab(const std::string& prefabPath, engine::Transform* parent,
                                           bool unloadABAfterSpawn = false, bool unloadABAfterAllSpawnDestroy = false);
    /// The asynchronous SpawnPrefab; `callback` gets the copy (null on failure) once.
    static void SpawnPrefabAsyn(const std::string& prefabPath, engine::Transform* parent, ObjectCallback callback,
                                bool unloadABAfterSpawn = false, bool unloadABAfterAllSpawnDestroy = false);
    /// Development-mode spawn with a LuaBehaviour; `callback` at once.
    static engine::GameObject* LoadLocalResource(const std::string& prefabPath, engine::Transform* parent,
                                                 const ObjectCallback& callback = {});
    /// Asynchronous load and copy (no parent), recorded; callback with the copy and path.
    static void LoadGameObjectAsyn(const std::string& assetPath, ObjectPathCallback callback);
    /// Raw untyped bundle load with a completion (no copy).
    void LoadPrefab(const std::string& name, PrefabCallback completed, bool bAsync = true);

    static engine::GameObject* Clone(const engine::GameObject* prefab);
    static engine::GameObject* Clone(const engine::GameObject* prefab, engine::Transform* parent);
    static engine::GameObject* Clone(const engine::GameObject* prefab, engine::Transform* parent,
                                     const glm::vec3& localPosition, const glm::quat& localRotation);
    static engine::GameObject* Clone(const engine::GameObject* prefab, engine::Transform* parent,
                                     const glm::vec3& localPosition, const glm::quat& localRotation,
                                     const glm::vec3& localScale);
    static engine::GameObject* Clone(const engine::GameObject* prefab, const glm::vec3& position,
                                     const glm::quat& rotation);

    // Atlases, sprites, other assets -------------------------------------
    static std::string GetSpriteAtlaPath(const std::string& spriteAtlaName);
    /// The sprite of a cached (or now loaded) atlas; null, logged with bLog, when missing.
    static engine::Sprite* LoadSprite(const std::string& spriteAtlaName, const std::string& spriteName,
                                      bool bLog = true);
    /// Cached atlas at once, else loaded asynchronously; `callback` once (null when it failed).
    static void LoadSpriteAtla(const std::string& tag, AtlasCallback callback);
    /// LoadSpriteAtla for each tag; `callback` once every tag answered (also
    /// for an empty list and when some failed).
    static void LoadMultiAtlas(const std::vector<std::string>& tags, std::function<void()> callback);
    static void ClearAtla(const std::string& spriteAtlaName);
    static void ClearAllAtlas();
    /// The text of a text asset, empty when missing; the bundle asset is released at once.
    static std::string LoadTextAssetSyn(const std::string& path);
    static engine::AudioClip* LoadSoundSyn(const std::string& path, std::string& resPath);
    /// A texture: with `bFullPath` straight from the bundles (both modes),
    /// else as LoadAssetSyn. Records `texName` -> its path unless recorded.
    static engine::Texture2D* LoadTexture(const std::string& texName, bool bFullPath = false);
    /// A material, loaded at once; nothing recorded. Owned by the loader.
    static engine::Material* LoadMaterialSyn(const std::string& path);
    /// The cached shader at once, else loaded asynchronously and cached;
    /// `callback` once (null when it failed).
    static void LoadShader(const std::string& path, ShaderCallback callback = {});
    /// The cached shader of `path`, or null.
    static engine::Shader* GetShader(const std::string& path);
    /// Nothing for a scene object.
    void ShaderRecover(engine::GameObject* obj);
    /// Re-binds the material to the live shader of its current shader's name.
    void ShaderRecover(engine::Material* m);
    /// The first file beside `assetPath` named like its last segment with any
    /// extension, ".meta" files excepted; empty when none.
    static std::string AddSuffix(const std::string& assetPath);

    // Images by URL (cached under the data folder) -------------------------
    /// The persistent data folder followed by "/".
    std::string AvatarSavePath() const;
    /// A texture from the cache or a download; needs the instance. The
    /// receiver owns it (ResManager::OnDestroy(tex) frees it).
    static void LoadTextureByUrl(const std::string& url, const std::string& tag, TextureCallback callback);
    /// The same as a sprite over the whole texture, pivot (0, 0).
    static void LoadSpriteByUrl(const std::string& url, const std::string& tag, SpriteCallback callback);

    // Release --------------------------------------------------------------
    /// Releases a bundle asset by path or by recorded short name.
    static void UnloadResAsset(const std::string& path);
    /// Gives back one use of a bundle asset (a spawn went).
    void OnSpawnDestroy(const std::string& bundleName, bool unloadABAfterAllSpawnDestroy = false);
    /// Releases the recorded asset of a spawned object; with `destroy`, destroys it too.
    static void OnDestroy(engine::GameObject* go, bool destroy = true);
    /// Frees a texture: a bundle texture gives its load back, a cached
    /// resource is unloaded, a loose one (from a URL) is destroyed.
    static void OnDestroy(engine::Texture2D* tex);
    /// Kills the object's tweens (not completing them) and destroys it.
    static void OnLuaDestroy(engine::GameObject* go);
    static void UnloadAllAssets();
    static void UnloadAllAssets(const std::string& path);
    /// A memory sweep 2 s from now; an earlier pending one is cancelled.
    static void ClearMemory();
    static void AssetLog();
    /// Memory sweeps run so far (each unloads the unused resources and
    /// collects the Lua garbage).
    static int sweeps();

    // Scenes ---------------------------------------------------------------
    /// Loads a scene by name additively; `callback` once it is loaded.
    static void LoadScene(const std::string& sceneName, SceneCallback callback = {});
    engine::Routine LoadSceneAsyn(std::string path, SceneCallback callback);
    static void UnloadScene(const std::string& sceneName);
    /// "Scenes/" + name + ".json".
    static std::string ScenePath(const std::string& sceneName);

    /// The development path of a resource path; empty (logged) without "/Resources".
    static std::string DevelopmentPath(const std::string& path);

    // Class-level tables, readable for tests and tools.
    static const std::map<std::string, engine::Ref<engine::SpriteAtlas>>& atlaDic();
    static const std::map<int, std::string>& instanceObjectPathDic();
    static const std::map<std::string, std::string>& fullPaths();
    static const std::map<std::string, SceneAssetRequestPtr>& scenesDic();
    static const std::map<std::string, engine::Ref<engine::Shader>>& shaders();
    /// Tests: empty every table.
    static void ResetTables();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static engine::Object* LoadSyn(const std::string& assetPath, std::type_index type, std::string& path);
    static engine::Object* LoadFromBundleSyn(const std::string& name, std::type_index type, std::string& path);
    static void LoadAsyn(const std::string& assetPath, std::type_index type,
                         std::function<void(engine::Object*, const std::string&)> callback);
    static engine::GameObject* Spawn(const std::string& prefabPath, engine::Transform* parent, bool withBehaviour);
    static engine::GameObject* Copy(engine::GameObject* templ, engine::Transform* parent, const std::string& recorded,
                                    const std::string& prefabPath, bool withBehaviour);
    engine::Routine LoadFromBundleAsyn(std::string name, std::type_index type,
                                       std::function<void(engine::Object*, const std::string&)> callback);
    engine::Routine Sweep();

    engine::Coroutine sweep_;
    inline static int sweeps_ = 0;
};

}  // namespace game::LuaFramework
