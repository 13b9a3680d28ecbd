#pragma once
// A temporary resources folder for a benchmark, read in development mode
// (no bundles); removed with the world when it goes.

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <system_error>
#include <utility>

#include "core/config/GameConfig.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Player.h"
#include "engine/Resources.h"

namespace bench {

class BenchContent {
public:
    /// `files`: paths under the folder and their text.
    BenchContent(const std::string& name, std::initializer_list<std::pair<const char*, const char*>> files)
        : root_(std::filesystem::temp_directory_path() / name) {
        for (const auto& [relative, text] : files) {
            const std::filesystem::path file = root_ / relative;
            std::filesystem::create_directories(file.parent_path());
            std::ofstream(file) << text;
        }
        engine::Debug::SetConsoleEnabled(false);
        engine::Player::Reset();
        engine::Application::dataPath = (root_ / "Resources").string();
        engine::Resources::SetRoot((root_ / "Resources").string());
    }
    /// The configuration object, made once the caller registered its types.
    void MakeConfig() const {
        engine::GameObject::Create("Config")->AddComponent<game::GameConfig>()->UseAssetBundle = false;
    }
    ~BenchContent() {
        engine::Player::Reset();
        engine::Resources::UnloadAll();
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    BenchContent(const BenchContent&) = delete;
    BenchContent& operator=(const BenchContent&) = delete;

private:
    std::filesystem::path root_;
};

}  // namespace bench
