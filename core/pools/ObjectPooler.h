#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/pools/ObjectPoolItem.h"
#include "core/pools/PoolBehaviour.h"
#include "core/pools/PoolSettings.h"
#include "core/util/SingletonMono.h"
#include "engine/Coroutine.h"
#include "engine/GameObject.h"

namespace game {

/// The named pools of cell backgrounds, pieces, obstacles and effects. Pools
/// are defined by the settings asset "Scriptable/PoolSettings"; templates load
/// through the resource manager. A member is free while inactive: handing out
/// and giving back only switch its active state, and members stay in their
/// pool's list either way. Members are reached by handle, so one destroyed
/// from outside (with an object a caller parented it to) reads empty, is
/// skipped and later swept out. Single scene instance; main thread only.
class ObjectPooler : public SingletonMono<ObjectPooler> {
public:
    static constexpr const char* DefaultRootObjectPoolName = "Pooled Objects";
    /// Engine layer of the pool parent objects (the board's "Item" layer).
    static constexpr int ItemLayer = 8;

    ObjectPooler() = default;
    // Members point into the pooler's own settings; a copy would share them.
    ObjectPooler(const ObjectPooler&) = delete;

    std::string rootPoolName = DefaultRootObjectPoolName;
    /// The members of each pool, in creation order; dead entries until swept.
    std::map<std::string, std::vector<engine::Ref<PoolBehaviour>>> pooledObjects;
    /// Registered pools by name; no table until the settings were first read.
    std::optional<std::map<std::string, ObjectPoolItem*>> objectPoolDic;
    /// The loaded settings; owns every ObjectPoolItem the pooler points to.
    std::unique_ptr<PoolerScriptable> PoolSettings;
    /// Pools used since the last reset, with their bound pools.
    std::vector<std::string> calledPools;
    /// True once a preload has counted every pool.
    bool resLoadOver = false;
    /// Pools whose template is ready and whose members the preload still has to create.
    std::vector<ObjectPoolItem*> notLoadedPools;

    int Progress() const { return progress_; }
    /// A rise dispatches "LoadedMatchRes"; reaching the pool count sets
    /// `resLoadOver` and stops the preload routine.
    void SetProgress(int value);

    /// Registers the pools on the first call, then starts a preload spread over
    /// frames. Returns the number of registered pools.
    int PreloadPoolObject();
    /// A member of pool `tag`, growing the pool when allowed; null when none.
    /// The member stays owned by its pool (give it back with PutBack).
    engine::GameObject* GetPooledObject(const std::string& tag, bool active = true, bool canBeActive = false);
    /// Deactivates `obj` (nothing for null); its place in the scene is kept.
    void PutBack(engine::GameObject* obj);
    /// Gives back a member that a caller parented elsewhere: it goes back under
    /// its pool's object, inactive. False (nothing done) for an object of no pool.
    bool PutBackHome(engine::GameObject* obj);
    /// Gives back every member and forgets which pools were used.
    void PutBackAllObjects();
    /// Destroys the members beyond each pool's `maxKeepCount`, free or not.
    void RemoveOverloadItems();
    /// Drops the pools without preload amount that the current level did not use.
    void ClearUselessPool();
    /// Destroys every member and every template; registrations stay.
    void UnloadPoolObject();
    /// The registered pool named `tag`, or null. Owned by the pooler.
    ObjectPoolItem* GetPoolItemByTag(const std::string& tag) const;
    /// "BaseElem/", "DropItem/", "Obstacle/" for types 1 to 3, else empty.
    static std::string GetPathByType(EffectType type);
    /// Deactivates every active scene object whose marker names `tag`.
    void HideObjects(const std::string& tag);
    /// Removes the markers of the pool's members at once (the objects stay) and forgets them.
    void DestroyObjects(const std::string& tag);

    /// Registered pools in registration order (not owned).
    const std::vector<ObjectPoolItem*>& RegisteredPools() const { return registered_; }

private:
    void Register();
    void RegisterList(std::vector<ObjectPoolItem>& list, const std::string& folder, bool byEffectType,
                      bool bindEffects);
    void InitBindEffectItem(ObjectPoolItem& item);
    /// Whether `target` is `from` or one of the pools `from` brings along.
    static bool LeadsTo(const ObjectPoolItem& from, const ObjectPoolItem& target);
    void PreloadObject();
    engine::Routine IPreloadPrefab();
    engine::GameObject* CreatePooledObject(ObjectPoolItem& item);
    engine::GameObject* GetParentPoolObject(const std::string& name);
    engine::GameObject* LoadPoolPrefab(const std::string& path);
    void ClearPool(std::vector<ObjectPoolItem>& list);
    void ClearNullElements();
    void ReleaseTemplate(ObjectPoolItem& item);
    void MarkCalled(const ObjectPoolItem& item);
    void AddCalled(const std::string& name);
    bool IsCalled(const std::string& name) const;

    std::vector<ObjectPoolItem*> registered_;
    int progress_ = 0;
    engine::Coroutine preload_;
};

}  // namespace game
