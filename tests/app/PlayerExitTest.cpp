/*
 * Runs the player binary for a limited number of frames and checks how it ends: exit code 0 once
 * the scripts' Main has run, otherwise a non-zero code with the reason on the last line of output.
 * Most cases damage a private copy of the content in one way before the run. Two further tests use
 * the shipped content directly, one against a server that never answers and one with a script that
 * asks for registered classes.
 */
#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "core/content/BundleArchive.h"
#include "core/content/BundleFiles.h"
#include "core/content/BundleVersionList.h"
#include "tests/app/PlayerProcess.h"
#include "tests/support/HttpServer.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

using test::PlayerRun;

// Runs the player binary on `content` and returns its exit code and output.
PlayerRun Player(const fs::path& content, const fs::path& data, const std::string& extra = {}) {
    // The limit of 20 frames makes a run end by itself even when start-up never finishes. The
    // extra options come last and are not quoted here.
    return test::RunPlayer("--content '" + content.string() + "' --data '" + data.string() + "' --frames 20 " + extra);
}

// The last line the player wrote.
std::string LastLine(const std::string& output) {
    // Trailing newlines go first, or the last line would be empty: "a\nb\n" gives "b". If there is
    // only one line, rfind returns npos, and npos + 1 wraps to 0, so the whole text is returned.
    std::string text = output;
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text.substr(text.rfind('\n') + 1);
}

// Each way of never reaching the scripts' Main gives a non-zero exit and a
// last line that says why; a good run exits 0.
TEST(PlayerExitTest, AGameThatNeverReachedMainExitsNonZeroWithOneLineSayingWhy) {
    struct Case {
        const char* name;
        // Prepares the content folder (a copy of the shipped one with its bundles packaged) and
        // returns extra command-line options.
        std::function<std::string(const test::TempDir& dir, const fs::path& content)> prepare;
        // In this table, 4 stands for a game that did not reach Main and 2 for content.json that
        // cannot be read; the good run has 0.
        int exitCode;
        // Text expected in the last line; null marks the good run, which is checked for Main's own
        // output instead.
        const char* why;
    };
    // Flips the lowest bit of the middle byte, byte 50 in a file of 100. The size stays the same,
    // so a size comparison alone would not notice the change and the digest has to. The file must
    // be readable, since the result of ReadText is used without a check.
    const auto flipByte = [](const fs::path& file) {
        std::string bytes = *game::BundleFiles::ReadText(file);
        bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 1);
        std::FILE* out = std::fopen(file.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
    };
    const Case cases[] = {
        {"good run", [](const test::TempDir&, const fs::path&) { return std::string(); }, 0, nullptr},
        {"script that does not compile",
         [](const test::TempDir& dir, const fs::path&) {
             dir.Write("lua/Main.lua", "function Main( print('x') end\n");
             return "--lua '" + (dir.Path() / "lua").string() + "'";
         },
         4, "Main.lua"},
        {"bundle that fails its check",
         [&](const test::TempDir&, const fs::path& content) {
             flipByte(content / "StreamingAssets" / "lua.bundle");
             return std::string();
         },
         4, "lua.bundle fails its digest check"},
        {"unreadable list",
         [](const test::TempDir&, const fs::path& content) {
             // The file has to go first, because a folder cannot be created where a file of that
             // name exists. The path is then present but not readable as a list, which is a
             // different case from a missing one.
             fs::remove(content / "StreamingAssets" / "ver");
             fs::create_directories(content / "StreamingAssets" / "ver");
             return std::string();
         },
         4, "ver is a folder or a special file"},
        {"boot scene without start-up",
         [](const test::TempDir& dir, const fs::path&) {
             dir.Write("content/Scenes/Boot.json", R"({"objects": [{"name": "Nothing"}]})");
             return std::string();
         },
         4, "the boot scene 'Boot' has no start-up"},
        {"Main that raises on its first line",
         [](const test::TempDir& dir, const fs::path&) {
             dir.Write("lua/Main.lua", "function Main() error('no start today') end\n");
             return "--lua '" + (dir.Path() / "lua").string() + "'";
         },
         4, "no start today"},
        {"bundle without the Main entry",
         [](const test::TempDir&, const fs::path& content) {
             // A lua bundle that passes its check but holds only another script.
             const fs::path bundle = content / "StreamingAssets" / "lua.bundle";
             std::string error;
             const std::string text = "function Other() end";
             game::BundleArchive::Write(bundle, {{"Assets/Res/Lua/Other.lua.bytes", {text.begin(), text.end()}}},
                                        error);
             // The list still describes the old bundle, so size and digest are taken again from
             // the file just written. Otherwise the run would stop at the digest check and not get
             // as far as looking for Main.
             const fs::path ver = content / "StreamingAssets" / "ver";
             game::BundleVersionList list = *game::BundleVersionList::Load(ver);
             for (game::BundleFile& file : list.files) {
                 // Entries of other bundles keep their values, as those files are unchanged.
                 if (file.name != "lua.bundle") continue;
                 file.size = static_cast<std::int64_t>(fs::file_size(bundle));
                 file.sha256 = *game::BundleFiles::Sha256File(bundle);
             }
             list.Save(ver);
             return std::string();
         },
         4, "is null LoadLuaBundleFromCache key = Assets/Res/Lua/Main.lua.bytes ("},
        {"content.json is a folder",
         [](const test::TempDir&, const fs::path& content) {
             fs::remove(content / "content.json");
             fs::create_directories(content / "content.json");
             return std::string();
         },
         2, "content.json is a folder or a special file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const fs::path content = dir.Path() / "content";
        // Each case works on its own copy, so the damage reaches neither the next case nor the
        // shipped content. The bundles must be in place before prepare runs, because several cases
        // change files in StreamingAssets.
        fs::copy(test::ContentDir(), content, fs::copy_options::recursive);
        fs::copy(GAME_CONTENT_BUNDLES, content / "StreamingAssets", fs::copy_options::recursive);
        const std::string extra = c.prepare(dir, content);

        const PlayerRun run = Player(content, dir.Path() / "data", extra);

        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        if (!c.why) {
            // Exit code 0 alone would not show that the scripts ran, so the line printed by the
            // bundled Main is looked for too.
            EXPECT_NE(run.output.find("Main.lua: Main runs"), std::string::npos) << run.output;
            continue;
        }
        const std::string last = LastLine(run.output);
        EXPECT_NE(last.find(c.why), std::string::npos) << last;
        // The case with exit code 2 ends with a message of its own, so the common prefix is asked
        // for only with code 4.
        if (c.exitCode == 4) {
            EXPECT_NE(last.find("player: the game never reached Main: "), std::string::npos) << last;
        }
    }
}

// A content server that takes the connection and never answers: the player
// still ends its run and exits (shutdown aborts the transfer in flight).
TEST(PlayerExitTest, ThePlayerExitsWithARequestInFlight) {
    test::HttpServer server;
    // Set before the player starts, so that its very first request for the version file is the one
    // left hanging.
    server.Stall("/Android/vercdn");
    test::TempDir dir;
    const PlayerRun run = Player(test::ContentDir(), dir.Path() / "data", "--content-server " + server.Url() + "/");
    EXPECT_EQ(run.exitCode, 4) << run.output;
    EXPECT_NE(LastLine(run.output).find("still starting after 20 frames"), std::string::npos) << run.output;
    // The hit shows that the request really reached the server; without it the test could pass
    // with no transfer in flight.
    EXPECT_EQ(server.Hits("/Android/vercdn"), 1);
}

// The player's own start-up registers the board's, the SDK's and the play
// lists: a development script run by `game --lua DIR` reaches a class of each.
TEST(PlayerExitTest, ADevelopmentScriptReachesTheBoardSdkAndPlayClasses) {
    test::TempDir dir;
    // In Lua, type gives "nil" for a name that was never registered and "table" for these classes,
    // so the printed line shows at which position a class is absent.
    dir.Write("lua/Main.lua", R"(function Main()
        print("reach " .. type(GridConfig) .. " " .. type(SDKMgr) .. " " .. type(LevelManager) .. " " ..
              type(GuideManager) .. " " .. type(TargetItem))
    end
)");
    const PlayerRun run =
        Player(test::ContentDir(), dir.Path() / "data", "--lua '" + (dir.Path() / "lua").string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("reach table table table table table"), std::string::npos) << run.output;
}

}  // namespace
