#pragma once

#include <chrono>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/Boot.h"
#include "core/config/AppConfig.h"
#include "core/events/MessageCenter.h"
#include "core/lua/LuaManager.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Player.h"
#include "engine/PlayerPrefs.h"
#include "engine/SceneManager.h"
#include "engine/WebRequest.h"
#include "engine/lua/LuaState.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestSupport.h"

namespace test {

/// The player's own registrations (component types, Lua lists, services),
/// made once per test process.
inline void RegisterPlayerOnce() {
    static const bool registered = [] {
        game::RegisterPlayerTypes();
        return true;
    }();
    (void)registered;
}

/// The shipped match templates and pool settings, copied under the
/// resources folder `resources`, so a test's board uses the real pieces.
inline void CopyShippedMatchContent(const std::filesystem::path& resources) {
    namespace fs = std::filesystem;
    fs::create_directories(resources / "Res" / "Modules");
    fs::create_directories(resources / "Scriptable");
    fs::copy(ContentDir() / "Resources" / "Modules" / "Match", resources / "Res" / "Modules" / "Match",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::copy(ContentDir() / "Resources" / "Scriptable" / "PoolSettings.json",
             resources / "Scriptable" / "PoolSettings.json", fs::copy_options::overwrite_existing);
}

/// `lua` with the scripting API exactly as the player's VM gets it.
inline void RegisterPlayerApi(engine::lua::LuaState& lua) {
    RegisterPlayerOnce();
    game::LuaManager::RegisterApi(lua);
}

/// Boots the shipped content's boot scene as the player does, with the
/// player's own registrations, in a fresh data folder.
class PlayerTest : public EngineTest {
protected:
    TempDir data;
    engine::LogCapture log;

    void SetUp() override {
        EngineTest::SetUp();
        RegisterPlayerOnce();
        engine::Application::dataPath = ContentDir().string();
        engine::Application::persistentDataPath = data.Path().string();
        engine::Application::streamingAssetsPath = GAME_CONTENT_BUNDLES;
        engine::PlayerPrefs::Open(data.Path() / "prefs.db");
    }
    void TearDown() override {
        game::LuaManager::developmentFolder.clear();
        engine::Application::internetReachability = engine::NetworkReachability::ReachableViaLocalAreaNetwork;
        EngineTest::TearDown();
        game::MessageCenter::ClearAll();
        engine::PlayerPrefs::Close();
    }

    /// Runs frames until the scripts' Main ran (or a bound is reached).
    /// `loadScene` false: the test loaded the boot scene itself.
    bool Boot(const std::string& contentServer, bool loadScene = true) {
        if (loadScene && !engine::SceneManager::LoadScene("Boot").IsValid()) return false;
        game::AppConfig::ServerUrl = contentServer;
        for (int i = 0; i < 600 && !log.Contains("Main.lua: Main runs"); ++i) TickWeb();
        return log.Contains("Main.lua: Main runs");
    }
    /// Boots offline with the scripts of `mainLua` as the development folder.
    bool BootOfflineWith(const std::string& mainLua) {
        data.Write("lua/Main.lua", mainLua);
        game::LuaManager::developmentFolder = (data.Path() / "lua").string();
        engine::Application::internetReachability = engine::NetworkReachability::NotReachable;
        return Boot("");
    }
    /// One frame, after waiting for a web request in flight.
    static void TickWeb() {
        if (engine::WebRequest::PendingCount() > 0) engine::WebRequest::WaitForAnyCompletion(std::chrono::seconds(5));
        engine::Player::Tick(1.0f / 60.0f);
    }
};

}  // namespace test
