/*
 * Runs an Updater against a test HTTP server and checks the result in the data folder, the
 * server's hit counts, the log and the completion callbacks. Many tests build version 1 as both
 * packaged and served content, update once, then change an asset with Edit, Build and Serve, in
 * that order, and update again after Restart. Hit counts add up over the server's life, Restart
 * included, so tests that loop over cases compare a difference. The "moves" number read back from
 * level 1 tells which copy of the content was used.
 */
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include <gtest/gtest.h>

#include "core/lua/LuaManager.h"

#include "core/content/Assets.h"
#include "core/content/BundleDownloader.h"
#include "core/content/BundleFiles.h"
#include "core/content/BundleVersionList.h"
#include "core/content/UIDownload.h"
#include "core/content/Updater.h"
#include "core/content/Versions.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/TextAsset.h"
#include "engine/lua/EngineLua.h"
#include "engine/lua/LuaState.h"
#include "tests/core/content/BundleTestUtil.h"

using engine::LogCapture;
using engine::LogType;
using game::BundleVersionList;
using game::Updater;
using game::Versions;

namespace {

namespace fs = std::filesystem;

class UpdaterTest : public test::BundleTest {
protected:
    // Reads the "res" list from disk on each call, so it shows the state at that moment. A list
    // that cannot be loaded becomes an empty one, so Find gives null instead of the test
    // dereferencing an empty optional. The list is a temporary: use a Find result within the same
    // expression.
    BundleVersionList Record() { return BundleVersionList::Load(Dlc() / "res").value_or(BundleVersionList{}); }

    /// Initializes the bundle system on what the update left and reads one asset.
    std::string LoadedLevel() {
        // Initialize runs on each call, so a test may change files on disk and call this again to
        // see the new state.
        game::Assets::Initialize();
        game::Assets::AddSearchPath("Assets/Res");
        return LoadText("Level/1");
    }
};

TEST_F(UpdaterTest, FirstStartCopiesPackagedContentAndFetchesOnlyTheList) {
    BuildBoth(1);
    RunUpdate();

    // Comparing the whole vector checks two things at once: the callback got true, and it ran
    // exactly once.
    EXPECT_EQ(comCalls, std::vector<bool>{true});
    EXPECT_FALSE(updater->IsOffline());
    EXPECT_EQ(server.Hits(At("vercdn")), 1);
    // The packaged and served builds are both version 1 with the same content, so the bundle comes
    // from the package and the server is asked for the list alone.
    EXPECT_EQ(server.Hits(At("level.bundle")), 0);
    const BundleVersionList packagedList = *BundleVersionList::Load(packaged / "ver");
    for (const game::BundleFile& f : packagedList.files) {
        ASSERT_NE(Record().Find(f.name), nullptr) << f.name;
        EXPECT_TRUE(fs::exists(Dlc() / f.name)) << f.name;
    }
    EXPECT_EQ(Record().Find("pack3_room.bundle"), nullptr) << "packs are not part of the packaged base";
    EXPECT_TRUE(fs::exists(Dlc() / "ver"));
    EXPECT_FALSE(fs::exists(Dlc() / "ver.tmp"));
    EXPECT_TRUE(Versions::IsPackLoaded(0));
    EXPECT_EQ(view->versions, std::vector<int>{1});
    EXPECT_EQ(view->completes, std::vector<bool>{true});
    EXPECT_EQ(view->messages.back(), "Update completed");
    // 20 is the value in the unedited asset. Other tests write 25, 30, 31 or 32, so the number
    // found names the copy that was read.
    EXPECT_NE(LoadedLevel().find("\"moves\": 20"), std::string::npos);
}

TEST_F(UpdaterTest, UpdateFetchesOnlyTheChangedFiles) {
    BuildBoth(1);
    RunUpdate();
    Restart();
    // Only serverDir is rebuilt after the edit. The package stays at version 1 with 20 moves, so
    // reading 25 later can come only from the download.
    Edit("Resources/Level/1.json", R"({"level": 1, "moves": 25})");
    Build(serverDir, 2);
    Serve();

    RunUpdate();

    // The first run took this bundle from the package with no hit, so the total of 1 belongs to
    // the second run.
    EXPECT_EQ(server.Hits(At("level.bundle")), 1);
    for (const char* unchanged : {"lua.bundle", "modules.bundle", "scenes.bundle", "manifest.json"})
        EXPECT_EQ(server.Hits(At(unchanged)), 0) << unchanged;
    EXPECT_EQ(view->versions, std::vector<int>{2});
    EXPECT_NE(std::find(view->messages.begin(), view->messages.end(), "Update local version information"),
              view->messages.end());
    EXPECT_NE(LoadedLevel().find("\"moves\": 25"), std::string::npos);
    // The record must take over the digest of the served list, since a stale one would make the
    // file look changed again.
    EXPECT_EQ(Record().Find("level.bundle")->sha256,
              BundleVersionList::Load(serverDir / "vercdn")->Find("level.bundle")->sha256);
}

TEST_F(UpdaterTest, APackageRebuiltUnderTheSameVersionReplacesTheCopyOnTheDevice) {
    // Starts an updater with an empty URL and runs it until it reaches Step::Com, so the packaged
    // folder is the only source of content.
    const auto runOffline = [this] {
        NewUpdater();
        updater->OnBegin("", "", [this](bool ok) { comCalls.push_back(ok); });
        RunUntil([this] { return updater->step() == Updater::Step::Com; });
    };
    Build(packaged, 1);
    runOffline();
    ASSERT_NE(LoadedLevel().find("\"moves\": 20"), std::string::npos);

    Restart();
    Edit("Resources/Level/1.json", R"({"level": 1, "moves": 30})");
    // The version stays 1 while the content changes from 20 to 30 moves. Comparing version numbers
    // alone would keep the old copy.
    Build(packaged, 1);
    runOffline();
    EXPECT_NE(LoadedLevel().find("\"moves\": 30"), std::string::npos) << "the rebuilt package is played";
    EXPECT_EQ(Record().Find("level.bundle")->sha256,
              BundleVersionList::Load(packaged / "ver")->Find("level.bundle")->sha256);
}

TEST_F(UpdaterTest, VersionRequestsAreTriedThreeTimesThenTheGameGoesOnOffline) {
    struct Case {
        int failures;
        bool offline;
    };
    // With 2 failures the replies are 503, 503, then the list: three hits and online. With 3
    // failures all three requests fail: again three hits, but offline. The hit count is therefore
    // the same in both cases.
    for (const Case c : {Case{2, false}, Case{3, true}}) {
        SCOPED_TRACE(c.failures);
        FreshDevice();
        BuildBoth(1);
        server.FailNext(At("vercdn"), 503, c.failures);
        LogCapture log;
        const int hitsBefore = server.Hits(At("vercdn"));

        RunUpdate();

        EXPECT_EQ(server.Hits(At("vercdn")) - hitsBefore, 3);
        EXPECT_EQ(updater->IsOffline(), c.offline);
        EXPECT_EQ(comCalls, std::vector<bool>{true}) << "start-up always goes on";
        // The counter goes back to 0 once a request succeeds, so after two failures and a success
        // it reads 0, not 2.
        EXPECT_EQ(updater->onFailTime, c.offline ? 3 : 0);
        // Both cases pass through a second failure, so this line is logged in each; the third
        // appears only in the offline case.
        EXPECT_TRUE(log.Contains(LogType::Error, "_onFailTime = 2"));
        EXPECT_EQ(log.Contains(LogType::Error, "_onFailTime = 3"), c.offline);
        EXPECT_NE(LoadedLevel().find("\"moves\": 20"), std::string::npos) << "the local content is used";
    }
}

TEST_F(UpdaterTest, RefusedConnectionFinishesOfflineWithThePackagedContent) {
    Build(packaged, 1);
    std::string deadUrl;
    {
        // The server lives only inside this block. Once it is destroyed nothing listens on its
        // port, so the saved URL leads to a refused connection rather than a time-out.
        test::HttpServer gone;
        deadUrl = gone.Url() + "/res/";
    }
    NewUpdater();
    LogCapture log;
    updater->OnBegin(deadUrl, "", [this](bool ok) { comCalls.push_back(ok); });
    RunUntil([this] { return updater->step() == Updater::Step::Com; });

    EXPECT_TRUE(updater->IsOffline());
    EXPECT_EQ(comCalls, std::vector<bool>{true});
    EXPECT_TRUE(log.Contains(LogType::Error, "_onFailTime = 3"));
    EXPECT_TRUE(updater->versions.empty());
    // Starts as true so that false proves the callback ran. No frames are run in between, so the
    // answer has to come during the call itself.
    bool packResult = true;
    updater->LoadAssetBundleByPackId(3, [&](bool ok) { packResult = ok; });
    EXPECT_FALSE(packResult) << "no server list: a pack cannot load";
    EXPECT_NE(LoadedLevel().find("\"moves\": 20"), std::string::npos);
}

TEST_F(UpdaterTest, TheExtraFolderJoinsThePlatformFolderAndAHostileOneIsRefused) {
    struct Case {
        const char* addDir;
        const char* listPath;
    };
    // The extra folder is appended to the platform folder without a separator: "x" turns Android
    // into Androidx. The two refused values contain a slash, and the update then goes on with the
    // plain Android folder.
    for (const Case c :
         {Case{"x", "/res/Androidx/vercdn"}, Case{"../x", "/res/Android/vercdn"}, Case{"a/b", "/res/Android/vercdn"}}) {
        SCOPED_TRACE(c.addDir);
        FreshDevice();
        BuildBoth(1);
        // The same files are published under a second prefix, so an accepted folder also finds a
        // full tree.
        server.ServeTree(serverDir.string(), "/res/Androidx/");
        const int before = server.Hits(c.listPath);
        LogCapture log;
        RunUpdate(c.addDir);
        EXPECT_EQ(server.Hits(c.listPath) - before, 1);
        EXPECT_EQ(log.Contains(LogType::Error, "refused the extra folder"), std::string(c.addDir) != "x");
    }
}

TEST_F(UpdaterTest, PackDownloadsMissingFilesAndIsRecordedOnlyWhenAllArrived) {
    BuildBoth(1);
    RunUpdate();
    // Three 503 replies use up the attempts for this file within one run, while the pack's other
    // file arrives normally.
    server.FailNext(At("pack3_room.bundle"), 503, 3);
    LogCapture log;

    std::vector<bool> results;
    updater->LoadAssetBundleByPackId(3, [&](bool ok) { results.push_back(ok); });
    EXPECT_EQ(updater->step(), Updater::Step::Downlload);
    RunUntil([&] { return !results.empty(); });

    EXPECT_EQ(results, std::vector<bool>{false}) << "a pack with a failed file is not complete";
    EXPECT_FALSE(Versions::IsPackLoaded(3));
    // The file that did arrive is recorded although the pack failed, which is why the second
    // request below queues one file instead of two.
    EXPECT_NE(Record().Find("pack3_cloth.bundle"), nullptr);
    EXPECT_EQ(Record().Find("pack3_room.bundle"), nullptr);
    EXPECT_TRUE(log.Contains("downlload count=2"));

    // The first queue ended with a failure, so it is cleared before the same pack is asked for
    // again.
    updater->ClearDownlloader();
    updater->LoadAssetBundleByPackId(3, [&](bool ok) { results.push_back(ok); });
    RunUntil([&] { return results.size() == 2; });

    EXPECT_EQ(results[1], true);
    EXPECT_TRUE(log.Contains("downlload count=1"));
    EXPECT_EQ(server.Hits(At("pack3_cloth.bundle")), 1) << "the file already present is not fetched again";
    // Three failed requests from the first attempt plus one successful one from the second.
    EXPECT_EQ(server.Hits(At("pack3_room.bundle")), 4);
    EXPECT_TRUE(Versions::IsPackLoaded(3));

    // All present now: recorded once, nothing fetched, true at once.
    updater->LoadAssetBundleByPackId(3, [&](bool ok) { results.push_back(ok); });
    ASSERT_EQ(results.size(), 3u);
    EXPECT_TRUE(results[2]);
    // Ids are joined with an underscore: 0 from the first update, 3 from this pack. The third
    // request must not add a second 3.
    EXPECT_EQ(engine::PlayerPrefs::GetString("loadedPackIds"), "0_3");

    // The bundle system is initialized after the pack has arrived, so that it works from the files
    // now on disk.
    game::Assets::Initialize();
    auto sofa =
        game::Assets::LoadAsset("Assets/Res/DLC/3/Room/Sofa.prefab", std::type_index(typeid(engine::GameObject)));
    ASSERT_NE(sofa->Get<engine::GameObject>(), nullptr) << sofa->error;
    EXPECT_EQ(sofa->Get<engine::GameObject>()->name, "Sofa");
}

// A damaged pack bundle is not read, and its pack counts as not loaded, so
// that asking for the pack downloads it again.
TEST_F(UpdaterTest, ADamagedPackBundleUnloadsItsPackUntilItIsFetchedAgain) {
    BuildBoth(1);
    RunUpdate();
    std::vector<bool> results;
    updater->LoadAssetBundleByPackId(3, [&](bool ok) { results.push_back(ok); });
    RunUntil([&] { return !results.empty(); });
    ASSERT_TRUE(Versions::IsPackLoaded(3));
    std::string bytes = *game::BundleFiles::ReadText(Dlc() / "pack3_room.bundle");
    // Flipping one bit in the middle keeps the file size unchanged, so a size comparison cannot
    // notice the damage and the digest has to.
    bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 1);
    root.Write("persistent/DLC/pack3_room.bundle", bytes);
    const auto sofa = [] {
        return game::Assets::LoadAsset("Assets/Res/DLC/3/Room/Sofa.prefab",
                                       std::type_index(typeid(engine::GameObject)));
    };
    {
        LogCapture log;
        game::Assets::Initialize();
        auto request = sofa();
        EXPECT_EQ(request->Get<engine::GameObject>(), nullptr);
        EXPECT_NE(request->error.find("pack3_room.bundle fails its digest check"), std::string::npos) << request->error;
    }
    // The test never removes the pack id itself. The failed digest check during the load above did
    // it, and this lets the next request download the file again.
    EXPECT_FALSE(Versions::IsPackLoaded(3));

    const int hitsBefore = server.Hits(At("pack3_room.bundle"));
    updater->LoadAssetBundleByPackId(3, [&](bool ok) { results.push_back(ok); });
    RunUntil([&] { return results.size() == 2; });

    EXPECT_TRUE(results[1]);
    EXPECT_EQ(server.Hits(At("pack3_room.bundle")) - hitsBefore, 1);
    EXPECT_TRUE(Versions::IsPackLoaded(3));
    // Initialized again now that the damaged file has been replaced, because the earlier
    // initialization saw the bad copy.
    game::Assets::Initialize();
    EXPECT_NE(sofa()->Get<engine::GameObject>(), nullptr);
}

TEST_F(UpdaterTest, LoadedPacksOfAnEarlierRunAreKnown) {
    engine::PlayerPrefs::SetString("loadedPackIds", "0_3_x_12");
    // The ids are cached in memory, so a value written straight to PlayerPrefs is picked up only
    // after the cache is reset.
    Versions::ResetCache();
    EXPECT_TRUE(Versions::IsPackLoaded(3));
    EXPECT_TRUE(Versions::IsPackLoaded(12));
    EXPECT_FALSE(Versions::IsPackLoaded(4));
    Versions::RemoveLoadedPackId(3);
    // The entry "x" is not a number and is dropped on reading. Removing 3 writes the list back
    // from the parsed ids, so "0_3_x_12" becomes "0_12".
    EXPECT_EQ(engine::PlayerPrefs::GetString("loadedPackIds"), "0_12");
}

TEST_F(UpdaterTest, ACorruptDownloadIsRefusedAndFetchedAgainOnTheNextRun) {
    BuildBoth(1);
    RunUpdate();
    Restart();
    Edit("Resources/Level/1.json", R"({"level": 1, "moves": 30})");
    Build(serverDir, 2);
    Serve();
    std::string body = *game::BundleFiles::ReadText(serverDir / "level.bundle");
    body[body.size() / 2] = static_cast<char>(body[body.size() / 2] ^ 0x5A);  // same size, other bytes
    // Has to come after Serve, which publishes the good file at the same path. The later Serve
    // call puts the good bytes back.
    server.Serve(At("level.bundle"), body);
    LogCapture log;

    RunUpdate();

    EXPECT_TRUE(log.Contains(LogType::Error, "does not match its digest"));
    EXPECT_EQ(server.Hits(At("level.bundle")), 1) << "a wrong digest is not retried in the same run";
    // The record keeps the old digest, so the next run still sees the file as changed and fetches
    // it.
    EXPECT_NE(Record().Find("level.bundle")->sha256,
              BundleVersionList::Load(serverDir / "vercdn")->Find("level.bundle")->sha256);
    EXPECT_EQ(BundleVersionList::Load(Dlc() / "vercdn")->version, 1) << "an incomplete update is not saved as applied";
    EXPECT_NE(LoadedLevel().find("\"moves\": 20"), std::string::npos) << "the checked old copy stays";
    for (const auto& entry : fs::directory_iterator(Dlc()))
        EXPECT_NE(entry.path().extension(), ".tmp") << "left a temporary file: " << entry.path();

    Restart();
    Serve();
    RunUpdate();

    // One hit for the corrupt body and one for the good body of the second run.
    EXPECT_EQ(server.Hits(At("level.bundle")), 2);
    EXPECT_NE(LoadedLevel().find("\"moves\": 30"), std::string::npos);
    EXPECT_EQ(BundleVersionList::Load(Dlc() / "vercdn")->version, 2);
}

TEST_F(UpdaterTest, ATruncatedTransferIsTriedAgainInTheSameRun) {
    BuildBoth(1);
    RunUpdate();
    Restart();
    Edit("Resources/Level/1.json", R"({"level": 1, "moves": 31})");
    Build(serverDir, 2);
    Serve();
    // Only the next reply is cut short. Unlike a complete body with a wrong digest, a broken
    // transfer is retried at once, which gives two hits in one run.
    server.TruncateNext(At("level.bundle"), 10);
    LogCapture log;

    RunUpdate();

    EXPECT_EQ(server.Hits(At("level.bundle")), 2);
    EXPECT_TRUE(log.Contains(LogType::Warning, "download failed"));
    EXPECT_NE(LoadedLevel().find("\"moves\": 31"), std::string::npos);
}

// A content server that stalls, trickles or never ends its version list: each
// request ends at its time-out, low-speed limit or size cap, and three of them
// still end the check offline.
TEST_F(UpdaterTest, AHostileServerListStillEndsOfflineAfterThreeRequests) {
    // The limits are static and shared by every web request in the process, so they are saved here
    // and put back at the end of the test.
    const engine::WebLimits saved = engine::WebRequest::defaultLimits;
    engine::WebRequest::defaultLimits.lowSpeedBytes = 100;
    engine::WebRequest::defaultLimits.lowSpeedSeconds = 1;
    struct Case {
        const char* name;
        std::function<void(test::HttpServer&, const std::string&)> hostile;
    };
    const Case cases[] = {
        {"never answers", [](test::HttpServer& s, const std::string& p) { s.Stall(p); }},
        {"trickles",
         [](test::HttpServer& s, const std::string& p) { s.Trickle(p, 1, std::chrono::milliseconds(100)); }},
        {"never ends", [](test::HttpServer& s, const std::string& p) { s.Endless(p); }},
        {"declares a huge list", [](test::HttpServer& s, const std::string& p) { s.Endless(p, 1ull << 40); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshDevice();
        BuildBoth(1);
        c.hostile(server, At("vercdn"));
        const int hitsBefore = server.Hits(At("vercdn"));
        LogCapture log;

        RunUpdate();

        EXPECT_EQ(server.Hits(At("vercdn")) - hitsBefore, 3);
        EXPECT_TRUE(updater->IsOffline());
        EXPECT_EQ(comCalls, std::vector<bool>{true});
        EXPECT_TRUE(log.Contains(LogType::Error, "_onFailTime = 3"));
        EXPECT_FALSE(fs::exists(Dlc() / "vercdn.tmp"));
        EXPECT_NE(LoadedLevel().find("\"moves\": 20"), std::string::npos);
        // Takes the hostile reply away so that the next case starts from an ordinary server.
        server.Remove(At("vercdn"));
    }
    engine::WebRequest::defaultLimits = saved;
}

// A bundle reply longer than the size its list declares is cut off at that
// size and counted failed at once; the old checked copy stays.
TEST_F(UpdaterTest, ABundleReplyOverItsListedSizeIsCutOffAndCountedFailed) {
    BuildBoth(1);
    RunUpdate();
    Restart();
    Edit("Resources/Level/1.json", R"({"level": 1, "moves": 32})");
    Build(serverDir, 2);
    Serve();
    // The size comes from the served list, because the expected error message quotes that number.
    const auto listed =
        static_cast<std::uint64_t>(BundleVersionList::Load(serverDir / "vercdn")->Find("level.bundle")->size);
    struct Case {
        const char* name;
        std::uint64_t declared;
    };
    for (const Case c : {Case{"endless", 0}, Case{"declares 1 TB", 1ull << 40}}) {
        SCOPED_TRACE(c.name);
        server.Endless(At("level.bundle"), c.declared);
        const int hitsBefore = server.Hits(At("level.bundle"));
        LogCapture log;

        RunUpdate();

        EXPECT_EQ(server.Hits(At("level.bundle")) - hitsBefore, 1) << "not tried again in the same run";
        EXPECT_TRUE(log.Contains(LogType::Error, "is longer than its listed " + std::to_string(listed) + " bytes"));
        // The applied version stays at 1, so after the Restart at the end of this pass the next
        // case meets the same pending update.
        EXPECT_EQ(BundleVersionList::Load(Dlc() / "vercdn")->version, 1);
        EXPECT_NE(LoadedLevel().find("\"moves\": 20"), std::string::npos);
        for (const auto& entry : fs::directory_iterator(Dlc()))
            EXPECT_NE(entry.path().extension(), ".tmp") << "left a temporary file: " << entry.path();
        Restart();
    }
    // With the endless reply gone and the real file published again, the same device must recover
    // and reach version 2's content.
    server.Remove(At("level.bundle"));
    Serve();
    RunUpdate();
    EXPECT_NE(LoadedLevel().find("\"moves\": 32"), std::string::npos);
}

// One flipped byte in the data folder's copy: the packaged copy is read
// instead, the log names the file and the check, and the next update fetches
// the damaged file again although its record and size look right.
TEST_F(UpdaterTest, ADamagedCopyInTheDataFolderFallsBackToThePackagedOneAndIsFetchedAgain) {
    BuildBoth(1);
    RunUpdate();
    std::string bytes = *game::BundleFiles::ReadText(Dlc() / "level.bundle");
    bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 1);
    root.Write("persistent/DLC/level.bundle", bytes);
    {
        LogCapture log;
        EXPECT_NE(LoadedLevel().find("\"moves\": 20"), std::string::npos);
        EXPECT_TRUE(log.Contains(LogType::Warning, (Dlc() / "level.bundle").string() + " fails its digest check"));
        EXPECT_TRUE(log.Contains(LogType::Warning, "using " + (packaged / "level.bundle").string()));
    }
    Restart();
    const int hitsBefore = server.Hits(At("level.bundle"));
    // A new capture, so the warnings from the load above cannot satisfy the check below; the
    // message has to come from the update.
    LogCapture log;

    RunUpdate();

    EXPECT_EQ(server.Hits(At("level.bundle")) - hitsBefore, 1);
    EXPECT_TRUE(log.Contains(LogType::Warning, "level.bundle fails its digest check against res"));
    // Hashes the file itself instead of trusting the record, which already held the right digest
    // while the file was damaged.
    EXPECT_EQ(game::BundleFiles::Sha256File(Dlc() / "level.bundle"), Record().Find("level.bundle")->sha256);
}

// A folder where a list of the data folder should be is a clear error, never
// an abort: the update ends and the content still loads.
TEST_F(UpdaterTest, AFolderWhereAListShouldBeIsAClearError) {
    for (const char* list : {"res", "ver", "vercdn"}) {
        SCOPED_TRACE(list);
        FreshDevice();
        BuildBoth(1);
        // The inner folder makes the list path a non-empty directory, which neither a plain remove
        // nor renaming a file over it can clear away.
        fs::create_directories(Dlc() / list / "inside");
        LogCapture log;

        RunUpdate();

        EXPECT_EQ(comCalls, std::vector<bool>{true});
        EXPECT_TRUE(log.Contains(LogType::Error, (Dlc() / list).string() + " is a folder or a special file"));
        EXPECT_NE(LoadedLevel().find("\"moves\": 20"), std::string::npos);
    }
}

TEST_F(UpdaterTest, HostileFileNamesFromTheServerAreRefused) {
    BuildBoth(1);
    BundleVersionList list = *BundleVersionList::Load(serverDir / "vercdn");
    std::string text = list.ToJson();
    // 64 hex digits have the form of a SHA-256 digest, so these entries are refused for their
    // names and not for a malformed digest.
    const std::string digest(64, 'a');
    for (const char* name : {"../evil.bundle", "/tmp/abs.bundle", "a\\b.bundle", "x/../../y.bundle"}) {
        const std::string entry = std::string(R"({"name": ")") +
                                  (std::string(name) == "a\\b.bundle" ? "a\\\\b.bundle" : name) +
                                  R"(", "size": 4, "sha256": ")" + digest + R"(", "pack": 0},)";
        // Inserts right after the opening bracket of the array. Each entry ends in a comma, which
        // keeps the JSON valid because real entries follow.
        text.insert(text.find('[') + 1, entry);
    }
    server.Serve(At("vercdn"), text);
    // The targets really exist on the server, so zero hits means the file was not asked for, not
    // that the request failed.
    for (const char* path : {"/res/evil.bundle", "/tmp/abs.bundle"}) server.Serve(path, "evil");
    LogCapture log;

    RunUpdate();

    EXPECT_EQ(comCalls, std::vector<bool>{true});
    EXPECT_FALSE(updater->IsOffline()) << "the good entries still count";
    for (const char* name : {"../evil.bundle", "/tmp/abs.bundle", "x/../../y.bundle"})
        EXPECT_TRUE(log.Contains(LogType::Error, std::string("refused the file name '") + name + "'")) << name;
    EXPECT_TRUE(log.Contains(LogType::Error, "refused the file name 'a\\b.bundle'"));
    EXPECT_EQ(server.Hits("/res/evil.bundle"), 0);
    // A name starting with "../" would leave the DLC folder and land here, one level up.
    EXPECT_FALSE(fs::exists(persistent / "evil.bundle"));
    EXPECT_EQ(Record().Find("../evil.bundle"), nullptr);
}

TEST_F(UpdaterTest, ASignedListIsCheckedAgainstThePublicKey) {
    const test::KeyPair keys = test::NewKeyPair();
    const test::KeyPair other = test::NewKeyPair();
    ASSERT_FALSE(keys.publicPem.empty());
    enum class Sig { Valid, OtherKey, Tampered, Missing };
    struct Case {
        Sig sig;
        bool accepted;
    };
    for (const Case c :
         {Case{Sig::Valid, true}, Case{Sig::OtherKey, false}, Case{Sig::Tampered, false}, Case{Sig::Missing, false}}) {
        SCOPED_TRACE(static_cast<int>(c.sig));
        FreshDevice();
        Build(packaged, 1);
        Build(serverDir, 2, c.sig == Sig::OtherKey ? other.privatePem : keys.privatePem);
        if (c.sig == Sig::Tampered) {
            std::string text = *game::BundleFiles::ReadText(serverDir / "vercdn");
            // The text replaced is exactly 12 characters long, from the opening quote to the digit
            // 2. The signature file is left as it was, so it no longer fits the list.
            text.replace(text.find("\"version\": 2"), 12, "\"version\": 3");
            root.Write("server/vercdn", text);
        }
        if (c.sig == Sig::Missing) fs::remove(serverDir / "vercdn.sig");
        // A signature served in an earlier case would still be there and would spoil the Missing
        // case, so it is removed before Serve publishes the current files.
        server.Remove(At("vercdn.sig"));
        Serve();
        NewUpdater();
        // The key has to be set before RunUpdate starts the check.
        updater->publicKey = keys.publicPem;
        LogCapture log;

        RunUpdate();

        EXPECT_EQ(updater->IsOffline(), !c.accepted);
        EXPECT_EQ(comCalls, std::vector<bool>{true});
        EXPECT_EQ(updater->versions.empty(), !c.accepted);
        if (!c.accepted) {
            // A list with a bad or missing signature counts as a failed request, so it is tried
            // three times before the updater goes offline.
            EXPECT_TRUE(log.Contains(LogType::Error, "_onFailTime = 3"));
        }
    }
}

TEST_F(UpdaterTest, AServerListOlderThanTheLocalOneIsNotApplied) {
    Build(packaged, 5);
    // The older build also has different content. Without that, zero hits on the bundle would
    // prove nothing.
    Edit("Resources/Level/1.json", R"({"old": true})");
    Build(serverDir, 4);
    Serve();

    RunUpdate();

    EXPECT_TRUE(updater->IsOffline());
    EXPECT_EQ(server.Hits(At("level.bundle")), 0);
    EXPECT_FALSE(fs::exists(Dlc() / "vercdn.tmp"));
    EXPECT_EQ(view->versions, std::vector<int>{5});
}

TEST_F(UpdaterTest, LosingTheNetworkStopsTheQueueAndRegainingItRestartsIt) {
    BuildBoth(1);
    RunUpdate();
    // The room bundle's first answer is held back until the test opens the gate,
    // so the transfer is still running when the network goes away.
    // The gate is owned by the handler too: the held-back answer may still be
    // on its way out on a server thread when this test's locals are gone.
    struct Gate {
        std::string room;
        std::mutex mutex;
        std::condition_variable changed;
        bool open = false;
    };
    auto gate = std::make_shared<Gate>();
    gate->room = *game::BundleFiles::ReadText(serverDir / "pack3_room.bundle");
    server.Handle(At("pack3_room.bundle"), [gate](const test::HttpServer::Request&) {
        std::unique_lock lock(gate->mutex);
        // The predicate covers a gate opened before the wait begins. The gate stays open
        // afterwards, so a request repeated after the restart is answered at once.
        gate->changed.wait(lock, [&] { return gate->open; });
        return test::HttpServer::Response{200, gate->room};
    });
    std::vector<bool> results;
    updater->LoadAssetBundleByPackId(3, [&](bool ok) { results.push_back(ok); });
    LogCapture log;
    engine::Application::internetReachability = engine::NetworkReachability::NotReachable;
    Frames(40);
    EXPECT_TRUE(log.Contains("stop downlload "));
    EXPECT_TRUE(updater->downlloader->IsStopped());
    // Losing the network pauses the download; the caller is not told of a failure and still waits
    // for its single answer.
    EXPECT_TRUE(results.empty());
    {
        // The flag is changed under the mutex, so a server thread between its test and its wait
        // cannot miss the wake-up.
        std::lock_guard lock(gate->mutex);
        gate->open = true;
    }
    gate->changed.notify_all();
    engine::Application::internetReachability = engine::NetworkReachability::ReachableViaCarrierDataNetwork;
    RunUntil([&] { return !results.empty(); });
    EXPECT_TRUE(log.Contains("restart downlload "));
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_TRUE(Versions::IsPackLoaded(3));
}

}  // namespace

namespace {

TEST_F(UpdaterTest, UIDownloadForwardsAPackDownloadToLuaCallbacks) {
    BuildBoth(1);
    NewUpdater();
    // The tag is set before the UIDownload component is created, and the listener check below
    // shows that creating the component was enough to attach it to this updater.
    updater->gameObject()->SetTag("GameRoot");
    RunUpdate();
    engine::lua::LuaState lua;
    game::LuaManager::RegisterApi(lua);
    auto* ui = engine::GameObject::Create("Shop")->AddComponent<game::UIDownload>();
    ASSERT_EQ(updater->listener(), ui);
    ASSERT_TRUE(lua.DoString(R"lua(
        function start(ui)
            ui:InitDownlloader(3, function(ok) done = ok end, function(msg) lastMessage = msg end,
                               function(p) lastProgress = p end)
            late = "none"
            ui:AddListener(function(ok) late = ok end, function(msg) lastMessage = msg end,
                           function(p) lastProgress = p end)
        end
    )lua"));
    lua.CallFunction("start", {engine::lua::Value(static_cast<const engine::Object*>(ui))});
    {
        LogCapture quiet;
        // "done" is nil until the Lua callback runs, so the assert fails on each poll before that;
        // the capture around it takes in the log output meanwhile.
        RunUntil([&] { return lua.DoString("assert(done ~= nil)"); });
    }
    ASSERT_TRUE(lua.DoString(R"lua(
        assert(done == true)
        assert(late == true)
    )lua"));
    ui->OnMessage("12KB/40KB");
    // 0.25 is exact in binary floating point, so the Lua side can compare with == after the
    // conversion from float.
    ui->OnProgress(0.25f);
    ASSERT_TRUE(lua.DoString(R"lua(assert(lastMessage == "12KB/40KB" and lastProgress == 0.25))lua"));
    ui->RemoveListener();
    ui->OnMessage("after");
    ASSERT_TRUE(lua.DoString(R"lua(assert(lastMessage == "12KB/40KB"))lua"));
    // Starts as true, so false shows that the callback ran during AddListener, without any frame
    // in between.
    bool idle = true;
    ui->AddListener([&](bool ok) { idle = ok; }, {}, {});
    EXPECT_FALSE(idle) << "nothing downloading: answered false at once";
}

}  // namespace
