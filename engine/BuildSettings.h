#pragma once

#include <string>
#include <vector>

namespace engine {

/// The build's scene list: the names under "scenes" in
/// <Application::dataPath>/content.json, in build-index order.
class BuildSettings {
public:
    /// The scene names; empty when there is no list, logged when the file or list is broken.
    static std::vector<std::string> scenes();
    /// The name of the scene with build index `index`; empty when out of range.
    static std::string SceneNameAt(int index);
};

}  // namespace engine
