/*
 * Checks the switches, the play-time stamp, the loading and the pack check of LocalSetting. Unlike
 * the player record, a changed setting is saved at once, so writes are counted straight after the
 * call with no delay to wait for. Reading an unset stamp fills it in and saves, which would add to
 * those counts, so tests about the switches start from Stamped(). The sound manager's source
 * pointer and the loaded packs are static and are reset around each test.
 */
#include "core/record/LocalSetting.h"

#include <string>

#include <gtest/gtest.h>

#include "core/config/GameConfig.h"
#include "core/content/Versions.h"
#include "core/sound/SoundManager.h"
#include "engine/AudioSource.h"
#include "engine/GameObject.h"
#include "tests/core/record/RecordFixture.h"

namespace {

using engine::PlayerPrefs;
using game::LocalSetting;

// Log text that marks one save of the settings.
constexpr const char* kWrite = "localSetting=";

class LocalSettingTest : public test::RecordTest {
protected:
    void SetUp() override {
        test::RecordTest::SetUp();
        // Pack ids loaded in one test would otherwise count as downloaded in the next.
        game::Versions::ResetCache();
    }
    void TearDown() override {
        // The static pointer refers to a source made by a single test and must not outlive it.
        game::LuaFramework::SoundManager::bgAudioSource = nullptr;
        game::Versions::ResetCache();
        test::RecordTest::TearDown();
    }
    /// Settings whose stamp is already set, so that writes are the switches' own.
    static LocalSetting Stamped() {
        LocalSetting setting;
        // A stamp set this way is not saved, so the write count still starts at zero.
        setting.SetTimeStamp(1000);
        return setting;
    }
};

TEST_F(LocalSettingTest, SwitchesSaveAtOnceOnlyWhenChanged) {
    LocalSetting setting = Stamped();
    setting.SetSoundOn(true);
    setting.SetLoginType("");
    EXPECT_EQ(LogCount(kWrite), 0u);
    setting.SetShakeOn(false);
    EXPECT_EQ(PlayerPrefs::GetString(LocalSetting::kKey),
              R"({"SoundOn":true,"MusicOn":true,"ShakeOn":false,"SignOn":false,"LoginType":"","PlayTimeStamp":1000})");
    setting.SetLoginType("apple");
    setting.SetLoginType("apple");
    setting.SetLoginType(std::nullopt);
    // Three writes: the shake switch, the first "apple" and the absent type. The second "apple"
    // changes nothing. An absent type is stored as null, which keeps it apart from the initial "".
    EXPECT_EQ(LogCount(kWrite), 3u);
    EXPECT_TRUE(PlayerPrefs::GetString(LocalSetting::kKey).find(R"("LoginType":null)") != std::string::npos);
}

TEST_F(LocalSettingTest, MusicSwitchDrivesTheMusicOnEveryWrite) {
    engine::GameObject::Create("LuaMain")->AddComponent<game::LuaFramework::SoundManager>();  // drives the music
    engine::AudioClip clip("bg", 10.0f);
    auto* source = engine::GameObject::Create("Music")->AddComponent<engine::AudioSource>();
    source->clip = &clip;
    game::LuaFramework::SoundManager::bgAudioSource = source;

    LocalSetting setting = Stamped();
    setting.SetMusicOn(true);  // unchanged: no write, the music still starts
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(LogCount(kWrite), 0u);
    EXPECT_TRUE(log.Contains(">>>>>>>>>>>>>>>>> True"));
    // A real change: it stops the music and is the only one of the two calls that saves.
    setting.SetMusicOn(false);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(LogCount(kWrite), 1u);
}

TEST_F(LocalSettingTest, PlayTimeStampFillsInOnceAndOnlyRises) {
    LocalSetting setting;
    // The first read finds no stamp, takes the current time and saves it; the second returns the
    // same value without saving.
    const std::int64_t first = setting.PlayTimeStamp();
    // Only a lower bound, since the exact clock value is not known.
    EXPECT_GT(first, 1600000000);
    EXPECT_EQ(LogCount(kWrite), 1u);
    EXPECT_EQ(setting.PlayTimeStamp(), first);
    EXPECT_EQ(LogCount(kWrite), 1u);

    // This setter ignores a value below the current stamp, unlike SetTimeStamp() below.
    setting.SetPlayTimeStamp(first - 10);
    EXPECT_EQ(setting.PlayTimeStamp(), first);
    setting.SetTimeStamp(5);  // a server time may lower it, unsaved
    EXPECT_EQ(setting.PlayTimeStamp(), 5);
    EXPECT_EQ(LogCount(kWrite), 1u);
    EXPECT_TRUE(log.Contains("playTimeStamp 5/5"));
    // A negative stamp counts as unset, so the current time is filled in and saved again, which
    // makes the second write.
    setting.SetTimeStamp(-1);
    EXPECT_GE(setting.PlayTimeStamp(), first);
    EXPECT_EQ(LogCount(kWrite), 2u);
    setting.SetTimeStamp(0);  // the closing read fills the stamp in again
    EXPECT_GE(setting.PlayTimeStamp(), first);
    EXPECT_EQ(LogCount(kWrite), 3u);
}

TEST_F(LocalSettingTest, LoadFillsStoredKeysAndKeepsAnUnreadableTextAside) {
    EXPECT_TRUE(LocalSetting::Load()->SoundOn());
    // Keys missing from the text keep their defaults, so MusicOn stays true, and the unknown key
    // "Other" does no harm.
    PlayerPrefs::SetString(LocalSetting::kKey, R"({"SoundOn":false,"LoginType":"fb","Other":1})");
    auto loaded = LocalSetting::Load();
    EXPECT_FALSE(loaded->SoundOn());
    EXPECT_TRUE(loaded->MusicOn());
    EXPECT_EQ(loaded->LoginType(), "fb");

    // Cut-off text gives default settings, and the text itself is copied to its own key so that a
    // later save cannot destroy it.
    PlayerPrefs::SetString(LocalSetting::kKey, "{\"SoundOn\":fal");
    EXPECT_TRUE(LocalSetting::Load()->SoundOn());
    EXPECT_EQ(PlayerPrefs::GetString("LocalSetting.corrupt"), "{\"SoundOn\":fal");
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "LocalSetting.corrupt"));
}

TEST_F(LocalSettingTest, PackIsMissingOnlyWithSeparatePacksAndBundlesOn) {
    const LocalSetting setting;
    EXPECT_TRUE(setting.CheckPackDownloaded(4));  // no configuration: no bundles
    auto* config = engine::GameObject::Create("Config")->AddComponent<game::GameConfig>();
    config->UseAssetBundle = true;
    // Pack 0 counts as present without having been loaded, while pack 4 has to be registered
    // first.
    EXPECT_TRUE(setting.CheckPackDownloaded(0));
    EXPECT_FALSE(setting.CheckPackDownloaded(4));
    game::Versions::AddLoadedPackId(4);
    EXPECT_TRUE(setting.CheckPackDownloaded(4));
    // Loading pack 4 says nothing about pack 5, so the remaining checks can use 5 as a pack that
    // was never loaded.
    EXPECT_FALSE(setting.CheckPackDownloaded(5));
    sdk->otherPacks = false;
    EXPECT_TRUE(setting.CheckPackDownloaded(5));
    // Switched back on so that the last check depends on UseAssetBundle alone.
    sdk->otherPacks = true;
    config->UseAssetBundle = false;
    EXPECT_TRUE(setting.CheckPackDownloaded(5));
}

}  // namespace
