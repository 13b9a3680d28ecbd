/*
 * Checks that the SDK's static log and key-value calls come out on the engine side: log lines in
 * the engine log at a matching level, stored items in the engine's preference store. The fixture
 * opens a store in a temporary folder, starts the host and runs one frame, so the host's handlers
 * are attached before a test body begins. The tests then go through the SDK calls or hand an event
 * straight to a handler.
 */
#include <string>

#include <gtest/gtest.h>

#include "core/platform/Debuger.h"
#include "core/platform/Prefs.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "sdk/GameSDKBehaviour.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestSupport.h"

using game::SDK::Scripts::Utils::Debuger;
using game::SDK::Scripts::Utils::LogType;
using game::SDK::Scripts::Utils::Prefs;

namespace {

class GameSDKBehaviourTest : public test::EngineTest {
protected:
    test::TempDir dir;
    void SetUp() override {
        EngineTest::SetUp();
        engine::PlayerPrefs::Open(dir.Path() / "prefs.db");
        game::GameSDKBehaviour::StartUp("{}", true);
        Frames(1);  // the host's start
    }
    void TearDown() override {
        // The level is static and outlives the test; setting it here keeps the debug level of the
        // first test from carrying over.
        Debuger::SetLogType(LogType::info);
        EngineTest::TearDown();
        engine::PlayerPrefs::Close();
    }
};

TEST_F(GameSDKBehaviourTest, SdkLogLinesReachTheEngineLogAtTheirLevel) {
    Debuger::SetLogType(LogType::debug);
    engine::LogCapture log;
    Debuger::LogError("sdk -> e");
    Debuger::LogWarning("sdk -> w");
    Debuger::Log("sdk -> i");
    Debuger::LogDebug("sdk -> d");
    game::GameSDKBehaviour::OnDebugerEvent("logVerbose", "sdk -> ignored");
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "sdk -> e"));
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "sdk -> w"));
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "sdk -> i"));
    // The engine has no debug level in this mapping: debug lines arrive as plain Log, like info
    // lines.
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "sdk -> d"));
    EXPECT_FALSE(log.Contains("ignored"));
}

TEST_F(GameSDKBehaviourTest, SdkKeyValueRequestsUseThePreferenceStore) {
    Prefs::SetItem("LocalUserId", "88");
    EXPECT_EQ(engine::PlayerPrefs::GetString("LocalUserId"), "88");
    EXPECT_EQ(Prefs::GetItem("LocalUserId", "0"), "88");
    EXPECT_EQ(Prefs::GetItem("absent", "fallback"), "fallback");
    // Asked directly, the handler answers "DEL" with an empty string, not with the third argument
    // "x".
    EXPECT_EQ(game::GameSDKBehaviour::OnPrefsEvent("DEL", "LocalUserId", "x"), "");
    // The host started once: one handler answers, so a SET is written once.
    EXPECT_EQ(Prefs::PrefsEvent.Snapshot()->size(), 1u);
}

}  // namespace
