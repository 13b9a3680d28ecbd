/*
 * Turns a scene name into objects living in World. LoadScene asks the installed SceneSource for
 * the text first and reads a JSON file under the data path if it has none; both routes end in
 * LoadSceneFromText, which parses, clears old scenes in Single mode, builds the objects and hands
 * them to the new scene. World holds the scene list and the active scene, so the lookups here walk
 * that list afresh on every call. GetSceneByName can return the scene kept across loads, while
 * sceneCount and GetSceneAt skip it.
 */
#include "engine/SceneManager.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/HookSlot.h"
#include "engine/Log.h"
#include "engine/ObjectBuilder.h"
#include "engine/PathRule.h"
#include "engine/World.h"

namespace engine {
namespace {

using SourceSlot = HookSlot<SceneManager::SceneSource>;

std::filesystem::path SceneFile(const std::string& name) {
    return std::filesystem::path(Application::dataPath) / "Scenes" / (name + ".json");
}

}  // namespace

void SceneManager::SceneSource::Install(std::shared_ptr<SceneSource> source) {
    SourceSlot::Install(std::move(source));
}

SceneManager::SceneSource& SceneManager::SceneSource::Current() {
    return SourceSlot::Current();
}

bool SceneManager::SceneExists(const std::string& name) {
    if (SceneSource::Current().SceneText(name)) return true;
    std::error_code ec;
    // The name is checked before a path is built from it. Passing an error code makes a file
    // system failure read as false instead of throwing.
    return PathRule::IsSafeRelativePath(name) && std::filesystem::is_regular_file(SceneFile(name), ec);
}

Scene SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    if (!PathRule::IsSafeRelativePath(name)) {
        Debug::LogError("Scene '" + name + "' couldn't be loaded: not a scene name");
        return {};
    }
    if (auto text = SceneSource::Current().SceneText(name))
        return LoadSceneFromText(name, *text, "scene " + name, mode);
    const auto file = SceneFile(name);
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Debug::LogError("Scene '" + name + "' couldn't be loaded: " + file.string() + " is missing");
        return {};
    }
    std::ostringstream text;
    text << in.rdbuf();
    return LoadSceneFromText(name, text.str(), file.string(), mode);
}

Scene SceneManager::LoadSceneFromText(const std::string& name, const std::string& text, const std::string& source,
                                      LoadSceneMode mode) {
    // With exceptions turned off, bad text gives a discarded value. Parsing comes before any
    // unloading, so broken text leaves the current scenes as they were.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Debug::LogError(source + ": not a JSON scene (expected an object with \"objects\")");
        return {};
    }
    World& world = World::Get();
    if (mode == LoadSceneMode::Single) {
        const int keep = world.DontDestroyScene().handle;
        // Handles are collected first, so that World's list is not being walked while UnloadScene
        // changes it.
        std::vector<int> handles;
        for (const SceneData& s : world.Scenes())
            if (s.handle != keep) handles.push_back(s.handle);
        for (int h : handles) {
            // Listeners get the handle after the unload, so it serves to identify the scene and no
            // longer to reach its objects.
            Scene gone{h};
            world.UnloadScene(h);
            if (sceneUnloaded) sceneUnloaded(gone);
        }
    }
    Scene scene = world.CreateScene(name, source);
    if (mode == LoadSceneMode::Single) world.SetActiveScene(scene);
    std::vector<GameObject*> roots;
    // A missing list is just a warning: the scene stays, empty, and sceneLoaded is still raised.
    if (auto it = doc.find("objects"); it != doc.end())
        roots = ObjectBuilder::BuildTemplates(*it, source);
    else
        Debug::LogWarning(source + ": scene has no \"objects\"");
    // Refs guard the loop below: a root destroyed while an earlier one is being adopted reads null
    // and is skipped.
    std::vector<Ref<GameObject>> refs(roots.begin(), roots.end());
    for (const auto& root : refs)
        if (root) world.Adopt(root.Get(), nullptr, scene.handle);
    if (sceneLoaded) sceneLoaded(scene, mode);
    return scene;
}

bool SceneManager::UnloadScene(const std::string& name) {
    return UnloadScene(GetSceneByName(name));
}

bool SceneManager::UnloadScene(Scene scene) {
    // This also covers an unknown name, for which GetSceneByName gives an invalid scene; no event
    // is raised then.
    if (!scene.IsValid()) return false;
    World::Get().UnloadScene(scene.handle);
    if (sceneUnloaded) sceneUnloaded(scene);
    return true;
}

Scene SceneManager::GetActiveScene() {
    return World::Get().ActiveScene();
}
bool SceneManager::SetActiveScene(Scene scene) {
    return World::Get().SetActiveScene(scene);
}

Scene SceneManager::GetSceneByName(const std::string& name) {
    for (const SceneData& s : World::Get().Scenes())
        if (s.name == name) return Scene{s.handle};
    return {};
}

int SceneManager::sceneCount() {
    int n = 0;
    const int keep = World::Get().DontDestroyScene().handle;
    for (const SceneData& s : World::Get().Scenes())
        if (s.handle != keep) ++n;
    return n;
}

Scene SceneManager::GetSceneAt(int index) {
    const int keep = World::Get().DontDestroyScene().handle;
    for (const SceneData& s : World::Get().Scenes()) {
        if (s.handle == keep) continue;
        // The index counts down over the scenes that are not skipped. With the kept scene followed
        // by A and B, index 1 drops to 0 at A and matches at B. A negative or too large index runs
        // off the end and gives an invalid scene.
        if (index-- == 0) return Scene{s.handle};
    }
    return {};
}

}  // namespace engine
