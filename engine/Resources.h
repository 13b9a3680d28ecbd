#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/Object.h"

namespace engine {

class GameObject;
class TextAsset;

/// Assets of the content folder's "Resources" tree, loaded by path without
/// extension ("AppConfig/AppConfig"). Text assets are .txt, .json, .bytes,
/// .lua, .xml, .csv files; object templates are .prefab files holding one
/// JSON object definition. Loaded assets are cached and owned here until
/// unloaded. A missing resource is a logged error and a null result.
class Resources {
public:
    /// Builds an asset of some type from a file; null when the file cannot be used.
    using Loader = std::function<std::unique_ptr<Object>(const std::string& file, const std::string& path)>;

    /// The Resources folder (default: <Application::dataPath>/Resources).
    static void SetRoot(const std::string& folder);
    static std::string Root();

    template <class T>
    static T* Load(const std::string& path) {
        return static_cast<T*>(LoadAs(path, std::type_index(typeid(T))));
    }
    /// Loads without logging when absent (for callers that probe).
    template <class T>
    static T* TryLoad(const std::string& path) {
        return static_cast<T*>(LoadAs(path, std::type_index(typeid(T)), false));
    }
    static Object* LoadAs(const std::string& path, std::type_index type, bool logMissing = true);

    /// Registers how files with `extension` (".wav") become assets of `type`.
    static void RegisterLoader(std::type_index type, const std::string& extension, Loader loader);
    /// Registers files with `extension` as assets of T read from their text:
    /// `T::Parse(text, file name without folder, file)`, once per process.
    template <class T>
    static void RegisterTextLoader(const std::string& extension) {
        static const bool registered = [&] {
            RegisterLoader(std::type_index(typeid(T)), extension,
                           [](const std::string& file, const std::string& path) -> std::unique_ptr<Object> {
                               const std::optional<std::string> text = ReadText(file);
                               if (!text) return nullptr;
                               return T::Parse(*text, FileName(path), file);
                           });
            return true;
        }();
        (void)registered;
    }
    /// Largest resource file read, in bytes.
    static constexpr std::uint64_t kMaxFileBytes = 64u * 1024u * 1024u;
    /// The whole file as text; none when it does not exist, and none with an
    /// error logged when it is not a regular file or is over `kMaxFileBytes`.
    static std::optional<std::string> ReadText(const std::string& file);
    /// The last segment of a resource path ("a/b" gives "b").
    static std::string FileName(const std::string& path);

    /// Forgets one cached asset (a template object is destroyed).
    static void UnloadAsset(const Object* asset);
    /// Forgets every cached asset.
    static void UnloadAll();
    static std::size_t CachedCount();
    /// True when `asset` is a cached resource (owned here).
    static bool Owns(const Object* asset);
    /// Unloads every cached asset (not templates) that no live object refers
    /// to: a sprite renderer's or image's sprite (an atlas is used while one
    /// of its sprites is), an audio source's clip, or `keep` (what the
    /// caller's own tables hold). Returns how many went.
    static int UnloadUnusedAssets(const std::vector<const Object*>& keep = {});
};

}  // namespace engine
