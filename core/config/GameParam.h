#pragma once

#include <string>

namespace engine {
class SerializedObject;
}

namespace game {

/// One server parameter set of the configuration asset.
class GameParam {
public:
    /// Content server base address the build falls back to.
    static constexpr const char* kDefaultCdnServerPath = "http://127.0.0.1/gameModule/quimbel/app/lumadra/";
    /// Web API server the build falls back to.
    static constexpr const char* kDefaultServerUrl = "http://127.0.0.1/webapi/";

    bool useLog = true;
    bool UseAssetBundle = true;
    bool UseLuaBytes = false;
    bool PlatWin = false;
    bool UnlockAllClothes = false;
    bool TestModel = false;
    std::string ServerUrl = kDefaultServerUrl;
    std::string CDNSeverPath = kDefaultCdnServerPath;
    std::string ServerResPath = "123008";
    std::string ProjectVersion;
    bool ShowJump = false;

    /// Reads the fields present in `fields`; absent ones keep their value.
    void Deserialize(const engine::SerializedObject& fields);
};

}  // namespace game
