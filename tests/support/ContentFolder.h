#pragma once

#include <filesystem>
#include <string>

#include "core/config/GameConfig.h"
#include "core/resources/ResManager.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"

namespace test {

/// A test's own resources folder in the player's place: what the previous
/// test loaded is forgotten, and the data folder and the resources root both
/// point at the folder, so development-mode loads read <folder>/Res/<path>.
/// Use it in SetUp and Restore it in TearDown.
class ContentFolder {
public:
    void Use(const std::filesystem::path& folder) {
        game::LuaFramework::ResManager::ResetTables();
        engine::Resources::UnloadAll();
        savedDataPath_ = engine::Application::dataPath;
        engine::Application::dataPath = folder.string();
        engine::Resources::SetRoot(folder.string());
    }
    /// A configuration on a new object `name` that loads without bundles.
    static game::GameConfig* DevelopmentConfig(const std::string& name = "Config") {
        auto* config = engine::GameObject::Create(name)->AddComponent<game::GameConfig>();
        config->UseAssetBundle = false;
        return config;
    }
    /// Forgets the loaded resources and puts the folders back.
    void Restore() {
        engine::Resources::UnloadAll();
        engine::Resources::SetRoot("");
        engine::Application::dataPath = savedDataPath_;
    }

private:
    std::string savedDataPath_;
};

}  // namespace test
