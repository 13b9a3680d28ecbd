/*
 * Runs the level loader against a test HTTP server and a temporary folder holding both the
 * packaged levels and the device's data. An update reads the digest list, downloads levels whose
 * digest changed, and records in originLevelList which levels may come from the device; a later
 * load then picks the downloaded or the packaged copy. The tests tell the two apart by limitStep,
 * request hits and dispatched events. The resource root, data path, installed switches and list
 * name are shared statics, so SetUp and TearDown must stay paired, also between the cases of a
 * table.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/config/GameConfig.h"
#include "core/events/MessageCenter.h"
#include "core/events/MsgKey.h"
#include "core/util/MD5.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/WebRequest.h"
#include "engine/lua/LuaState.h"
#include "match/level/LoadLevelMgr.h"
#include "tests/app/PlayerFixture.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/HttpServer.h"
#include "tests/support/TestSupport.h"

using engine::LogCapture;
using engine::LogType;
using game::LevelData;
using game::LoadLevelMgr;
namespace fs = std::filesystem;

namespace {

// The build has to be older than the server's version for a downloaded copy to win. One load case
// sets both to 100, and the packaged copy is used.
constexpr int kBuildVersion = 100;
constexpr int kServerVersion = 200;

// A level of two rows; `limitStep` tells the copies apart. The board takes
// up to 13 columns.
std::string LevelText(int id, int limitStep, int cols = 2) {
    std::string cells;
    // Cell ids alternate, so two columns give "1001, 1002, 1001, 1002". The count follows `cols`,
    // which keeps the text consistent even for a board that is too wide: 14 columns give 28 cells,
    // and only the width is at fault.
    for (int i = 0; i < 2 * cols; ++i) cells += (i ? ", " : "") + std::to_string(1001 + i % 2);
    return R"({"id": )" + std::to_string(id) + R"(, "limitStep": )" + std::to_string(limitStep) +
           R"(, "boardSize": {"row": 2, "col": )" + std::to_string(cols) + R"(}, "initElements": [)" + cells + "]}";
}
// Packaged copies have limitStep 10 + id, served copies 100 + id.
int Packaged(int id) {
    // The two ranges do not meet for the ids used here: level 2 is 12 when packaged and 102 when
    // served, so one number names the source of a load.
    return 10 + id;
}
int Served(int id) {
    return 100 + id;
}

std::string Md5(const std::string& text) {
    return game::SDK::Scripts::Utils::MD5::GetMD5(text);
}
// One list entry is the id, a question mark and the digest of the exact text; entries are joined
// with "|".
std::string Entry(int id, const std::string& text) {
    return std::to_string(id) + "?" + Md5(text);
}

// What one LoadLevelData delivered: nothing yet, null (-1) or the limitStep.
struct Delivery {
    // Step() gives -1 both for a null level and for a callback that has not run, so the count is
    // needed to tell the two apart.
    int calls = 0;
    std::shared_ptr<LevelData> level;
    int Step() const { return level ? level->limitStep : -1; }
};

class LoadLevelTest : public test::EngineTest {
protected:
    // Fresh() calls this again on the same fixture object, so members a test may have changed,
    // such as the version and the event count, are reset here and not only by their initialisers.
    void SetUp() override {
        test::EngineTest::SetUp();
        dir = std::make_unique<test::TempDir>();
        server = std::make_unique<test::HttpServer>();
        serverVersion = kServerVersion;
        loadedEvents = 0;
        game::MessageCenter::ClearAll();
        // The old roots have to be read before the next lines replace them, since TearDown puts
        // these values back.
        savedRoot = engine::Resources::Root();
        savedData = engine::Application::persistentDataPath;
        engine::Resources::SetRoot((dir->Path() / "Resources").string());
        engine::Application::persistentDataPath = (dir->Path() / "data").string();
        // Only levels 1 to 3 are packaged; a test that wants a missing level asks for another id,
        // such as 9.
        for (int id = 1; id <= 3; ++id)
            dir->Write("Resources/Level/" + std::to_string(id) + ".json", LevelText(id, Packaged(id)));

        config = engine::GameObject::Create("Config")->AddComponent<game::GameConfig>();
        config->CDNRootPath = server->Url() + "/cdn/";
        config->localLevelVersion = kBuildVersion;
        // Reads the fixture's member at each call, so a test can change `serverVersion` after
        // SetUp and the loader's next query sees it. It holds a plain reference to the fixture,
        // which is why TearDown uninstalls it.
        struct Switches : game::LoadLevelSdk {
            explicit Switches(LoadLevelTest& t) : test(t) {}
            int LevelVersion() override { return test.serverVersion; }
            LoadLevelTest& test;
        };
        game::LoadLevelSdk::Install(std::make_shared<Switches>(*this));
        // The listener captures `this` and would dangle after the test; TearDown's ClearAll
        // removes it.
        game::MessageCenter::Add(game::MsgKey::LoadedMatchRes,
                                 game::MsgListener([this](game::BaseMsg&) { ++loadedEvents; }));
        mgr = LoadLevelMgr::Ins();
        // Drops whatever setting up logged, so checks for zero errors concern the test body alone.
        // The capture itself lives as long as the fixture and is not rebuilt by Fresh().
        log.Clear();
    }
    void TearDown() override {
        game::LoadLevelSdk::Install(nullptr);
        // A static that tests and scripts overwrite; left changed, it would send the next test's
        // update to another list.
        LoadLevelMgr::MD5_FILE_NAME = "levelsMd5List.dat";
        game::MessageCenter::ClearAll();
        engine::Resources::UnloadAll();
        engine::Resources::SetRoot(savedRoot);
        engine::Application::persistentDataPath = savedData;
        // The server and the folder are released after the base teardown, so both still exist
        // while the engine side shuts down.
        test::EngineTest::TearDown();
        server.reset();
        dir.reset();
    }
    // A clean start for the next case of a table.
    void Fresh() {
        // The framework still calls TearDown once after the test body, which matches the SetUp
        // made here. `config`, `mgr`, `server` and `dir` are replaced, so pointers or references
        // taken before this call must not be used after it.
        TearDown();
        SetUp();
    }

    static std::string RemotePath(const std::string& name) {
        return "/cdn/Level/" + std::to_string(kServerVersion) + "/" + name;
    }
    // Served and stored copies share this name; the packaged ones written by SetUp end in .json
    // instead.
    static std::string LevelFile(int id) { return std::to_string(id) + ".txt"; }

    // Serves the files and a digest list naming each by its true MD5; returns the list.
    std::string Publish(const std::map<int, std::string>& files, const std::string& extraEntries = "") {
        // Extra entries come first and the levels follow in ascending id order, because the map is
        // sorted. A separator is added whenever the list is not empty, so extra text that already
        // ends in "|" produces an empty entry in between.
        std::string list = extraEntries;
        for (const auto& [id, text] : files) {
            server->Serve(RemotePath(LevelFile(id)), text);
            list += (list.empty() ? "" : "|") + Entry(id, text);
        }
        server->Serve(RemotePath(LoadLevelMgr::MD5_FILE_NAME), list);
        return list;
    }

    fs::path Stored(const std::string& name) const { return dir->Path() / "data" / "Level" / name; }
    // A missing file gives nullopt and an empty one an empty string, so a test can tell "never
    // written" from "written empty".
    std::optional<std::string> StoredText(const std::string& name) const {
        if (!fs::exists(Stored(name))) return std::nullopt;
        return test::ReadFile(Stored(name));
    }
    void Store(const std::string& name, const std::string& text) const { dir->Write("data/Level/" + name, text); }

    // CheckVersion only starts the work; the ticks carry its web requests through until none is
    // pending, so results may be checked on return.
    void RunUpdate() {
        mgr->CheckVersion();
        test::TickUntilWebIdle();
    }

    // Works for both ways a level can arrive: a callback run inside LoadLevelData or one that
    // needs web requests to finish first. It also checks that the callback ran exactly once. The
    // callback shares ownership of the record, so a late call would not write to a dead local.
    Delivery Load(int id, bool deepClone = true) {
        auto delivery = std::make_shared<Delivery>();
        mgr->LoadLevelData(id, LoadLevelMgr::LevelCallback([delivery](std::shared_ptr<LevelData> level) {
                               ++delivery->calls;
                               delivery->level = std::move(level);
                           }),
                           deepClone);
        test::TickUntilWebIdle();
        EXPECT_EQ(delivery->calls, 1) << "level " << id;
        return *delivery;
    }

    LogCapture log;
    std::unique_ptr<test::TempDir> dir;
    std::unique_ptr<test::HttpServer> server;
    std::string savedRoot;
    std::string savedData;
    game::GameConfig* config = nullptr;
    LoadLevelMgr* mgr = nullptr;
    // What the installed switches report. RemotePath uses the constant instead, so changing this
    // alters the choice of copy but not the addresses the tests serve.
    int serverVersion = kServerVersion;
    int loadedEvents = 0;
};

// Each level shows one state: 1 has a matching digest in the stored list, 2 has a different one
// and 3 has none. Only 2 and 3 may be fetched.
TEST_F(LoadLevelTest, UpdateDownloadsOnlyChangedLevelsAndStoresTheListAsReceived) {
    const std::string v1 = LevelText(1, Served(1));
    Store(LevelFile(1), v1);
    Store("levelsMd5List.dat", Entry(1, v1) + "|2?old");
    const std::string list = Publish({{1, v1}, {2, LevelText(2, Served(2))}, {3, LevelText(3, Served(3))}});

    RunUpdate();

    EXPECT_EQ(server->Hits(RemotePath(LevelFile(1))), 0);
    EXPECT_EQ(server->Hits(RemotePath(LevelFile(2))), 1);
    EXPECT_EQ(server->Hits(RemotePath(LevelFile(3))), 1);
    EXPECT_EQ(server->Hits(RemotePath("levelsMd5List.dat")), 1);  // stored as received, not fetched again
    EXPECT_EQ(StoredText("levelsMd5List.dat"), list);
    EXPECT_EQ(StoredText(LevelFile(3)), LevelText(3, Served(3)));
    // Level 1 is included although nothing was downloaded for it: its stored copy is still current
    // and may be loaded.
    EXPECT_EQ(mgr->originLevelList, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(mgr->checkComplete);
    // Counts the levels to download, 2 and 3, not the three entries of the list.
    EXPECT_TRUE(log.Contains("origin level count = 2"));
    EXPECT_EQ(log.Count(LogType::Error), 0u);

    for (int id = 1; id <= 3; ++id) EXPECT_EQ(Load(id).Step(), Served(id));
    EXPECT_EQ(loadedEvents, 0);  // not dispatched for downloaded copies
}

// With identical lists the levels are not compared one by one: level 1 has no stored file here and
// is still not requested, yet it enters originLevelList.
TEST_F(LoadLevelTest, UnchangedListDownloadsAndStoresNothing) {
    const std::string v1 = LevelText(1, Served(1));
    const std::string list = Entry(1, v1);
    Store("levelsMd5List.dat", list);
    Publish({{1, v1}});
    // A rewrite with the same content would pass a text comparison, so the write time is compared.
    const auto before = fs::last_write_time(Stored("levelsMd5List.dat"));

    RunUpdate();

    EXPECT_EQ(server->Hits(RemotePath(LevelFile(1))), 0);
    EXPECT_EQ(fs::last_write_time(Stored("levelsMd5List.dat")), before);
    // The flag stays unset on this path, unlike after an update that downloads or one that fails.
    EXPECT_FALSE(mgr->checkComplete);
    EXPECT_EQ(mgr->originLevelList, (std::vector<int>{1}));
}

// Twelve levels are more than one batch of ten, so the pending count shows whether the limit
// holds.
TEST_F(LoadLevelTest, TenDownloadsStartPerFrame) {
    std::map<int, std::string> files;
    for (int id = 1; id <= 12; ++id) files[id] = LevelText(id, Served(id));
    Publish(files);
    mgr->CheckVersion();
    // The list and the stored list are read one after the other; then the batch starts.
    int frames = 0;
    // While the lists are being read, fewer than ten requests are pending, so the loop waits for
    // one to finish and runs a frame to let the loader go on. The limit of 400 frames turns a
    // stalled loader into a failed check instead of an endless loop.
    while (engine::WebRequest::PendingCount() < 10 && frames++ < 400) {
        if (engine::WebRequest::PendingCount() > 0) engine::WebRequest::WaitForAnyCompletion(std::chrono::seconds(5));
        Frames(1);
    }
    // Starting all the downloads at once would show 12 here.
    EXPECT_EQ(engine::WebRequest::PendingCount(), 10);
    // Runs the rest, including the two levels left over from the first batch; the list file must
    // be there once all twelve are stored.
    test::TickUntilWebIdle();
    for (int id = 1; id <= 12; ++id) EXPECT_EQ(StoredText(LevelFile(id)), files[id]) << id;
    EXPECT_TRUE(fs::exists(Stored("levelsMd5List.dat")));
}

// One changed level goes wrong while another arrives: the broken one is not
// stored (an older download stays as it was), it is served from the build,
// and the stored list is kept so the next update tries again.
TEST_F(LoadLevelTest, FailedLevelDownloadKeepsThePackagedCopyAndTheOldList) {
    // `breakIt` gets the server and the path of level 2, and `logged` is a piece of the error line
    // that this failure must leave.
    struct Case {
        const char* name;
        std::function<void(test::HttpServer&, const std::string& path)> breakIt;
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"wrong MD5", [](test::HttpServer& s, const std::string& p) { s.Serve(p, LevelText(2, 666)); },
         "is not the digest list's"},
        {"503", [](test::HttpServer& s, const std::string& p) { s.FailNext(p, 503); }, "HTTP/1.1 503"},
        {"truncated", [](test::HttpServer& s, const std::string& p) { s.TruncateNext(p, 10); }, ",file="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        const std::string oldList = "2?older";
        Store("levelsMd5List.dat", oldList);
        Store(LevelFile(2), LevelText(2, 902));
        Publish({{2, LevelText(2, Served(2))}, {3, LevelText(3, Served(3))}});
        // Has to follow Publish: the list already names the digest of the good text, so serving
        // limitStep 666 now gives a mismatch, and Publish would otherwise overwrite the replaced
        // file.
        c.breakIt(*server, RemotePath(LevelFile(2)));

        RunUpdate();

        EXPECT_TRUE(log.Contains(LogType::Error, c.logged));
        EXPECT_TRUE(log.Contains(LogType::Error, "load level 2 not exist"));
        EXPECT_EQ(StoredText(LevelFile(2)), LevelText(2, 902));
        EXPECT_EQ(StoredText(LevelFile(3)), LevelText(3, Served(3)));
        EXPECT_EQ(StoredText("levelsMd5List.dat"), oldList);
        // Level 2 is left out, and that is what keeps its older stored copy from being used.
        EXPECT_EQ(mgr->originLevelList, (std::vector<int>{3}));
        // The device still holds a readable copy with limitStep 902, but the load gives 12 from
        // the build.
        EXPECT_EQ(Load(2).Step(), Packaged(2));
        EXPECT_EQ(Load(3).Step(), Served(3));
    }
}

TEST_F(LoadLevelTest, UnreachableListLeavesEveryLevelToTheBuild) {
    struct Case {
        const char* name;
        std::function<std::string(test::HttpServer&)> root;  // the content server root to use
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"503",
         [](test::HttpServer& s) {
             // Only the request for the list fails; level 1 is served normally, so its absence
             // later shows that nothing is downloaded without a list.
             s.FailNext(RemotePath("levelsMd5List.dat"), 503);
             return s.Url() + "/cdn/";
         },
         "HTTP/1.1 503"},
        {"refused connection",
         [](test::HttpServer&) {
             // The server's destructor runs on return, after the address has been copied into the
             // result, so nothing listens there when the update connects.
             test::HttpServer gone;
             return gone.Url() + "/cdn/";  // closed once `gone` is
         },
         "localPath=http://127.0.0.1:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Publish({{1, LevelText(1, Served(1))}});
        // Set after Fresh(), which creates a new config pointing at the working server.
        config->CDNRootPath = c.root(*server);

        RunUpdate();

        EXPECT_TRUE(log.Contains(LogType::Error, "CheckVersion error:"));
        EXPECT_TRUE(log.Contains(LogType::Error, c.logged));
        // A failed check still counts as finished, so loads may cache levels from here on.
        EXPECT_TRUE(mgr->checkComplete);
        EXPECT_TRUE(mgr->originLevelList.empty());
        EXPECT_FALSE(StoredText(LevelFile(1)));
        EXPECT_EQ(Load(1).Step(), Packaged(1));
    }
}

TEST_F(LoadLevelTest, HostileIdsInTheListNeverSteerAPath) {
    const std::string v1 = LevelText(1, Served(1));
    // The extra entries are a path, a word, a negative number, an id without a digest and a number
    // too large for int (12345678901 is above 2147483647). Level 1 follows them and must still be
    // processed, so a bad entry is skipped without ending the update.
    Publish({{1, v1}}, "../../evil?" + Md5("x") + "|abc?y|-3?z|4|12345678901?q|");

    RunUpdate();

    // Each refused entry is quoted in the log. The first text has no closing quote because a
    // digest follows the question mark.
    for (const char* entry : {"'../../evil?", "'abc?y'", "'-3?z'", "'4'", "'12345678901?q'"})
        EXPECT_TRUE(log.Contains(LogType::Error, entry)) << entry;
    EXPECT_EQ(mgr->originLevelList, (std::vector<int>{1}));
    std::vector<std::string> requested;
    for (const auto& request : server->Requests()) requested.push_back(request.path);
    // Comparing the whole request list, in order, shows that no refused entry led to a request.
    EXPECT_EQ(requested, (std::vector<std::string>{RemotePath("levelsMd5List.dat"), RemotePath("1.txt")}));
    std::vector<std::string> written;
    for (const auto& file : fs::recursive_directory_iterator(dir->Path() / "data"))
        written.push_back(fs::relative(file.path(), dir->Path() / "data").generic_string());
    // Directory iteration has no fixed order, so the names are sorted before comparing.
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, (std::vector<std::string>{"Level", "Level/1.txt", "Level/levelsMd5List.dat"}));
}

TEST_F(LoadLevelTest, LoadOriginFileToPersistentTakesPlainFileNamesOnly) {
    server->Serve(RemotePath("notes.txt"), "n");
    // Covers both kinds of slash, the two dot names and a line break.
    for (const std::string& name : std::vector<std::string>{"../x.txt", "a/b.txt", "a\\b.txt", "..", ".", "", "a\nb"}) {
        SCOPED_TRACE(name);
        std::optional<bool> result;
        // The answer is checked without a tick: a refused name is reported inside the call. The
        // optional tells a false answer from no answer.
        mgr->LoadOriginFileToPersistent(name, LoadLevelMgr::ResultCallback([&](bool ok) { result = ok; }));
        EXPECT_EQ(result, false);
        EXPECT_TRUE(log.Contains(LogType::Error, "a plain file name is needed"));
        // Without this, the message of an earlier name would satisfy the check for the next one.
        log.Clear();
    }
    LoadLevelMgr::MD5_FILE_NAME = "../list.dat";  // scripts can write it
    RunUpdate();
    EXPECT_TRUE(log.Contains(LogType::Error, "CheckVersion refused the list name '../list.dat'"));
    // Holds for the names in the loop as well, since the server has been the same since SetUp.
    EXPECT_TRUE(server->Requests().empty());
    LoadLevelMgr::MD5_FILE_NAME = "levelsMd5List.dat";

    std::optional<bool> result;
    mgr->LoadOriginFileToPersistent("notes.txt", LoadLevelMgr::ResultCallback([&](bool ok) { result = ok; }));
    test::TickUntilWebIdle();
    EXPECT_EQ(result, true);
    EXPECT_EQ(StoredText("notes.txt"), "n");
    EXPECT_TRUE(mgr->checkComplete);
}

// Which copy a request gets, given what the device holds.
TEST_F(LoadLevelTest, LoadPrefersAGoodDownloadedCopyAndFallsBackToThePackagedOne) {
    struct Case {
        const char* name;
        std::optional<std::string> stored;  // the downloaded copy of level 2
        // Put straight into originLevelList, so the choice of copy is tested without running an
        // update.
        bool listed;                        // named by this run's digest list
        int switches;                       // the switches' level-table version
        int expected;
        const char* logged;  // an expected error line, or null
    };
    // The first case meets every condition and each later one breaks a single condition. A copy
    // ruled out by the list or the version is not an error and logs nothing; one that was chosen
    // but cannot be read or parsed is logged, and the packaged level, limitStep 12, is used.
    const std::vector<Case> cases = {
        {"good copy", LevelText(2, Served(2)), true, kServerVersion, Served(2), nullptr},
        {"not listed", LevelText(2, Served(2)), false, kServerVersion, Packaged(2), nullptr},
        {"build not older", LevelText(2, Served(2)), true, kBuildVersion, Packaged(2), nullptr},
        {"copy missing", std::nullopt, true, kServerVersion, Packaged(2), "downloaded copy unreadable"},
        {"copy not JSON", std::string("{\"id\": 2,"), true, kServerVersion, Packaged(2), "2.dat data wrong"},
        {"copy does not fit the board", LevelText(2, 5, 14), true, kServerVersion, Packaged(2), "2.dat data wrong"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        if (c.stored) Store(LevelFile(2), *c.stored);
        if (c.listed) mgr->originLevelList = {2};
        serverVersion = c.switches;
        // Parsed levels are kept only once the check is complete; without this the second request
        // below would not come from the cache.
        mgr->checkComplete = true;

        EXPECT_EQ(Load(2).Step(), c.expected);
        if (c.logged) {
            EXPECT_TRUE(log.Contains(LogType::Error, c.logged));
        } else {
            EXPECT_EQ(log.Count(LogType::Error), 0u);
        }
        // A second request is answered from the cache, at once.
        Delivery again;
        // No tick follows, so the callback has to run inside the call. In the fallback cases the
        // cached level is the packaged one, and the bad copy is not tried again.
        mgr->LoadLevelData(2, LoadLevelMgr::LevelCallback([&](std::shared_ptr<LevelData> l) {
                               ++again.calls;
                               again.level = std::move(l);
                           }),
                           true);
        EXPECT_EQ(again.calls, 1);
        EXPECT_EQ(again.Step(), c.expected);
        EXPECT_EQ(engine::WebRequest::PendingCount(), 0);
    }
}

TEST_F(LoadLevelTest, PackagedLevelThatCannotBeUsedGivesNull) {
    struct Case {
        const char* name;
        std::optional<std::string> asset;
        const char* logged;
        int events;
    };
    // The event marks that the packaged text was found, not that it could be parsed: the first two
    // cases stop before it, and the last two dispatch it and still deliver null.
    const std::vector<Case> cases = {
        {"missing", std::nullopt, "9.dat 文件不存在", 0},
        {"empty", std::string(), "9.dat 文件不存在", 0},
        {"not JSON", std::string("[1, 2"), "9.dat data wrong", 1},
        {"too wide", LevelText(9, 5, 99), "9.dat data wrong", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        if (c.asset) dir->Write("Resources/Level/9.txt", *c.asset);
        // Load() also checks for exactly one callback, so -1 here means a delivered null.
        EXPECT_EQ(Load(9).Step(), -1);
        EXPECT_TRUE(log.Contains(LogType::Error, c.logged));
        EXPECT_EQ(loadedEvents, c.events);
    }
}

TEST_F(LoadLevelTest, CacheKeepsTheRawRecordAndHandsOutCopies) {
    // Before the update completes, parsed levels are not kept.
    auto first = Load(1, false).level;
    // `first` is still held, so its address cannot be reused and a different pointer does mean a
    // different record.
    EXPECT_NE(Load(1, false).level, first);

    mgr->checkComplete = true;
    // With `deepClone` false the cached record itself is handed out, so a change made through this
    // pointer would reach later loads.
    auto raw = Load(1, false).level;
    EXPECT_EQ(Load(1, false).level, raw);
    auto copy = Load(1, true).level;
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, raw);
    copy->limitStep = 0;
    // Level 1 still has limitStep 11: the edit above reached only the copy.
    EXPECT_EQ(Load(1, false).level->limitStep, Packaged(1));
    // Six loads so far, two before caching and four after, each with its event. A packaged level
    // is announced even when it comes from the cache.
    EXPECT_EQ(loadedEvents, 6);

    mgr->ClearLevelData(1);
    EXPECT_NE(Load(1, false).level, raw);
    // The line above did not keep its record, so the cached one is fetched again to compare
    // against after clearing everything.
    raw = Load(1, false).level;
    mgr->ClearAllLevel();
    EXPECT_NE(Load(1, false).level, raw);
}

TEST_F(LoadLevelTest, PersistentPathsAndAFolderWithASpace) {
    // TearDown restores the saved path, so the change needs no undoing here.
    engine::Application::persistentDataPath = (dir->Path() / "my data").string();
    const std::string folder = fs::absolute(dir->Path()).lexically_normal().generic_string() + "/my data";
    EXPECT_EQ(LoadLevelMgr::GetPersistentDataPath("Level/../Level/1.txt", false), folder + "/Level/1.txt");
    EXPECT_EQ(LoadLevelMgr::GetPersistentDataPath("Level/1.txt", true), "file://" + folder + "/Level/1.txt");

    // The downloaded copy is still read through its (escaped) file address.
    dir->Write("my data/Level/2.txt", LevelText(2, Served(2)));
    mgr->originLevelList = {2};
    EXPECT_EQ(Load(2).Step(), Served(2));
}

// Adds a script state on top of the loader fixture, so scripts act on the same loader object that
// the C++ checks inspect.
class LoadLevelLuaTest : public LoadLevelTest {
protected:
    void SetUp() override {
        LoadLevelTest::SetUp();
        test::RegisterPlayerApi(lua);
    }
    std::string Eval(const std::string& expression) {
        // Wraps the expression in a global function and converts its value inside the script, so
        // nil comes back as "nil" and a failed call as "<failed>". Each call replaces the previous
        // `__eval`.
        EXPECT_TRUE(lua.DoString("function __eval() return tostring(" + expression + ") end"));
        engine::lua::CallResult result = lua.CallFunction("__eval");
        return result && !result.values.empty() ? result.values[0].AsText() : "<failed>";
    }
    engine::lua::LuaState lua;
};

TEST_F(LoadLevelLuaTest, ScriptsLoadLevelsAndDriveTheLoader) {
    // No tick follows the script, so the packaged levels must reach their callbacks during the
    // calls. Level 9 is not packaged and arrives as nil.
    ASSERT_TRUE(lua.DoString(R"(
        mgr = LoadLevelMgr.Ins
        same = mgr == LoadLevelMgr.Ins
        mgr:LoadLevelData(1, function(level) got = type(level) end, true)
        mgr:LoadLevelData(9, function(level) missing = tostring(level) end, false)
        mgr.checkComplete = true
        LoadLevelMgr.MD5_FILE_NAME = "other.dat"
        mgr:LoadOriginFileToPersistent("../up.txt", function(ok) stored = ok end)
        path = LoadLevelMgr.GetPersistentDataPath("Level/1.txt", false)
        samePath = path == mgr:GetPersistentDataPath("Level/1.txt", false)
    )"));
    EXPECT_EQ(Eval("same"), "true");
    EXPECT_EQ(Eval("got"), "userdata");
    EXPECT_EQ(Eval("missing"), "nil");
    EXPECT_TRUE(mgr->checkComplete);
    // A script's assignment reaches the C++ static itself, and TearDown puts the usual name back.
    EXPECT_EQ(LoadLevelMgr::MD5_FILE_NAME, "other.dat");
    EXPECT_EQ(Eval("stored"), "false");
    // The static function can be called on the class with a dot or on the instance with a colon,
    // with the same result.
    EXPECT_EQ(Eval("samePath"), "true");
    EXPECT_EQ(Eval("path"), LoadLevelMgr::GetPersistentDataPath("Level/1.txt", false));
    // A number in place of the callback makes the script fail; it is not ignored.
    EXPECT_FALSE(lua.DoString("mgr:LoadLevelData(1, 5, true)"));
    EXPECT_TRUE(log.Contains(LogType::Error, "the callback must be a function"));
}

}  // namespace
