#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/events/MessageCenter.h"
#include "core/platform/Common.h"
#include "core/record/UserDataSdk.h"
#include "core/record/UserGameData.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/lua/ValueJson.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestSupport.h"

namespace test {

/// The record in a stored text (a failed read fails the test).
inline game::UserGameData ReadRecord(std::string_view text) {
    game::UserGameData record;
    const game::JsonReadResult read = game::UserGameData::FromJson(text, record);
    EXPECT_TRUE(read.ok()) << read.Message();
    return record;
}

/// Stands in for the SDK and the web API: records the hand-offs.
class RecordingSdk : public game::UserDataSdk {
public:
    void AddUpdata(const std::string& key, const std::string& userData) override {
        uploads.push_back(key + "=" + userData);
    }
    void SaveProp(const std::string& key, const std::string& value) override { props.push_back(key + "=" + value); }
    int UserId() const override { return userId; }
    bool IsNewUser() const override { return isNew; }
    bool GetOtherPacks() const override { return otherPacks; }

    std::vector<std::string> uploads;
    std::vector<std::string> props;
    int userId = 0;
    bool isNew = false;
    bool otherPacks = true;
};

/// The real preference store in a temporary folder, a recording SDK, the
/// dispatched events ("Key[payload]") and the log.
class RecordTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        game::MessageCenter::ClearAll();
        game::SDK::Scripts::Utils::Common::ClearQueue();
        engine::PlayerPrefs::Close();
        engine::PlayerPrefs::Open(DbFile());
        game::UserDataSdk::Install(sdk);
        game::MessageCenter::SetDispatchObserver(
            [this](const std::string& key, const engine::lua::ValueArray& payload) {
                events.push_back(key + engine::lua::ToJson(payload));
            });
    }
    void TearDown() override {
        game::MessageCenter::SetDispatchObserver(nullptr);
        game::UserDataSdk::Install(nullptr);
        engine::PlayerPrefs::Close();
        game::SDK::Scripts::Utils::Common::ClearQueue();
        game::MessageCenter::ClearAll();
        EngineTest::TearDown();
    }

    std::filesystem::path DbFile() const { return dir.Path() / "prefs.db"; }
    /// Closes and reopens the store, as a new run would.
    void Reopen() {
        engine::PlayerPrefs::Close();
        engine::PlayerPrefs::Open(DbFile());
    }
    /// Steps simulated time past the batching delay, in two frames of 0.25 s.
    static void PassSaveDelay() { Frames(2, 0.25f); }
    /// How many log lines contain `text`.
    std::size_t LogCount(const std::string& text) const {
        std::size_t n = 0;
        for (const engine::LogEntry& entry : log.Entries())
            if (entry.message.find(text) != std::string::npos) ++n;
        return n;
    }
    std::size_t EventCount(const std::string& keyAndPayload) const {
        std::size_t n = 0;
        for (const std::string& e : events)
            if (e == keyAndPayload) ++n;
        return n;
    }

    TempDir dir;
    engine::LogCapture log;
    std::shared_ptr<RecordingSdk> sdk = std::make_shared<RecordingSdk>();
    std::vector<std::string> events;
};

}  // namespace test
