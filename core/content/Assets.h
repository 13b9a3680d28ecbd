#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/MonoBehaviour.h"
#include "engine/Object.h"
#include "engine/Scene.h"

namespace game {

/// One load of the bundle system: an asset (or a scene, or the manifest) by
/// its resolved path `name`. Loads of the same path share one request, which
/// counts its users; the last Release unloads it. Main thread only.
class AssetRequest {
public:
    using Completed = std::function<void(AssetRequest&)>;

    AssetRequest(std::string requestName, std::type_index assetType) : name(std::move(requestName)), type(assetType) {}
    virtual ~AssetRequest();
    AssetRequest(const AssetRequest&) = delete;
    AssetRequest& operator=(const AssetRequest&) = delete;

    /// The resolved asset path (the given path when it resolved to nothing).
    std::string name;
    std::type_index type;
    /// Why the load failed; empty on success.
    std::string error;
    /// Asked for by UnloadAsset: the release destroys the loaded objects too.
    bool unloadAllLoadedObjects = false;

    bool isDone() const { return done_; }
    float progress() const { return done_ ? 1.0f : 0.0f; }
    /// The loaded asset, or null (failed, not done yet, or unloaded).
    engine::Object* asset() const;
    /// The asset as T, or null when it is not one.
    template <class T>
    T* Get() const {
        return dynamic_cast<T*>(asset());
    }
    int refCount() const { return refCount_; }
    void Retain() { ++refCount_; }
    /// Gives one use back; the last one unloads the request.
    void Release();

protected:
    friend class Assets;
    virtual void Unload();

    bool done_ = false;
    int refCount_ = 1;
    std::unique_ptr<engine::Object> owned_;
    engine::Ref<engine::Object> ref_;
    bool released_ = false;
};

/// A scene loaded from a bundle; releasing it unloads the scene.
class SceneAssetRequest : public AssetRequest {
public:
    SceneAssetRequest(std::string requestName, bool isAdditive);
    bool additive = false;
    engine::Scene scene;

protected:
    void Unload() override;
};

using AssetRequestPtr = std::shared_ptr<AssetRequest>;
using SceneAssetRequestPtr = std::shared_ptr<SceneAssetRequest>;

/// The bundle system's loads: the manifest, assets by path (completed with
/// the search paths and, without an extension, by the asset kind), scenes,
/// unloads and atlas paths. Bundles are read from the update folder when the
/// local record lists them, else from the packaged folder; each is checked
/// against its listed size and digest before its first use. The component
/// on the object "Assets" completes asynchronous loads in the next frame.
/// Formats in docs/bundles.md. Main thread only.
class Assets : public engine::MonoBehaviour {
public:
    /// Builds an asset of some kind from an entry's bytes; null when it cannot.
    using Loader = std::function<std::unique_ptr<engine::Object>(const std::vector<std::uint8_t>& bytes,
                                                                 const std::string& name, const std::string& source)>;

    inline static bool runtimeMode = true;
    inline static bool useLog = true;
    /// Packaged content folder (with a trailing separator); set by Initialize when empty.
    inline static std::string basePath;
    /// Download folder (with a trailing separator); set by Initialize when empty.
    inline static std::string updatePath;

    /// Creates the "Assets" object when missing, sets the paths, forgets all
    /// loaded state and reads the manifest. The request is done at return;
    /// its error is set when no checked manifest could be read.
    static AssetRequestPtr Initialize();
    /// Appends a folder used to complete short asset paths ("Assets/Res").
    static void AddSearchPath(const std::string& path);
    static const std::vector<std::string>& searchPaths();

    /// Loads at once; `onCom` (if given) is called before the return.
    static AssetRequestPtr LoadAsset(const std::string& path, std::type_index type,
                                     const AssetRequest::Completed& onCom = {});
    /// Loads in the next frame; `onCom` (if given) is called exactly once.
    static AssetRequestPtr LoadAssetAsync(const std::string& path, std::type_index type,
                                          const AssetRequest::Completed& onCom = {});
    template <class T>
    static AssetRequestPtr LoadAsset(const std::string& path) {
        return LoadAsset(path, std::type_index(typeid(T)));
    }

    /// Loads a scene in the next frame; an empty path logs "invalid path" and
    /// gives null. A non-additive load replaces (and releases) the main scene.
    static SceneAssetRequestPtr LoadSceneAsync(const std::string& path, bool additive);
    static void UnloadScene(const SceneAssetRequestPtr& scene);

    /// Releases the loaded request of exactly that path; false when none.
    static bool UnloadAsset(const std::string& path, bool unloadAllLoadedObjects);
    /// UnloadAsset, else with each search path put in front of `path`.
    static bool UnloadResAsset(const std::string& path, bool unloadAllLoadedObjects);
    /// Unloads every loaded request and forgets them.
    static void UnloadAllAssets();
    /// Releases every loaded request whose name contains `path`.
    static void UnloadAllAssets(const std::string& path);

    /// The atlas path the manifest records for an atlas name, else the name.
    static std::string GetSpriteAtlaPath(const std::string& fileName);
    /// Walks the loaded requests (writes nothing).
    static void AssetLog();

    /// The resolved asset path of `path` for that kind, or empty.
    static std::string ResolvePath(const std::string& path, std::type_index type);
    /// The JSON text of a scene by scene name from the bundles, or none.
    static std::optional<std::string> SceneText(const std::string& sceneName);
    /// The loaded request of exactly that name, or null.
    static AssetRequestPtr FindLoaded(const std::string& name);
    static std::size_t LoadedCount();
    /// The loaded request whose asset is `asset`, or null.
    static AssetRequestPtr FindLoadedByAsset(const engine::Object* asset);

    /// Registers how entries ending in `extension` become assets of `type`.
    static void RegisterLoader(std::type_index type, const std::string& extension, Loader loader);

    /// Forgets every request, path and search path (tests, a fresh boot).
    static void Reset();

protected:
    void Update() override;

private:
    static void EnsureComponent();
    /// Loads a request that is not done yet (a no-op for one that is).
    static void Complete(AssetRequest& request);
};

}  // namespace game
