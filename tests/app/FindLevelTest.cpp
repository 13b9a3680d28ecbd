/*
 * Runs the find-the-difference level manager against a local HTTP server and a data folder,
 * covering configuration updates, level updates, level building, the end-of-animation event and
 * the level parser. Most tests write stored files, serve remote ones, start a version check, then
 * let frames run until the requests are done. Results are read from the stored files, the
 * manager's cache, the captured log, the dispatched configurations and the server's hit counts.
 * The fixture must boot the player before it brings the network up and points the game at the
 * server.
 */
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/config/GameConfig.h"
#include "core/events/MessageCenter.h"
#include "core/events/MsgKey.h"
#include "core/util/MD5.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/Transform.h"
#include "match/level/CompleteAniEvent.h"
#include "match/level/FindLevelData.h"
#include "match/level/LevelFile.h"
#include "match/level/LoadFindLevelMgr.h"
#include "tests/app/PlayerFixture.h"
#include "tests/support/HttpServer.h"

using engine::LogType;
using game::LoadFindLevelMgr;
namespace fs = std::filesystem;

namespace {

// The server's version is one above the build's, so a check finds an update by default; a test
// that sets `version` to kBuild turns updates off.
constexpr int kBuild = 100000;
constexpr int kServer = 100001;

// Digests come from the game's own MD5 routine, so the lists written here have its exact text
// form.
std::string Md5(const std::string& text) {
    return game::SDK::Scripts::Utils::MD5::GetMD5(text);
}
// The id is the only part that varies, which is enough to give each level a different digest:
// LevelText(3) and LevelText(5) can't be mistaken for one another.
std::string LevelText(int id) {
    return R"({"id": )" + std::to_string(id) + R"(, "bg": "room", "leftInfoDic": {}, "rightInfoDic": {}})";
}

// The player booted offline from the shipped content, then a content server
// and a spot-the-difference version newer than the build's.
class FindLevelTest : public test::PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        // Main only logs here, so this script opens no screen of its own; the network is switched
        // on only after the boot is over.
        ASSERT_TRUE(BootOfflineWith("function Main() LogCtrl.Log('Main.lua: Main runs') end\n"));
        engine::Application::internetReachability = engine::NetworkReachability::ReachableViaLocalAreaNetwork;
        server = std::make_unique<test::HttpServer>();
        game::GameConfig::Instance()->CDNRootPath = server->Url() + "/cdn/";
        game::GameConfig::Instance()->localFindLvVersion = kBuild;
        // Keeps a reference to the fixture's `version`, not a copy, so a test can change the
        // version after SetUp and the next check sees it.
        struct Switches : game::LoadFindLevelSdk {
            explicit Switches(int& v) : chosen(v) {}
            int FindLevelVersion() override { return chosen; }
            int& chosen;
        };
        game::LoadFindLevelSdk::Install(std::make_shared<Switches>(version));
        // Records one entry per dispatch, in order. A missing or nil argument becomes nullopt,
        // which keeps "no text" apart from an empty text.
        game::MessageCenter::Add(
            game::MsgKey::InitFindCfg, game::MsgListener([this](game::BaseMsg& msg) {
                const auto& args = *msg.args;
                configs.push_back(!args.empty() && !args[0].IsNil() ? std::optional(args[0].AsText()) : std::nullopt);
            }));
        mgr = LoadFindLevelMgr::Ins();
        // Cleared last, so a line logged during the boot can't satisfy a test's log check.
        log.Clear();
    }
    // The installed switches refer to a field of this fixture, so they are taken out before it is
    // destroyed.
    void TearDown() override {
        game::LoadFindLevelSdk::Install(nullptr);
        server.reset();
        PlayerTest::TearDown();
    }
    // Remote("Level", "Level_5.txt") gives /cdn/Level/FindDifferent/100001/Level/Level_5.txt. The
    // version is part of the path, so a request made with the build's version would not count as a
    // hit here.
    static std::string Remote(const std::string& kind, const std::string& name) {
        return "/cdn/Level/FindDifferent/" + std::to_string(kServer) + "/" + kind + "/" + name;
    }
    fs::path Stored(const std::string& relative) const { return data.Path() / "DifferenLevel" / relative; }
    // Returns nullopt for an absent file, so a comparison with the expected text fails cleanly
    // instead of reading a path that isn't there.
    std::optional<std::string> StoredText(const std::string& relative) const {
        if (!fs::exists(Stored(relative))) return std::nullopt;
        return test::ReadFile(Stored(relative));
    }
    // Frames until no request has been in flight for a while: the updates
    // chain routines and requests over many frames.
    void Settle() {
        int quiet = 0;
        // Thirty idle frames in a row end the wait, and one pending request sets the count back to
        // 0, which bridges the gaps between chained requests. The cap of 5000 frames ends the loop
        // if a request never finishes; the test's own checks then have to notice.
        for (int i = 0; i < 5000 && quiet < 30; ++i) {
            quiet = engine::WebRequest::PendingCount() == 0 ? quiet + 1 : 0;
            TickWeb();
        }
    }

    std::unique_ptr<test::HttpServer> server;
    int version = kServer;
    std::vector<std::optional<std::string>> configs;
    LoadFindLevelMgr* mgr = nullptr;
};

TEST_F(FindLevelTest, ScriptsBuildTheShippedLevelWithPairedInvisibleRightItems) {
    // The level is loaded from Lua, so this also covers the script binding, including nil for the
    // second argument and a Lua function as the callback.
    data.Write("lua/Build.lua",
               "LoadFindLevelMgr.Ins:LoadFindLevel('DifferenLevel/LevelTxt/Level_1', nil, function(root)\n"
               "  LogCtrl.Log('built ' .. root.name .. ' ' .. LoadFindLevelMgr.cfgName)\n"
               "end)\n");
    version = kBuild;  // packaged levels only
    ASSERT_TRUE(game::LuaManager::Instance()->DoFile("Build.lua"));
    // No frames run between the script and this check, so the callback must have been called
    // before DoFile returned.
    ASSERT_TRUE(log.Contains("built Level_1 FinLevelConfig.txt"));

    engine::GameObject* root = engine::GameObject::Find("Level_1");
    ASSERT_NE(root, nullptr);
    engine::Transform* left = root->transform()->Find("leftbg/leftImage/pool");
    engine::Transform* right = root->transform()->Find("rightbg/rightImage/pool");
    ASSERT_TRUE(left && right);
    ASSERT_EQ(left->childCount(), 3);
    ASSERT_EQ(right->childCount(), 3);
    // The second of the three left items is hidden in the shipped level.
    const bool leftShown[] = {true, false, true};
    for (int k = 0; k < 3; ++k) {
        engine::GameObject* l = left->GetChild(k)->gameObject();
        engine::GameObject* r = right->GetChild(k)->gameObject();
        // Children keep the level's order: 101, 102, 103 on the left pair with 201, 202, 203 on
        // the right.
        EXPECT_EQ(l->name, std::to_string(101 + k));
        EXPECT_EQ(r->name, std::to_string(201 + k));
        EXPECT_EQ(l->activeSelf(), leftShown[k]) << k;
        EXPECT_EQ(r->activeSelf(), leftShown[k]) << k;  // follows the left item, not its own flag
        EXPECT_EQ(l->GetComponent<engine::Image>()->color.a, 1.0f);
        // Right items are hidden by a zero alpha, not by deactivation: an item whose left partner
        // is shown stays active.
        EXPECT_EQ(r->GetComponent<engine::Image>()->color.a, 0.0f);
        ASSERT_TRUE(l->GetComponent<engine::Image>()->sprite);
    }
    const auto* lamp = left->GetChild(0)->gameObject()->GetComponent<engine::Image>();
    EXPECT_EQ(lamp->sprite->name, "lamp");
    EXPECT_EQ(lamp->rectTransform()->anchoredPosition, glm::vec2(-120.5f, 40.0f));
    EXPECT_EQ(lamp->rectTransform()->sizeDelta, glm::vec2(48.0f, 96.0f));
    EXPECT_EQ(root->transform()->Find("leftbg/leftImage")->gameObject()->GetComponent<engine::Image>()->sprite->name,
              "room");
}

TEST_F(FindLevelTest, ConfigurationIsDispatchedFromTheStoredCopyAndReplacedWhenTheServerDiffers) {
    struct Case {
        const char* remote;
        std::size_t events;
        bool downloaded;
    };
    // With equal texts the stored copy is dispatched once. With a newer remote text the stored
    // copy still goes out first, and the new one follows as a second event.
    for (const Case c : {Case{"stored", 1, false}, Case{"newer", 2, true}}) {
        SCOPED_TRACE(c.remote);
        configs.clear();
        data.Write("DifferenLevel/FindTxt/FinLevelConfig.txt", "stored");
        server->Serve(Remote("Cfg", "FinLevelConfig.txt"), c.remote);
        // The server lives through both cases and its count keeps growing, so only the difference
        // belongs to this round.
        const int hitsBefore = server->Hits(Remote("Cfg", "FinLevelConfig.txt"));
        mgr->CheckCfgVersion();
        Settle();
        ASSERT_EQ(configs.size(), c.events);
        EXPECT_EQ(configs[0], "stored");
        EXPECT_EQ(configs.back(), c.remote);
        EXPECT_EQ(StoredText("FindTxt/FinLevelConfig.txt"), c.remote);
        // Comparing with the server costs one request even when nothing changed; a differing file
        // costs a second one.
        EXPECT_EQ(server->Hits(Remote("Cfg", "FinLevelConfig.txt")) - hitsBefore, c.downloaded ? 2 : 1);
    }
}

TEST_F(FindLevelTest, NoNewerVersionOnlyLogsAndTheStoredCopyFallsBackToThePackagedOne) {
    version = kBuild;
    mgr->CheckCfgVersion();
    Settle();
    // Without a newer version not even the stored configuration is dispatched.
    EXPECT_TRUE(configs.empty());
    EXPECT_TRUE(server->Requests().empty());

    // The starting text lacks "hintCost", so a callback that never runs fails the last check,
    // while one that passes no text fails the assertion before it.
    std::optional<std::string> got = "unset";
    mgr->LvCfgAsset(LoadFindLevelMgr::TextCallback([&](std::optional<std::string> text) { got = text; }));
    Settle();
    ASSERT_TRUE(got.has_value());
    EXPECT_NE(got->find("hintCost"), std::string::npos);  // the packaged configuration
}

TEST_F(FindLevelTest, LevelUpdateDeletesDroppedLevelsDownloadsNewOnesAndStoresTheListLast) {
    const std::string three = LevelText(3);
    const std::string five = LevelText(5);
    data.Write("DifferenLevel/LevelTxt/Level_3.txt", three);
    data.Write("DifferenLevel/LevelTxt/Level_4.txt", LevelText(4));
    // A list holds id?digest entries joined by "|". Level 3's digest matches its file, and level 4
    // is on this old list but not on the new one.
    data.Write("DifferenLevel/LevelTxt/levelsMd5List.dat", "3?" + Md5(three) + "|4?" + Md5("old"));
    // Against the old list, 3 is unchanged, 4 is dropped, 5 is new and "x" is no id.
    const std::string list = "3?" + Md5(three) + "|x?bad|5?" + Md5(five);
    server->Serve(Remote("Level", "levelsMd5List.dat"), list);
    server->Serve(Remote("Level", "Level_5.txt"), five);

    mgr->CheckFindLevelVersion();
    Settle();

    EXPECT_FALSE(fs::exists(Stored("LevelTxt/Level_4.txt")));
    EXPECT_EQ(StoredText("LevelTxt/Level_5.txt"), five);
    // The list is stored exactly as served, bad entry included, so one unusable entry doesn't hold
    // back the rest of the update.
    EXPECT_EQ(StoredText("LevelTxt/levelsMd5List.dat"), list);
    EXPECT_EQ(server->Hits(Remote("Level", "Level_3.txt")), 0);
    EXPECT_TRUE(log.Contains(LogType::Error, "x?bad"));  // not an id: named, never used as a file
    const auto& cache = mgr->levelCache();
    // Cache keys carry no .txt extension. The assertion also guards the at() calls below, which
    // throw on a missing key.
    for (const char* key : {"DifferenLevel/LevelTxt/Level_3", "DifferenLevel/LevelTxt/Level_5"})
        ASSERT_EQ(cache.count(key), 1u) << key;
    EXPECT_EQ(cache.at("DifferenLevel/LevelTxt/Level_5"), five);
    EXPECT_EQ(cache.at("DifferenLevel/LevelTxt/Level_3"), three);
    // The cache is filled from the stored list as each level arrives, so the
    // dropped level is cached only when that read came before the new list
    // was stored; either way it has no text (neither stored nor packaged).
    if (const auto dropped = cache.find("DifferenLevel/LevelTxt/Level_4"); dropped != cache.end()) {
        EXPECT_EQ(dropped->second, std::nullopt);
    }
}

TEST_F(FindLevelTest, ALevelThatFailsItsDigestIsNotStoredAndTheListStaysForTheNextUpdate) {
    // The digest belongs to another text, so the download itself succeeds and only the comparison
    // fails.
    server->Serve(Remote("Level", "levelsMd5List.dat"), "5?" + Md5("something else"));
    server->Serve(Remote("Level", "Level_5.txt"), LevelText(5));
    mgr->CheckFindLevelVersion();
    Settle();
    EXPECT_FALSE(fs::exists(Stored("LevelTxt/Level_5.txt")));
    EXPECT_FALSE(fs::exists(Stored("LevelTxt/levelsMd5List.dat")));
    EXPECT_TRUE(log.Contains(LogType::Error, "refused: its MD5"));

    // Since no list was stored, level 5 still counts as new and is requested again, giving two
    // hits in total.
    mgr->CheckFindLevelVersion();
    Settle();
    EXPECT_EQ(server->Hits(Remote("Level", "Level_5.txt")), 2);
}

TEST_F(FindLevelTest, ACachedLevelWithoutTextStillAnswersTheCaller) {
    // Both lists agree on level 7, but its file is neither stored nor served, so the update leaves
    // a cache entry without text.
    data.Write("DifferenLevel/LevelTxt/levelsMd5List.dat", "7?" + Md5("gone"));
    server->Serve(Remote("Level", "levelsMd5List.dat"), "7?" + Md5("gone"));
    mgr->CheckFindLevelVersion();
    Settle();
    ASSERT_EQ(mgr->levelCache().count("DifferenLevel/LevelTxt/Level_7"), 1u);

    int calls = 0;
    // Starts from a looked-up object instead of null, so a null passed to the callback can be told
    // from a variable left untouched.
    engine::GameObject* got = engine::GameObject::Find("LuaMain");
    mgr->LoadFindLevel("DifferenLevel/LevelTxt/Level_7", nullptr,
                       LoadFindLevelMgr::LevelCallback([&](engine::GameObject* root) {
                           ++calls;
                           got = root;
                       }));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(got, nullptr);
}

TEST_F(FindLevelTest, AnimationEndCallsItsCallbackOnceAndReleasesTheObject) {
    engine::GameObject* go = engine::GameObject::Create("Ani");
    auto* event = go->AddComponent<game::CompleteAniEvent>();
    // With no callback set, the call must still set the flag and log.
    event->AniCompleteCallBack();
    EXPECT_TRUE(event->IsCompleteAni);
    EXPECT_TRUE(log.Contains("找茬关卡动画播放完毕"));

    int calls = 0;
    event->mCallBack = [&] { ++calls; };
    event->AniCompleteCallBack();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(event->mCallBack);
    engine::Ref<engine::GameObject> handle(go);
    // The handle turns false once the object is destroyed, which is checked after a frame has run.
    TickWeb();
    EXPECT_FALSE(handle);
}

TEST(FindLevelData, ReadsTheLevelAndRefusesBadFieldsByName) {
    engine::LogCapture log;
    // The unknown key "extra" is ignored and the absent rightInfoDic reads as empty. Items are
    // found by their dictionary key, here 0, not by their own id, here 1.
    const auto level = game::FindLevelData::Read(
        R"({"id": 9, "bg": "b", "extra": 1, "leftInfoDic": {"0": {"id": 1, "isHide": true, "name": "n", "x": 1.5, "y": 2}}})",
        "L9");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->id, 9);
    EXPECT_EQ(level->leftInfoDic.Find(0)->x, 1.5f);
    EXPECT_TRUE(level->rightInfoDic.empty());

    struct Bad {
        std::string text;
        const char* named;
    };
    const std::string deep = "{\"bg\": " + std::string(100000, '[') + std::string(100000, ']') + ", \"id\": 1}";
    // Each text is paired with a fragment its error must contain. A nested field is named by its
    // dotted path, as in rightInfoDic.0.isHide, and the last text is one byte over the 4194304
    // limit.
    for (const Bad& b :
         {Bad{"not json", "bad refused"}, Bad{"[1]", "bad refused"}, Bad{R"({"id": "9"})", "id"},
          Bad{R"({"leftInfoDic": {"a": {}}})", "leftInfoDic"},
          Bad{R"({"rightInfoDic": {"0": {"isHide": 1}}})", "rightInfoDic.0.isHide"},
          Bad{R"({"leftInfoDic": []})", "leftInfoDic"}, Bad{deep, "values nested deeper than 256 levels"},
          Bad{std::string(game::LevelFile::kMaxFileBytes + 1, ' '), "more than the 4194304 allowed"}}) {
        // Two of the texts are huge, so the trace shows just the first 40 characters.
        SCOPED_TRACE(b.text.substr(0, 40));
        log.Clear();
        EXPECT_EQ(game::FindLevelData::Read(b.text, "bad"), nullptr);
        EXPECT_TRUE(log.Contains(engine::LogType::Error, b.named));
    }
}

}  // namespace
