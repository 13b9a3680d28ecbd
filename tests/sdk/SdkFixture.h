#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/config/GameConfig.h"
#include "core/platform/Common.h"
#include "core/platform/Debuger.h"
#include "engine/AndroidBridge.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "sdk/BaseGamePlat.h"
#include "sdk/GameSDK.h"
#include "sdk/GameSDKBehaviour.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestSupport.h"

namespace test {

/// A clean SDK (no host, platform layer or modules; the engine's reset
/// drops them) over a preference store and persistent folder of its own,
/// with the recording Android bridge.
class SdkTest : public EngineTest {
protected:
    TempDir dir;
    std::string savedPersistent;

    void SetUp() override {
        EngineTest::SetUp();
        savedPersistent = engine::Application::persistentDataPath;
        engine::Application::persistentDataPath = dir.Path().string();
        engine::PlayerPrefs::Open(dir.Path() / "prefs.db");
        game::SDK::Scripts::Utils::Common::ClearQueue();
        // SDK log lines reach the engine log (and the capture) also before a host starts.
        game::SDK::Scripts::Utils::Debuger::debugerEvent.Add(LogBridge());
        engine::AndroidBridge::SetAnswer("action", [answers = actionAnswers](const std::vector<std::string>& args) {
            auto it = args.size() == 5 ? answers->find(std::stoi(args[2])) : answers->end();
            return it == answers->end() ? std::string() : it->second;
        });
    }
    void TearDown() override {
        game::SDK::Scripts::Utils::Common::ClearQueue();
        game::SDK::Scripts::Utils::Debuger::SetLogType(game::SDK::Scripts::Utils::LogType::info);
        game::GameSDK::testPlatformAllowed = true;
        game::SDK::Scripts::Utils::Debuger::debugerEvent.Remove(LogBridge());
        EngineTest::TearDown();
        engine::PlayerPrefs::Close();
        engine::Application::persistentDataPath = savedPersistent;
    }

    static game::SDK::Scripts::Utils::Debuger::Handler LogBridge() {
        return game::SDK::Scripts::Utils::Debuger::Handler(&game::GameSDKBehaviour::OnDebugerEvent);
    }
    /// The "action" calls made so far, as (id, text).
    static std::vector<std::pair<int, std::string>> Actions() {
        std::vector<std::pair<int, std::string>> out;
        for (const auto& call : engine::AndroidBridge::Calls())
            if (call.method == "action" && call.args.size() == 5)
                out.emplace_back(std::stoi(call.args[2]), call.args[3]);
        return out;
    }
    /// Answers action `id` with `text` from now on.
    void AnswerAction(int id, std::string text) { (*actionAnswers)[id] = std::move(text); }
    /// A configuration object whose preset asks for the desktop test platform.
    static void AskForTheDesktopPlatform() {
        auto* config = engine::GameObject::Create("Boot")->AddComponent<game::GameConfig>();
        config->setting = std::make_shared<game::GameSetting>();
        config->setting->Settings.push_back(std::make_shared<game::GameParam>());
        config->SetGameParam();
        config->SetTestApk(true);
    }
    /// A native callback record as the device sends it.
    static std::string Callback(const std::string& methodName, const nlohmann::json& errorCode,
                                const std::string& data) {
        return nlohmann::json{{"methodName", methodName}, {"callbackId", 0}, {"data", data}, {"errorCode", errorCode}}
            .dump();
    }

    std::shared_ptr<std::map<int, std::string>> actionAnswers = std::make_shared<std::map<int, std::string>>();
};

/// Records every platform result as "method code data".
struct PlatRecorder {
    std::vector<std::string> results;
    game::BaseGamePlat::PlatHandler handler{[this](const std::string& m, int code, const std::string& data) {
        results.push_back(m + " " + std::to_string(code) + " " + data);
    }};
    explicit PlatRecorder(game::BaseGamePlat& plat) : plat_(plat) { plat_.gamePlatEvent.Add(handler); }
    ~PlatRecorder() { plat_.gamePlatEvent.Remove(handler); }
    PlatRecorder(const PlatRecorder&) = delete;
    PlatRecorder& operator=(const PlatRecorder&) = delete;

private:
    game::BaseGamePlat& plat_;
};

}  // namespace test
