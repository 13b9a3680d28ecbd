#pragma once

#include <string>
#include <vector>

namespace engine {

class GameObject;

/// A value handle to a loaded scene; reads invalid once the scene is unloaded.
struct Scene {
    int handle = 0;

    bool IsValid() const;
    bool isLoaded() const;
    const std::string& name() const;
    const std::string& path() const;
    int buildIndex() const;
    /// Root objects of this scene in order.
    std::vector<GameObject*> GetRootGameObjects() const;
    int rootCount() const;

    friend bool operator==(Scene, Scene) = default;
};

}  // namespace engine
