/*
 * Keeps pools of cloned game objects by name, so that members are reused rather than instantiated
 * for each use. Register turns the settings lists into a dictionary; PreloadObject then requests
 * templates, whose callbacks queue items in notLoadedPools for the IPreloadPrefab coroutine to
 * fill. GetPooledObject hands out an idle member or creates one, and PutBack makes it idle again
 * by deactivating it, so the active flag doubles as the in-use mark. calledPools notes which pools
 * were asked for, and ClearUselessPool spares those.
 */
#include "core/pools/ObjectPooler.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "core/events/MessageCenter.h"
#include "core/events/MsgKey.h"
#include "core/log/LogCtrl.h"
#include "core/resources/ResManager.h"
#include "engine/Transform.h"
#include "engine/Tween.h"

// Pool definitions live in the settings record the pooler owns; the
// dictionary, the registration order, the bound lists and notLoadedPools
// point into it. The record is never changed after registration, so those
// pointers stay valid for the pooler's life.

namespace game {
namespace {

const char* const kEffectsFolder = "Modules/Match/Prefabs/Effects/";
const char* const kDropItemsFolder = "Modules/Match/Prefabs/DropItems/";
const char* const kObstaclesFolder = "Modules/Match/Prefabs/ObsItems/";

// Template loads and releases, all through the resource manager.
engine::GameObject* SpawnPrefabAlone(const std::string& path) {
    return LuaFramework::ResManager::SpawnPrefabAlone(path, nullptr);
}
void LoadGameObjectAsyn(const std::string& path, std::function<void(engine::GameObject*)> callback) {
    LuaFramework::ResManager::LoadGameObjectAsyn(
        path, [callback = std::move(callback)](engine::GameObject* copy, const std::string&) { callback(copy); });
}
void ReleaseTemplateCopy(engine::GameObject* go) {
    if (go) LuaFramework::ResManager::OnDestroy(go, true);
}

// Members of other pools parked under this one (an effect left on a piece)
// go home first, so that they do not die with it.
void DestroyMember(ObjectPooler& pooler, const engine::Ref<PoolBehaviour>& member) {
    PoolBehaviour* marker = member.Get();
    if (!marker) return;
    engine::GameObject* go = marker->gameObject();
    for (PoolBehaviour* inner : go->GetComponentsInChildren<PoolBehaviour>(true))
        if (inner->gameObject() != go) pooler.PutBackHome(inner->gameObject());
    engine::Destroy(go);
}

// An object already being destroyed counts as dead although its marker can still be reached, so it
// is neither handed out nor put back.
bool IsDead(const engine::Ref<PoolBehaviour>& member) {
    const PoolBehaviour* marker = member.Get();
    return !marker || !marker->gameObject() || marker->gameObject()->IsDestroying();
}

// A member whose board item is still in use must not be handed out.
bool ItemAllowsReuse(const engine::GameObject& go) {
    const auto* item = go.GetComponent<PoolBehaviour::IPooledItem>();
    return !item || item->CanBePooled();
}

// The loaded copy serves only as the source for Instantiate, so it is kept inactive.
void AsTemplate(engine::GameObject* copy) {
    if (copy) copy->SetActive(false);
}

}  // namespace

void ObjectPooler::SetProgress(int value) {
    if (value > progress_) MessageCenter::Dispatch(MsgKey::LoadedMatchRes);
    progress_ = value;
    // Progress counts finished pools, not members: with 12 registered pools, the 12th step ends
    // the preload.
    if (!registered_.empty() && progress_ >= static_cast<int>(registered_.size())) {
        resLoadOver = true;
        // IPreloadPrefab gets here through its own SetProgress call; its test after that call lets
        // it end by itself.
        if (preload_) StopCoroutine(std::exchange(preload_, {}));
    }
}

int ObjectPooler::PreloadPoolObject() {
    // Registration runs once; later calls only preload again, which leaves the pointers into the
    // settings untouched.
    if (!objectPoolDic) Register();
    PreloadObject();
    return static_cast<int>(registered_.size());
}

void ObjectPooler::Register() {
    resLoadOver = false;
    PoolSettings = PoolerScriptable::Load();
    // Emplaced before the settings are checked: if they are missing, the dictionary is empty but
    // present, and later calls do not try to register again.
    objectPoolDic.emplace();
    if (!PoolSettings) return;
    // Effects first, so that drop items and obstacles can bind any effect pool.
    RegisterList(PoolSettings->commonEffects, kEffectsFolder, true, false);
    RegisterList(PoolSettings->dropItemEffects, kEffectsFolder, true, false);
    RegisterList(PoolSettings->obstacleEffects, kEffectsFolder, true, false);
    RegisterList(PoolSettings->dropItems, kDropItemsFolder, false, true);
    RegisterList(PoolSettings->obstacles, kObstaclesFolder, false, true);
    RegisterList(PoolSettings->others, {}, false, false);
}

void ObjectPooler::RegisterList(std::vector<ObjectPoolItem>& list, const std::string& folder, bool byEffectType,
                                bool bindEffects) {
    for (ObjectPoolItem& item : list) {
        // Names are shared by all lists, and the first definition wins, so the order of the lists
        // in Register decides which one stays.
        if (objectPoolDic->contains(item.poolName)) {
            LogCtrl::LogError("pool " + item.poolName +
                              " is defined twice in the pool settings, the later one skipped");
            continue;
        }
        // An effect pool "Boom" of type DropItem gets
        // "Modules/Match/Prefabs/Effects/DropItem/Boom". Without a folder the authored path stays.
        if (!folder.empty())
            item.objectPath = folder + (byEffectType ? GetPathByType(item.effectType) : std::string()) + item.poolName;
        (*objectPoolDic)[item.poolName] = &item;
        registered_.push_back(&item);
        if (bindEffects) InitBindEffectItem(item);
    }
}

void ObjectPooler::InitBindEffectItem(ObjectPoolItem& item) {
    item.bindEffectItems.clear();
    for (const std::string& name : item.bindEffects) {
        // The item is already in the dictionary, so a pool that names itself is found here and
        // refused by LeadsTo at its first step.
        if (ObjectPoolItem* bound = GetPoolItemByTag(name)) {
            // Each member brings one member of every bound pool: a loop would never end.
            if (LeadsTo(*bound, item)) {
                LogCtrl::LogError("pool " + item.poolName + " binds effect pool " + name + ", which leads back to " +
                                  item.poolName + "; that binding is refused");
                continue;
            }
            item.bindEffectItems.push_back(bound);
        } else {
            LogCtrl::LogError("pool " + item.poolName + " binds effect pool " + name + ", which is not registered");
        }
    }
}

void ObjectPooler::PreloadObject() {
    // One preload at a time: a second would share notLoadedPools with the first.
    if (preload_) StopCoroutine(std::exchange(preload_, {}));
    notLoadedPools.clear();
    // Started while notLoadedPools is empty, so the coroutine begins by waiting. preload_ has to
    // be set before the loop below, where SetProgress can already complete the count and stop it.
    preload_ = StartCoroutine(IPreloadPrefab());
    ClearNullElements();
    progress_ = 0;
    calledPools.clear();
    const engine::Ref<ObjectPooler> self(this);
    // Each pool has to lead to one progress step: at once when there is nothing to load, otherwise
    // through notLoadedPools, where the coroutine counts it. A pool left out would keep the
    // preload from completing.
    for (ObjectPoolItem* item : registered_) {
        // The template is there from an earlier load, so the pool only needs topping up.
        if (item->objectToPool) {
            notLoadedPools.push_back(item);
        } else if (item->objectPath.empty()) {
            SetProgress(progress_ + 1);
        } else if (item->amountToPool <= 0 && !IsCalled(item->poolName)) {
            SetProgress(progress_ + 1);
        } else {
            for (const std::string& name : item->bindEffects) AddCalled(name);
            LoadGameObjectAsyn(item->objectPath, [self, item](engine::GameObject* copy) {
                // The load may finish after the pooler is gone. item points into the pooler's
                // settings, so it may be touched only past this check; the copy is released here
                // because nothing else took it over.
                ObjectPooler* pooler = self.Get();
                if (!pooler) {
                    ReleaseTemplateCopy(copy);
                    return;
                }
                if (copy && item->objectToPool) {
                    ReleaseTemplateCopy(copy);  // an on-demand load was quicker
                    copy = nullptr;
                }
                if (copy) {
                    AsTemplate(copy);
                    item->objectToPool = copy;
                }
                // Queued even after a failed load, so that the coroutine logs the missing template
                // and still counts the pool.
                pooler->notLoadedPools.push_back(item);
            });
        }
    }
}

engine::Routine ObjectPooler::IPreloadPrefab() {
    for (;;) {
        while (notLoadedPools.empty()) co_await engine::WaitForEndOfFrame{};
        ObjectPoolItem* item = notLoadedPools.front();
        // Taken off before the waits below, since load callbacks may append to the queue while
        // this pool is being filled.
        notLoadedPools.erase(notLoadedPools.begin());
        if (!item->objectToPool) {
            LogCtrl::LogError("item.objectToPool == null");
        } else {
            int created = 0;
            // Members already present count: with 8 there and amountToPool 10, two are created.
            while (static_cast<int>(pooledObjects[item->poolName].size()) < item->amountToPool) {
                // A failed clone leaves the size unchanged, so going on could loop without end.
                if (!CreatePooledObject(*item)) break;
                // Spreads the work over frames: 12 new members bring a wait after the 5th and the
                // 10th. Members of bound pools that come along are not counted.
                if (++created % 5 == 0) co_await engine::WaitForEndOfFrame{};
            }
        }
        SetProgress(progress_ + 1);
        // resLoadOver may still be true from an earlier preload, as PreloadObject does not reset
        // it, so the count is tested too.
        if (resLoadOver && progress_ >= static_cast<int>(registered_.size())) co_return;
    }
}

// Clones the template under the pool's parent, marks the clone with its pool name and stores it
// inactive. It then calls itself once for each bound pool; this ends because InitBindEffectItem
// refuses bindings that lead back. Only this pool's own member is returned.
engine::GameObject* ObjectPooler::CreatePooledObject(ObjectPoolItem& item) {
    const engine::GameObject* templ = item.objectToPool.Get();
    if (!templ) return nullptr;
    engine::GameObject* parent = GetParentPoolObject(item.poolName);
    engine::GameObject* member = engine::Instantiate(templ, parent->transform(), true);
    if (!member) return nullptr;
    member->AddComponent<PoolBehaviour>(item.poolName);
    member->SetActive(false);
    pooledObjects[item.poolName].emplace_back(member->GetComponent<PoolBehaviour>());
    for (ObjectPoolItem* bound : item.bindEffectItems) {
        // A bound effect pool may not have its template yet, so it is loaded on the spot. If that
        // fails, the effect is left out and the member is still kept.
        if (!bound->objectToPool) {
            engine::GameObject* copy = LoadPoolPrefab(bound->objectPath);
            if (copy) bound->objectToPool = copy;
        }
        if (bound->objectToPool) CreatePooledObject(*bound);
    }
    return member;
}

engine::GameObject* ObjectPooler::GetParentPoolObject(const std::string& poolName) {
    if (engine::Transform* child = transform()->Find(poolName)) {
        // Only a direct child of the pooler serves as the pool's parent; an object of that name
        // deeper down is passed over.
        if (child->parent() == transform()) return child->gameObject();
    }
    engine::GameObject* parent = engine::GameObject::Create(poolName);
    parent->layer = ItemLayer;
    if (poolName != rootPoolName) parent->transform()->SetParent(transform(), false);
    parent->transform()->SetPosition({0.0f, 0.0f, -0.2f});
    return parent;
}

engine::GameObject* ObjectPooler::LoadPoolPrefab(const std::string& path) {
    engine::GameObject* copy = SpawnPrefabAlone(path);
    if (!copy) {
        LogCtrl::LogError("load " + path + " fail!");
        return nullptr;
    }
    AsTemplate(copy);
    return copy;
}

// Prefers an existing member and grows the pool only when none is free. Null comes back for an
// unknown tag, a template that cannot be loaded, or a pool that has no free member and may not
// expand.
engine::GameObject* ObjectPooler::GetPooledObject(const std::string& tag, bool active, bool canBeActive) {
    if (!objectPoolDic) PreloadPoolObject();
    engine::GameObject* result = nullptr;
    if (auto found = pooledObjects.find(tag); found != pooledObjects.end()) {
        for (const engine::Ref<PoolBehaviour>& member : found->second) {
            if (IsDead(member)) continue;
            engine::GameObject* go = member->gameObject();
            // canBeActive also accepts a member that is in use, so the same object can be handed
            // out again; ItemAllowsReuse can still refuse it.
            if ((!go->activeSelf() || canBeActive) && ItemAllowsReuse(*go)) {
                result = go;
                break;
            }
        }
    }
    ObjectPoolItem* item = GetPoolItemByTag(tag);
    if (!result && item) {
        if (!item->objectToPool) {
            if (engine::GameObject* copy = LoadPoolPrefab(item->objectPath)) item->objectToPool = copy;
        }
        if (!item->objectToPool || !item->shouldExpand) return nullptr;
        result = CreatePooledObject(*item);
        // One member was just made for the caller, so the loop starts at 1: with stepAddCount 3,
        // two more stay inactive for later calls. A count of 0 still gives the caller one.
        for (int i = 1; i < item->stepAddCount; ++i) CreatePooledObject(*item);
    }
    if (!result) return nullptr;
    result->SetActive(active);
    // The first use also marks the bound effects, so that ClearUselessPool keeps them along with
    // this pool.
    if (!IsCalled(tag)) {
        AddCalled(tag);
        if (item) MarkCalled(*item);
    }
    return result;
}

// Only deactivates the object and leaves it under its current parent; PutBackHome also moves it
// under its pool's parent.
void ObjectPooler::PutBack(engine::GameObject* obj) {
    if (obj) obj->SetActive(false);
}

bool ObjectPooler::PutBackHome(engine::GameObject* obj) {
    const PoolBehaviour* marker = obj ? obj->GetComponent<PoolBehaviour>() : nullptr;
    // Objects without a marker do not belong to a pool and are left as they are.
    if (!marker) return false;
    obj->SetActive(false);
    obj->transform()->SetParent(GetParentPoolObject(marker->name)->transform(), false);
    return true;
}

void ObjectPooler::PutBackAllObjects() {
    calledPools.clear();
    // Dead members are only noted here and removed after the loops, since erasing inside would
    // invalidate the iteration.
    bool metDead = false;
    for (auto& [poolName, members] : pooledObjects) {
        for (const engine::Ref<PoolBehaviour>& member : members) {
            if (IsDead(member)) {
                LogCtrl::LogError("some pool obj is null");
                metDead = true;
                continue;
            }
            PoolBehaviour* marker = member.Get();
            engine::GameObject* go = marker->gameObject();
            // Killed for inactive members too, on the object and on its transform, as a tween may
            // target either; one left running would go on changing a member that is back in the
            // pool.
            engine::Tween::Kill(go, false);
            engine::Tween::Kill(go->transform(), false);
            if (go->activeSelf()) {
                marker->StopAllCoroutines();
                go->SetActive(false);
            }
        }
    }
    if (metDead) ClearNullElements();
}

void ObjectPooler::RemoveOverloadItems() {
    LogCtrl::Log("===========RemoveOverloadItems=========={0}========", static_cast<int>(pooledObjects.size()));
    for (auto& [poolName, members] : pooledObjects) {
        const ObjectPoolItem* item = GetPoolItemByTag(poolName);
        if (!item) continue;
        // A negative maxKeepCount would become a huge unsigned number and keep everything; clamped
        // to 0 it empties the pool.
        const auto keep = static_cast<std::size_t>(std::max(item->maxKeepCount, 0));
        while (members.size() > keep) {
            // Trims from the back, so the members added first stay: 14 with maxKeepCount 10 lose
            // the last four.
            DestroyMember(*this, members.back());
            members.pop_back();
        }
    }
    LogCtrl::Log("===========RemoveOverloadItems22=========={0}========", static_cast<int>(pooledObjects.size()));
}

void ObjectPooler::ClearUselessPool() {
    if (!PoolSettings) return;
    // Drop items and obstacles go before the effects: ClearPool marks the effects bound to
    // preloaded pools as called, and the effect lists have to see those marks. The pools in
    // `others` are not touched.
    ClearPool(PoolSettings->dropItems);
    ClearPool(PoolSettings->obstacles);
    ClearPool(PoolSettings->commonEffects);
    ClearPool(PoolSettings->dropItemEffects);
    ClearPool(PoolSettings->obstacleEffects);
}

void ObjectPooler::ClearPool(std::vector<ObjectPoolItem>& list) {
    for (ObjectPoolItem& item : list) {
        // Pools with a preload amount are kept whether they were used or not, and so are the
        // effects they bind.
        if (item.amountToPool > 0) {
            for (const std::string& name : item.bindEffects) AddCalled(name);
            continue;
        }
        if (IsCalled(item.poolName)) continue;
        auto found = pooledObjects.find(item.poolName);
        if (found == pooledObjects.end()) continue;
        for (auto it = found->second.rbegin(); it != found->second.rend(); ++it) DestroyMember(*this, *it);
        ReleaseTemplate(item);
        pooledObjects.erase(found);
    }
}

// Drops members and templates but keeps the definitions, so a later preload or GetPooledObject can
// rebuild the pools without registering again.
void ObjectPooler::UnloadPoolObject() {
    for (auto& [poolName, members] : pooledObjects)
        for (const engine::Ref<PoolBehaviour>& member : members) DestroyMember(*this, member);
    pooledObjects.clear();
    for (ObjectPoolItem* item : registered_) ReleaseTemplate(*item);
}

void ObjectPooler::ReleaseTemplate(ObjectPoolItem& item) {
    ReleaseTemplateCopy(item.objectToPool.Get());
    // Emptied so that later checks of objectToPool see no template and load it again.
    item.objectToPool.Reset();
}

ObjectPoolItem* ObjectPooler::GetPoolItemByTag(const std::string& tag) const {
    if (!objectPoolDic) return nullptr;
    const auto found = objectPoolDic->find(tag);
    return found == objectPoolDic->end() ? nullptr : found->second;
}

std::string ObjectPooler::GetPathByType(EffectType type) {
    switch (type) {
        case EffectType::BaseElem:
            return "BaseElem/";
        case EffectType::DropItem:
            return "DropItem/";
        case EffectType::Obstacle:
            return "Obstacle/";
        // None adds no subfolder, so the template sits directly in the effects folder.
        case EffectType::None:
            break;
    }
    return {};
}

// Goes by the markers found in the scene rather than by pooledObjects, so it does not depend on
// the pool lists still holding the object.
void ObjectPooler::HideObjects(const std::string& tag) {
    for (PoolBehaviour* marker : engine::FindObjectsOfType<PoolBehaviour>())
        if (marker->name == tag) marker->gameObject()->SetActive(false);
}

void ObjectPooler::DestroyObjects(const std::string& tag) {
    auto found = pooledObjects.find(tag);
    if (found == pooledObjects.end()) return;
    for (const engine::Ref<PoolBehaviour>& member : found->second)
        if (PoolBehaviour* marker = member.Get()) engine::DestroyImmediate(marker);
    pooledObjects.erase(found);
}

void ObjectPooler::ClearNullElements() {
    // Pools left without members keep their empty entry in the map.
    for (auto& [poolName, members] : pooledObjects) std::erase_if(members, IsDead);
}

void ObjectPooler::MarkCalled(const ObjectPoolItem& item) {
    for (const std::string& name : item.bindEffects) AddCalled(name);
}

// Walks bindEffectItems with an explicit stack and compares addresses, as a definition is one
// record in the settings. If A binds B and B binds C, LeadsTo(A, C) is true, so C may not bind A.
bool ObjectPooler::LeadsTo(const ObjectPoolItem& from, const ObjectPoolItem& target) {
    std::vector<const ObjectPoolItem*> pending{&from};
    std::vector<const ObjectPoolItem*> seen;
    while (!pending.empty()) {
        const ObjectPoolItem* at = pending.back();
        pending.pop_back();
        if (at == &target) return true;
        // A pool bound by several others is expanded once only.
        if (std::find(seen.begin(), seen.end(), at) != seen.end()) continue;
        seen.push_back(at);
        pending.insert(pending.end(), at->bindEffectItems.begin(), at->bindEffectItems.end());
    }
    return false;
}

void ObjectPooler::AddCalled(const std::string& name) {
    // Keeps the names unique, so repeated use does not lengthen the list that IsCalled searches.
    if (!IsCalled(name)) calledPools.push_back(name);
}

bool ObjectPooler::IsCalled(const std::string& name) const {
    return std::find(calledPools.begin(), calledPools.end(), name) != calledPools.end();
}

}  // namespace game
