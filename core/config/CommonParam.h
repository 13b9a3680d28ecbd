#pragma once

namespace engine {
class SerializedObject;
}

namespace game {

/// Parameters shared by every server set: the versions of the level files
/// packaged with the build.
class CommonParam {
public:
    int localLevelVersion = 100000;
    int FindLevelVersion = 100000;

    /// Reads the fields present in `fields`; absent ones keep their value.
    void Deserialize(const engine::SerializedObject& fields);
};

}  // namespace game
