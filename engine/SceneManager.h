#pragma once

#include <functional>
#include <memory>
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
    /// Where scenes come from before the content folder; the bundle system
    /// installs it, the neutral one has none.
    class SceneSource {
    public:
        virtual ~SceneSource() = default;
        /// The JSON text of scene `name`, or none to read the content folder.
        virtual std::optional<std::string> SceneText(const std::string& /*name*/) { return std::nullopt; }
        /// Installs `source`; null puts the neutral one back.
        static void Install(std::shared_ptr<SceneSource> source);
        /// The installed source, else the neutral one. Valid until the next Install.
        static SceneSource& Current();
    };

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

    /// Called after each load and unload.
    inline static std::function<void(Scene, LoadSceneMode)> sceneLoaded;
    inline static std::function<void(Scene)> sceneUnloaded;
};

}  // namespace engine
