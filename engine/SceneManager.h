#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/Delegate.h"
#include "engine/Scene.h"

namespace engine {

enum class LoadSceneMode { Single, Additive };

/// Loads scenes by name. A scene file is `<content>/Scenes/<name>.json`:
/// {"objects": [...object definitions, see ObjectBuilder...]}. A provider set
/// by the bundle system is asked first.
class SceneManager {
public:
    /// Returns the JSON text of a scene, or nothing when it does not have it.
    using SceneProvider = std::function<std::optional<std::string>(const std::string& name)>;

    /// Loads a scene now. Single unloads every scene but the one kept across
    /// loads. Returns an invalid scene (and logs) when the file is missing or broken.
    static Scene LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    /// Builds a scene from JSON text (what LoadScene does after finding the file).
    static Scene LoadSceneFromText(const std::string& name, const std::string& text, const std::string& source,
                                   LoadSceneMode mode = LoadSceneMode::Single);
    static bool UnloadScene(const std::string& name);
    static bool UnloadScene(Scene scene);
    static Scene GetActiveScene();
    static bool SetActiveScene(Scene scene);
    static Scene GetSceneByName(const std::string& name);
    static int sceneCount();
    static Scene GetSceneAt(int index);
    static bool SceneExists(const std::string& name);

    static void SetSceneProvider(SceneProvider provider);

    /// Called after each load and unload.
    inline static std::function<void(Scene, LoadSceneMode)> sceneLoaded;
    inline static std::function<void(Scene)> sceneUnloaded;
};

}  // namespace engine
