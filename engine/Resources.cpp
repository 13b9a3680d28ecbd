/*
 * Turns a resource path and a type into a cached object, reading the file on the first request and
 * handing out the same object until it is unloaded. LoadAs drives this: it checks the path, looks
 * in the cache, then either builds a template from a .prefab file or goes through the registered
 * loaders. Loaders and cache sit in one process-wide ResourceState. The cache deletes plain assets
 * itself, while templates live in the world and must be destroyed there, so the unload functions
 * treat the two differently. Pointers to a plain asset dangle once it is unloaded.
 */
#include "engine/Resources.h"

#include <filesystem>
#include <map>
#include <set>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/AudioSource.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/ObjectBuilder.h"
#include "engine/PathRule.h"
#include "engine/RegularFile.h"
#include "engine/Renderer.h"
#include "engine/SpriteAtlas.h"
#include "engine/TextAsset.h"
#include "engine/World.h"

namespace engine {
namespace {

struct LoaderEntry {
    std::type_index type;
    std::string extension;
    Resources::Loader loader;
};

// LoadAs fills exactly one of the two members. Erasing an entry deletes an owned asset but leaves
// a template alive in the world, so a template needs DestroyNow first.
struct CacheEntry {
    std::unique_ptr<Object> owned;  // plain assets
    Ref<GameObject> templ;          // templates live in the world
    Object* Get() const { return owned ? owned.get() : static_cast<Object*>(templ.Get()); }
};

std::optional<std::vector<std::uint8_t>> ReadBytes(const std::string& file) {
    const std::optional<std::string> text = Resources::ReadText(file);
    if (!text) return std::nullopt;
    return std::vector<std::uint8_t>(text->begin(), text->end());
}

std::unique_ptr<Object> LoadText(const std::string& file, const std::string& path) {
    auto bytes = ReadBytes(file);
    if (!bytes) return nullptr;
    return std::make_unique<TextAsset>(std::filesystem::path(path).filename().string(), std::move(*bytes));
}

struct ResourceState {
    std::string root;
    std::vector<LoaderEntry> loaders;
    std::map<std::pair<std::string, std::type_index>, CacheEntry> cache;

    // List order is search order: when both "a.txt" and "a.json" exist, loading "a" as a TextAsset
    // gives the .txt file. Loaders registered later are tried after these.
    ResourceState() {
        for (const char* ext : {".txt", ".json", ".bytes", ".lua", ".xml", ".csv"})
            loaders.push_back({std::type_index(typeid(TextAsset)), ext, LoadText});
    }
};

// Built on the first call, so a loader can be registered even during static initialization of
// another source file.
ResourceState& State() {
    static ResourceState state;
    return state;
}

GameObject* LoadTemplate(const std::string& file, const std::string& path) {
    auto bytes = ReadBytes(file);
    if (!bytes) return nullptr;
    // The final false turns off exceptions: malformed JSON comes back as a discarded value, which
    // the next check handles.
    nlohmann::json doc = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Debug::LogError(file + ": not a JSON object template");
        return nullptr;
    }
    GameObject* root = ObjectBuilder::BuildTemplate(doc, file);
    // A template without its own "name" is called after the last path segment, so "UI/Button"
    // becomes "Button".
    if (root && !doc.contains("name")) root->name = std::filesystem::path(path).filename().string();
    return root;
}

}  // namespace

void Resources::SetRoot(const std::string& folder) {
    State().root = folder;
}

std::string Resources::Root() {
    if (!State().root.empty()) return State().root;
    return (std::filesystem::path(Application::dataPath) / "Resources").string();
}

std::optional<std::string> Resources::ReadText(const std::string& file) {
    std::string problem;
    std::optional<std::string> text = RegularFile::Read(file, kMaxFileBytes, problem);
    // A missing file stays silent here, leaving it to the caller to report. The comparison relies
    // on the exact wording RegularFile::Read puts into `problem`; if that text changes, each
    // missing file is logged.
    if (!text && problem != "does not exist") Debug::LogError("Resources: " + file + " " + problem);
    return text;
}

std::string Resources::FileName(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

void Resources::RegisterLoader(std::type_index type, const std::string& extension, Loader loader) {
    State().loaders.push_back({type, extension, std::move(loader)});
}

Object* Resources::LoadAs(const std::string& path, std::type_index type, bool logMissing) {
    ResourceState& state = State();
    // Must come before the join with the root below, since joining an absolute path would discard
    // the root.
    if (!PathRule::IsSafeRelativePath(path)) {
        Debug::LogError("Resources: refused the path '" + path + "'");
        return nullptr;
    }
    // The type is part of the key, so one path can hold a TextAsset and a template side by side.
    auto key = std::make_pair(path, type);
    if (auto it = state.cache.find(key); it != state.cache.end()) {
        if (Object* o = it->second.Get()) return o;
        // The template was destroyed elsewhere and its Ref now reads null. The stale entry has to
        // go, because emplace would not replace an existing key, and the file is then loaded
        // again.
        state.cache.erase(it);
    }
    const std::filesystem::path base = std::filesystem::path(Root()) / path;
    std::error_code ec;
    if (type == std::type_index(typeid(GameObject))) {
        const std::string file = base.string() + ".prefab";
        if (std::filesystem::is_regular_file(file, ec)) {
            if (GameObject* t = LoadTemplate(file, path)) {
                CacheEntry entry;
                entry.templ = Ref<GameObject>(t);
                state.cache.emplace(key, std::move(entry));
                return t;
            }
            return nullptr;
        }
    } else {
        for (const LoaderEntry& l : state.loaders) {
            if (l.type != type) continue;
            // The extension is appended, not substituted, so a dot in the name survives: "data.v1"
            // is looked up as "data.v1.txt".
            const std::string file = base.string() + l.extension;
            if (!std::filesystem::is_regular_file(file, ec)) continue;
            std::unique_ptr<Object> asset = l.loader(file, path);
            // A file that exists but fails to load ends the search; later extensions are not
            // tried. Nothing is cached, so the next call reads the file again.
            if (!asset) {
                Debug::LogError("Resources: '" + file + "' could not be read");
                return nullptr;
            }
            Object* raw = asset.get();
            CacheEntry entry;
            entry.owned = std::move(asset);
            state.cache.emplace(key, std::move(entry));
            return raw;
        }
    }
    // Reached only when no candidate file exists; a file that was found has already returned its
    // object or null.
    if (logMissing) Debug::LogError("Resources: '" + path + "' was not found");
    return nullptr;
}

void Resources::UnloadAsset(const Object* asset) {
    auto& cache = State().cache;
    for (auto it = cache.begin(); it != cache.end(); ++it) {
        if (it->second.Get() != asset) continue;
        // Only templates are non-null here; a plain asset is deleted by the erase that follows.
        // Returning straight after it matters, as the erase invalidates the iterator.
        if (GameObject* t = it->second.templ.Get()) World::Get().DestroyNow(t);
        cache.erase(it);
        return;
    }
}

void Resources::UnloadAll() {
    auto& cache = State().cache;
    for (auto& [key, entry] : cache)
        if (GameObject* t = entry.templ.Get()) World::Get().DestroyNow(t);
    cache.clear();
}

std::size_t Resources::CachedCount() {
    return State().cache.size();
}

// Looks at plain assets only, so a cached template gives false.
bool Resources::Owns(const Object* asset) {
    if (!asset) return false;
    for (const auto& [key, entry] : State().cache)
        if (entry.owned.get() == asset) return true;
    return false;
}

// Works in two passes: first collect what live components and `keep` refer to, then erase the
// owned entries outside that set.
int Resources::UnloadUnusedAssets(const std::vector<const Object*>& keep) {
    std::set<const Object*> used(keep.begin(), keep.end());
    for (const auto& object : World::Get().Objects()) {
        if (!object) continue;
        for (const Component* c : object->GetComponents<Component>()) {
            if (const auto* r = dynamic_cast<const SpriteRenderer*>(c)) used.insert(r->sprite.Get());
            if (const auto* i = dynamic_cast<const Image*>(c)) used.insert(i->sprite.Get());
            if (const auto* a = dynamic_cast<const AudioSource*>(c)) used.insert(a->clip.Get());
        }
    }
    used.erase(nullptr);
    // A sprite in use may belong to an atlas that nothing refers to directly, so an atlas also
    // counts as used when it owns any sprite in the set. Dropping it would delete sprites still
    // being drawn.
    const auto inUse = [&used](const Object* asset) {
        if (used.contains(asset)) return true;
        const auto* atlas = dynamic_cast<const SpriteAtlas*>(asset);
        if (!atlas) return false;
        for (const Object* o : used)
            if (const auto* sprite = dynamic_cast<const Sprite*>(o); sprite && atlas->Owns(sprite)) return true;
        return false;
    };
    return static_cast<int>(std::erase_if(State().cache, [&](const auto& item) {
        const CacheEntry& entry = item.second;
        // Templates have no `owned` object, so the first test keeps them cached.
        return entry.owned && !inUse(entry.owned.get());
    }));
}

}  // namespace engine
