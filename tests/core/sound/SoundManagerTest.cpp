/*
 * Exercises SoundManager with small fake clips on disk, a sound configuration parsed from inline
 * JSON, and frames of fixed length. A play request is looked up in the configuration for its
 * priority and volume, its clip is loaded through ResManager, and it sounds as a one-shot on the
 * source of that priority; music uses a source of its own. The tests observe this through one-shot
 * counters, source state and the manager's tables of loaded clips. Much of that state is static,
 * so the fixture resets it after each test. Two plain tests cover the key table and the parsing of
 * sound settings.
 */
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include "core/lua/LuaManager.h"

#include "core/config/GameConfig.h"
#include "core/config/SoundSetting.h"
#include "core/lua/CoreLua.h"
#include "core/record/LocalDataManager.h"
#include "core/resources/ResManager.h"
#include "core/sound/BgSoundKey.h"
#include "core/sound/SoundKey.h"
#include "core/sound/SoundManager.h"
#include "core/timers/vp_Timer.h"
#include "engine/Application.h"
#include "engine/AudioClip.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Resources.h"
#include "engine/lua/EngineLua.h"
#include "engine/lua/LuaState.h"
#include "tests/support/ContentFolder.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestSupport.h"

using engine::AudioSource;
using engine::LogCapture;
using engine::LogType;
using game::SoundKey;
using game::LuaFramework::ResManager;
using game::LuaFramework::SoundManager;

namespace {

// At 0.05 s a frame, a short clip lasts 10 frames and the 0.1 s repeat interval of a level lasts
// 2.
constexpr float kDt = 0.05f;
constexpr float kShort = 0.5f;  // length of every short clip
// Far longer than the time stepped in any music test here, so the music does not reach its end
// while a test is looking at it.
constexpr float kMusic = 10.0f;

// Development-mode resources: <root>/Resources is the data folder and the
// resources root, so "Sounds/UISounds/x" reads <root>/Resources/Res/Sounds/UISounds/x.
class SoundManagerTest : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        // Preferences are closed before the persistent path is redirected, and closed again in
        // TearDown before it is restored, so an open store does not carry over from one folder to
        // the other.
        engine::PlayerPrefs::Close();
        folder.Use(root.Path() / "Resources");
        savedPersistentPath = engine::Application::persistentDataPath;
        engine::Application::persistentDataPath = (root.Path() / "persistent").string();
        engine::AudioClip::RegisterResourceLoaders();
        // Only these keys have a clip file. A test that plays another key must write its clip
        // first.
        for (const char* key : {"ui_click", "ui_add_prop", "coin_collect", "lightball_start", "cell_combo1"})
            WriteClip(std::string(SoundManager::kUISounds) + key, kShort);
        for (const char* key : {"bgm_01", "bgm_03"}) WriteClip(std::string(SoundManager::kBgSounds) + key, kMusic);

        game::GameConfig* gameConfig = test::ContentFolder::DevelopmentConfig("StartGame");
        // Priority 0 selects the High source and 2 the Low one. cell_combo1 is left out on purpose
        // of this list, so it shows the defaults: the Middle source and an unscaled volume.
        gameConfig->soundSetting = nlohmann::json::parse(R"({"sounds": [
            {"name": "ui_add_prop", "priority": 0, "volume": 0.5},
            {"name": "ui_click", "priority": 2, "volume": 0.8}]})");
        framework = engine::GameObject::Create("LuaMain");
        framework->AddComponent<ResManager>();
        sound = framework->AddComponent<SoundManager>();
    }
    // The repeat hook, the loaded clips and the resource tables are static and would leak into the
    // next test. They are emptied while the engine is still up, before the base TearDown runs.
    void TearDown() override {
        SoundManager::LevelRepeatInterval::Install(nullptr);
        SoundManager::loadedClips.clear();
        ResManager::ResetTables();
        test::EngineTest::TearDown();
        // Cached assets must not outlive the engine's object registry at exit.
        folder.Restore();
        engine::PlayerPrefs::Close();
        engine::Application::persistentDataPath = savedPersistentPath;
    }

    // The .mp3 holds only placeholder text. The playing time comes from the .len file beside it,
    // which stores the seconds as text, such as 0.500000.
    void WriteClip(const std::string& path, float seconds) {
        root.Write("Resources/Res/" + path + ".mp3", "clip");
        root.Write("Resources/Res/" + path + ".mp3.len", std::to_string(seconds));
    }
    static void Step(int frames) { Frames(frames, kDt); }
    AudioSource* Source(game::PriorityEnum p) const { return sound->GetAudioSource(static_cast<int>(p)); }
    // The counter only grows during a test, so tests that play several times compare it with a
    // value taken beforehand.
    int Plays(game::PriorityEnum p) const { return Source(p)->oneShotCount(); }
    /// A level runs with the usual 0.1 s repeat interval.
    static void StartLevel() {
        // Installing this object is what makes the manager treat play requests as coming from
        // inside a level; installing nullptr ends the level.
        struct InLevel : SoundManager::LevelRepeatInterval {
            std::optional<float> RepeatInterval() override { return 0.1f; }
        };
        SoundManager::LevelRepeatInterval::Install(std::make_shared<InLevel>());
    }
    // The data manager is added at the first call and then reused, so tests that never call this
    // run without one and still expect sounds to play.
    game::LocalSetting* Switches() {
        if (!data) data = framework->AddComponent<game::LocalDataManager>();
        return data->LocalSetting();
    }

    LogCapture quiet;  // the configuration's start-up lines
    test::TempDir root;
    test::ContentFolder folder;
    std::string savedPersistentPath;
    engine::GameObject* framework = nullptr;
    SoundManager* sound = nullptr;
    game::LocalDataManager* data = nullptr;
};

TEST_F(SoundManagerTest, SettingsPickTheEffectSourceAndScaleTheVolume) {
    EXPECT_EQ(SoundManager::instance.Get(), sound);
    ASSERT_EQ(sound->audioSourcelist.size(), 3u);
    EXPECT_EQ(Source(game::PriorityEnum::High)->priority, 0);
    EXPECT_EQ(Source(game::PriorityEnum::Middle)->priority, 128);
    EXPECT_EQ(Source(game::PriorityEnum::Low)->priority, 256);

    struct Case {
        const char* key;
        float volume;
        game::PriorityEnum source;
        float played;
    };
    // The played volume is the requested one times the configured one: 1.0 × 0.5 = 0.5 and 0.5 ×
    // 0.8 = 0.4. The key without an entry keeps its 0.7.
    for (const Case c : {Case{"ui_add_prop", 1.0f, game::PriorityEnum::High, 0.5f},
                         Case{"ui_click", 0.5f, game::PriorityEnum::Low, 0.4f},
                         Case{"cell_combo1", 0.7f, game::PriorityEnum::Middle, 0.7f}}) {
        SCOPED_TRACE(c.key);
        LogCapture log;
        const int before = Plays(c.source);
        EXPECT_FLOAT_EQ(SoundManager::PlaySound(c.key, c.volume), kShort);
        EXPECT_EQ(Plays(c.source), before + 1);
        EXPECT_FLOAT_EQ(Source(c.source)->lastOneShotVolume(), c.played);
        EXPECT_TRUE(log.Contains(std::string("PlaySound ") + c.key));
    }
    // Three requests must give three plays in total, which would expose a sound that was also
    // played on a second source.
    EXPECT_EQ(Plays(game::PriorityEnum::High) + Plays(game::PriorityEnum::Middle) + Plays(game::PriorityEnum::Low), 3);
}

TEST_F(SoundManagerTest, DuringALevelAKeyPlaysOncePerRepeatIntervalExceptCoins) {
    struct Case {
        const char* key;
        bool level;
        int plays;  // of two plays in one frame
    };
    for (const Case c : {Case{"cell_combo1", true, 1}, Case{"coin_collect", true, 2}, Case{"cell_combo1", false, 2}}) {
        SCOPED_TRACE(std::string(c.key) + (c.level ? " in a level" : " outside a level"));
        // The hook left by the previous pass is removed first; otherwise the third case would
        // still run inside a level.
        SoundManager::LevelRepeatInterval::Install(nullptr);
        if (c.level) StartLevel();
        const int before = Plays(game::PriorityEnum::Middle);
        EXPECT_FLOAT_EQ(SoundManager::PlaySound(c.key), kShort);
        EXPECT_FLOAT_EQ(SoundManager::PlaySound(c.key), kShort);  // the length also when blocked
        EXPECT_EQ(Plays(game::PriorityEnum::Middle), before + c.plays);
        // Three frames are 0.15 s, past the 0.1 s interval, so by now a blocked key must have been
        // released.
        Step(3);  // past the interval
        EXPECT_TRUE(sound->playingSounds.empty());
    }
}

TEST_F(SoundManagerTest, ALevelLoadCancellingDelayedCallsDoesNotKeepAKeyBlocked) {
    StartLevel();
    SoundManager::PlaySound("cell_combo1");
    // The timers are cancelled while the key is still within its interval. If its release hung on
    // a delayed call alone, it would never come, and the second play below would be swallowed,
    // leaving the count at 1.
    game::vp_Timer::CancelAll();
    SoundManager::ClearAllSound(true);
    Step(3);
    SoundManager::PlaySound("cell_combo1");
    EXPECT_EQ(Plays(game::PriorityEnum::Middle), 2);
}

TEST_F(SoundManagerTest, SoundSwitchOffPlaysAndLoadsNothing) {
    Switches()->SetSoundOn(false);
    EXPECT_EQ(SoundManager::PlaySound("ui_click"), 0.0f);
    EXPECT_EQ(SoundManager::PlaySound("ui_click", 1.0f, 3, "loop"), 0.0f);
    SoundManager::PlayRainbowSound();
    // Forty frames are 2 s, longer than the 1.5 s that three repeats would take, so a repeat
    // started in spite of the switch would show up in the count.
    Step(40);
    EXPECT_TRUE(SoundManager::loadedClips.empty());
    EXPECT_EQ(Plays(game::PriorityEnum::Low), 0);
    EXPECT_FALSE(SoundManager::rainbowSource);
}

TEST_F(SoundManagerTest, MusicFollowsTheMusicSwitch) {
    game::LocalSetting* switches = Switches();
    switches->SetMusicOn(false);
    // With music switched off the call still returns a fully prepared source, with clip, loop and
    // volume set, but does not start it. That is what lets the switch start the music later
    // without another PlayBgSound.
    AudioSource* bg = SoundManager::PlayBgSound(game::BgSoundKey::Main);
    ASSERT_NE(bg, nullptr);
    ASSERT_TRUE(bg->clip);
    EXPECT_EQ(bg->clip->name, "bgm_01");
    EXPECT_TRUE(bg->loop);
    EXPECT_FLOAT_EQ(bg->volume, 0.5f);
    EXPECT_FALSE(bg->isPlaying());

    // Music off counts as surviving a sound-only clear: the clip stays set.
    SoundManager::ClearAllSound(true);
    EXPECT_TRUE(bg->clip);

    switches->SetMusicOn(true);
    EXPECT_TRUE(bg->isPlaying());
    switches->SetMusicOn(false);
    EXPECT_FALSE(bg->isPlaying());
}

TEST_F(SoundManagerTest, TheSameMusicKeepsPlayingAndAnotherUnloadsTheOldClip) {
    AudioSource* bg = SoundManager::PlayBgSound(game::BgSoundKey::Main, 0.3f);
    Step(20);
    const float position = bg->time();
    EXPECT_GT(position, 0.5f);

    // Asking for the music that is already playing returns the same source and changes nothing:
    // the position is not rewound and the new volume 0.9 is ignored in favour of the original 0.3.
    EXPECT_EQ(SoundManager::PlayBgSound(game::BgSoundKey::Main, 0.9f), bg);
    EXPECT_FLOAT_EQ(bg->time(), position);
    EXPECT_FLOAT_EQ(bg->volume, 0.3f);

    SoundManager::PlayBgSound(game::BgSoundKey::Match);
    EXPECT_EQ(bg->clip->name, "bgm_03");
    EXPECT_TRUE(bg->isPlaying());
    EXPECT_FLOAT_EQ(bg->time(), 0.0f);
    // Changing the music must drop the old path from both the static clip table and the manager's
    // own path list, or the two would disagree about what is loaded.
    EXPECT_EQ(SoundManager::loadedClips.count("Sounds/BgSounds/bgm_01"), 0u);
    ASSERT_EQ(sound->_clipPaths.size(), 1u);
    EXPECT_EQ(sound->_clipPaths[0].first, "Sounds/BgSounds/bgm_03");

    SoundManager::PlaySound("ui_click");
    // Passing true clears sounds but spares the music. Both tables end up empty, including the
    // music's entry, while the source keeps its own hold on the clip and plays on; passing false
    // below stops it and releases the clip.
    SoundManager::ClearAllSound(true);
    EXPECT_TRUE(bg->isPlaying());
    EXPECT_TRUE(SoundManager::loadedClips.empty());
    EXPECT_TRUE(sound->_clipPaths.empty());
    EXPECT_TRUE(bg->clip) << "the playing music's asset stays loaded";

    SoundManager::ClearAllSound(false);
    EXPECT_FALSE(bg->isPlaying());
    EXPECT_FALSE(bg->clip);
}

TEST_F(SoundManagerTest, RepeatedSoundsPlayBackToBackUntilStopped) {
    const auto low = game::PriorityEnum::Low;  // ui_click's source
    // The returned length covers the whole series, 3 × 0.5 = 1.5 s. The checks fall at 0.25 s,
    // 0.75 s and 2.75 s, giving one, two and finally three plays, with no fourth.
    EXPECT_FLOAT_EQ(SoundManager::PlaySound("ui_click", 1.0f, 3, "three"), 3 * kShort);
    Step(5);
    EXPECT_EQ(Plays(low), 1);
    Step(10);
    EXPECT_EQ(Plays(low), 2);
    Step(40);
    EXPECT_EQ(Plays(low), 3);

    // Stopping by the id ends the repeat.
    SoundManager::PlaySound("ui_click", 1.0f, -1, "forever");
    Step(25);
    const int playing = Plays(low);
    SoundManager::StopSound("forever");
    Step(40);
    EXPECT_EQ(Plays(low), playing);
}

TEST_F(SoundManagerTest, ARepeatStartedWithoutAnIdStopsByItsKeyAndByClearingAll) {
    const auto low = game::PriorityEnum::Low;
    struct Case {
        const char* how;
        void (*stop)();
    };
    // Without an id the repeat must still be reachable by its sound key. The lambdas capture
    // nothing, which is what allows them to be stored as plain function pointers.
    for (const Case c : {Case{"StopSound(key)", [] { SoundManager::StopSound("ui_click"); }},
                         Case{"ClearAllSound()", [] { SoundManager::ClearAllSound(); }}}) {
        SCOPED_TRACE(c.how);
        // An endless repeat has no finite length, and the caller sees this as a negative result.
        EXPECT_LT(SoundManager::PlaySound("ui_click", 1.0f, -1), 0.0f);
        Step(25);
        c.stop();
        // The plays of the first pass are still in the counter, so the pass is judged by the count
        // not moving after the stop, not by its absolute value.
        const int stopped = Plays(low);
        EXPECT_GT(stopped, 0);
        Step(40);
        EXPECT_EQ(Plays(low), stopped);
    }
}

TEST_F(SoundManagerTest, RainbowSoundHasItsOwnSourceAndUnloadingKeepsOtherSources) {
    SoundManager::PlayRainbowSound();
    ASSERT_TRUE(SoundManager::rainbowSource);
    EXPECT_EQ(SoundManager::rainbowSource->oneShotCount(), 1);
    EXPECT_EQ(Plays(game::PriorityEnum::Middle), 0);

    AudioSource* bg = SoundManager::PlayBgSound(game::BgSoundKey::Main);
    // Unloading one clip must leave the music untouched. The later request for an unknown name
    // changes nothing either, so the single remaining path is that of the music.
    SoundManager::UnloadSound(SoundKey::lightball_start);
    EXPECT_EQ(SoundManager::loadedClips.count("Sounds/UISounds/lightball_start"), 0u);
    EXPECT_TRUE(bg->isPlaying());
    SoundManager::UnloadSound("no_such_clip");
    EXPECT_EQ(sound->_clipPaths.size(), 1u);
}

TEST_F(SoundManagerTest, DestroyingTheManagerStopsTheMusic) {
    AudioSource* bg = SoundManager::PlayBgSound(game::BgSoundKey::Main);
    // Only the manager component is destroyed, so the source it used can still be read through bg.
    // The static handle must be empty afterwards, and a static PlaySound without a manager returns
    // 0 instead of failing.
    engine::DestroyImmediate(sound);
    EXPECT_FALSE(bg->isPlaying());
    EXPECT_FALSE(SoundManager::bgAudioSource);
    EXPECT_EQ(SoundManager::PlaySound("ui_click"), 0.0f);
}

TEST(SoundKeyTest, EveryKeyHoldsItsNameExceptTheRenamedOnes) {
    const std::map<std::string, std::string> renamed{{"Combo1", "cell_combo1"},
                                                     {"Combo2", "cell_combo2"},
                                                     {"Combo3", "cell_combo3"},
                                                     {"Combo4", "cell_combo4"},
                                                     {"Combo5", "cell_combo5"},
                                                     {"Combo6", "cell_combo6"},
                                                     {"MatchFail", "cell_no_match"},
                                                     {"CollectTarget", "cell_collect_done.mp3"},
                                                     {"MergeBomb", "special_cell_made"},
                                                     {"TriggerBomb", "special_cell_bomb"},
                                                     {"TriggerRocket", "special_cell_rocket"},
                                                     {"GenPreLevelProp", "booster_change_on_game_start"},
                                                     {"ClickProp", "ui_add_prop"},
                                                     {"Click", "ui_click"},
                                                     {"LowStepsTip", "ui_last_5_moves"},
                                                     {"gem_collect", "diamonds"}};
    // The total is compared with the number of distinct names gathered below, so a name entered
    // twice makes the second check fail even though the total is right.
    ASSERT_EQ(SoundKey::All().size(), 89u);
    std::set<std::string> names;
    for (const SoundKey::Entry& entry : SoundKey::All()) {
        names.insert(std::string(entry.name));
        const auto r = renamed.find(std::string(entry.name));
        // Keys found in the map must hold the listed value, for example Click holds ui_click; any
        // other key must hold exactly its own name.
        EXPECT_EQ(*entry.value, r != renamed.end() ? r->second : std::string(entry.name));
    }
    EXPECT_EQ(names.size(), 89u);
}

TEST(SoundSettingTest, MalformedEntriesAreLoggedAndSkippedOrDefaulted) {
    LogCapture log;
    const auto setting = game::SoundSetting::FromJson(nlohmann::json::parse(R"({"sounds": [
        {"name": "a", "priority": 2, "volume": 0.25},
        {"priority": 1},
        {"name": "b", "priority": 7, "volume": "loud"},
        5]})"),
                                                      "test");
    ASSERT_EQ(setting.sounds.size(), 2u);
    EXPECT_EQ(setting.sounds[0].priority, game::PriorityEnum::Low);
    EXPECT_FLOAT_EQ(setting.sounds[0].volume, 0.25f);
    EXPECT_EQ(setting.sounds[1].priority, game::PriorityEnum::Middle);
    EXPECT_FLOAT_EQ(setting.sounds[1].volume, 1.0f);
    // The four errors are the entry without a name, the priority 7, the volume "loud" and the bare
    // 5. The first and last drop the entry, while the middle two keep "b" with Middle priority and
    // volume 1. The count is taken before the calls below add errors of their own.
    EXPECT_EQ(log.Count(LogType::Error), 4u);

    EXPECT_TRUE(game::SoundSetting::FromJson(nullptr, "test").sounds.empty());
    EXPECT_TRUE(game::SoundSetting::FromJson(nlohmann::json::array(), "test").sounds.empty());
    EXPECT_TRUE(log.Contains(LogType::Error, "SoundSetting test: expected an object"));
}

TEST_F(SoundManagerTest, ScriptsPlaySoundsAndRebindKeys) {
    engine::lua::LuaState lua;
    game::LuaManager::RegisterApi(lua);
    // The looped call asks for two plays of a 0.5 s clip and so returns 1.0. The script also
    // passes nil as an id, both when playing and when stopping, and this must not raise an error.
    ASSERT_TRUE(lua.DoString(R"(
        assert(SoundKey.Click == "ui_click" and BgSoundKey.Match == "bgm_03")
        assert(SoundManager.instance == SoundManager.instance and SoundManager.soundRoot == "Sounds/")
        length = SoundManager.PlaySound(SoundKey.ClickProp)
        looped = SoundManager.PlaySound(SoundKey.Click, 1, 2, nil)
        SoundManager.StopSound(nil)
        SoundManager.PlayBgSound(BgSoundKey.Main)
        SoundManager.ClearAllSound(true)
        BgSoundKey.Main = "bgm_03"
        assert(SoundKey.New() ~= nil)
        assert(length == 0.5 and looped == 1.0, tostring(length) .. " " .. tostring(looped))
    )"));
    EXPECT_EQ(Plays(game::PriorityEnum::High), 1);
    EXPECT_EQ(game::BgSoundKey::Main, "bgm_03");
    EXPECT_TRUE(SoundManager::bgAudioSource->isPlaying());
    // The script's assignment wrote through to the static C++ key, which outlives the Lua state,
    // so the original value is put back for later tests.
    game::BgSoundKey::Main = "bgm_01";
}

}  // namespace
