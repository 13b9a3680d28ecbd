/*
 * Keeps the world's scenes and the choice of the active one, and answers each Scene query by
 * looking its handle up again. Zero means "none" in both activeScene_ and dontDestroyScene_. The
 * scene made by DontDestroyScene sits in the same list but is passed over whenever an active scene
 * is chosen.
 */
#include "engine/Scene.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/World.h"

// The world's scene list and the Scene handle that reads it. A handle is a
// number that is never reused, so a handle to an unloaded scene reads empty.
namespace engine {
namespace {

// Returned by reference for unknown handles, so it has to outlive the call.
const std::string kEmptyName;

}  // namespace

Scene World::CreateScene(const std::string& name, const std::string& path, int buildIndex) {
    SceneData data;
    data.handle = nextSceneHandle_++;
    data.name = name;
    data.path = path;
    data.buildIndex = buildIndex;
    data.loaded = true;
    scenes_.push_back(data);
    if (activeScene_ == 0) activeScene_ = data.handle;
    return Scene{data.handle};
}

// The result points into scenes_ and must not be used after that scene is removed.
SceneData* World::FindScene(int handle) {
    for (SceneData& s : scenes_)
        if (s.handle == handle) return &s;
    return nullptr;
}

bool World::SetActiveScene(Scene scene) {
    SceneData* data = FindScene(scene.handle);
    if (!data || scene.handle == dontDestroyScene_) return false;
    activeScene_ = scene.handle;
    return true;
}

Scene World::DontDestroyScene() {
    if (dontDestroyScene_ == 0) {
        // CreateScene activates the new scene when none is active. Putting the old value back, 0
        // included, lets the next ordinary scene become the active one.
        const int previousActive = activeScene_;
        dontDestroyScene_ = CreateScene("DontDestroyOnLoad").handle;
        activeScene_ = previousActive == 0 ? 0 : previousActive;
    }
    return Scene{dontDestroyScene_};
}

void World::UnloadScene(int handle) {
    const TearDown tearDown(*this);
    SceneData* data = FindScene(handle);
    if (!data) return;
    // Iterates over a copy, since destroying a root can alter the scene's own list. Refs let the
    // loop skip a root that went away along with an earlier one.
    std::vector<Ref<GameObject>> roots(data->roots.begin(), data->roots.end());
    for (const auto& root : roots)
        if (root) DestroyNow(root.Get());
    std::erase_if(scenes_, [handle](const SceneData& s) { return s.handle == handle; });
    if (activeScene_ == handle) {
        activeScene_ = 0;
        // The first remaining scene in creation order takes over; with none left, activeScene_
        // stays 0.
        for (const SceneData& s : scenes_)
            if (s.handle != dontDestroyScene_) {
                activeScene_ = s.handle;
                break;
            }
    }
    // Makes the next DontDestroyScene call create a fresh scene.
    if (dontDestroyScene_ == handle) dontDestroyScene_ = 0;
}

bool Scene::IsValid() const {
    return World::Get().FindScene(handle) != nullptr;
}
bool Scene::isLoaded() const {
    const SceneData* d = World::Get().FindScene(handle);
    return d && d->loaded;
}
const std::string& Scene::name() const {
    const SceneData* d = World::Get().FindScene(handle);
    return d ? d->name : kEmptyName;
}
const std::string& Scene::path() const {
    const SceneData* d = World::Get().FindScene(handle);
    return d ? d->path : kEmptyName;
}
int Scene::buildIndex() const {
    const SceneData* d = World::Get().FindScene(handle);
    return d ? d->buildIndex : -1;
}
std::vector<GameObject*> Scene::GetRootGameObjects() const {
    const SceneData* d = World::Get().FindScene(handle);
    return d ? d->roots : std::vector<GameObject*>{};
}
int Scene::rootCount() const {
    const SceneData* d = World::Get().FindScene(handle);
    return d ? static_cast<int>(d->roots.size()) : 0;
}

}  // namespace engine
