#include <algorithm>
#include <cmath>
#include <filesystem>

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <set>

#include "app/AutoPlay.h"
#include "app/Boot.h"
#include "app/DataFolderLock.h"
#include "app/PlayerOptions.h"
#include "core/boot/StartGame.h"
#include "core/config/AppConfig.h"
#include "core/config/GameConfig.h"
#include "core/content/BundleFiles.h"
#include "core/events/MessageCenter.h"
#include "core/lua/LuaManager.h"
#include "engine/Application.h"
#include "engine/ComponentRegistry.h"
#include "engine/EngineComponents.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Player.h"
#include "engine/PlayerPrefs.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/WebRequest.h"
#include "engine/lua/ValueJson.h"
#include "match/level/LevelData.h"

namespace {

// Simulated seconds run after a level's result.
constexpr double kRecordSettleSeconds = 1.0;

// Reads <content>/content.json and returns the boot scene's name, or empty after logging why not.
std::string ReadBootScene(const std::filesystem::path& content) {
    std::error_code ec;
    if (!std::filesystem::is_directory(content, ec)) {
        engine::Debug::LogError("content folder '" + content.string() + "' does not exist");
        return {};
    }
    const auto file = content / "content.json";
    const auto text = game::BundleFiles::ReadText(file);  // a folder or unreadable file is logged there
    if (!text) {
        if (!std::filesystem::exists(file, ec))
            engine::Debug::LogError("content folder '" + content.string() + "' has no content.json");
        return {};
    }
    nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        engine::Debug::LogError(file.string() + " is not a JSON object");
        return {};
    }
    auto it = doc.find("bootScene");
    if (it == doc.end() || !it->is_string() || it->get<std::string>().empty()) {
        engine::Debug::LogError(file.string() + " does not name a \"bootScene\"");
        return {};
    }
    if (auto v = doc.find("version"); v != doc.end() && v->is_string()) engine::Application::version = *v;
    if (auto p = doc.find("productName"); p != doc.end() && p->is_string()) engine::Application::productName = *p;
    return it->get<std::string>();
}

// Why the game never reached the scripts' Main (or Main raised): the first
// error logged on the way, else what is missing.
std::string WhyNoMain(const engine::LogCapture& beforeMain, const std::string& bootScene, int frames) {
    // One line: a script error's traceback follows its first line.
    for (const engine::LogEntry& e : beforeMain.Entries())
        if (e.type == engine::LogType::Error || e.type == engine::LogType::Exception)
            return engine::Debug::Clip(std::string_view(e.message).substr(0, e.message.find('\n')), 300);
    if (!engine::FindObjectOfType<game::StartGame>(true))
        return "the boot scene '" + bootScene + "' has no start-up (StartGame)";
    return "still starting after " + std::to_string(frames) + " frames";
}

// `event <key> <payload as JSON array>`, one line per dispatch, in dispatch order.
void PrintEvents() {
    game::MessageCenter::SetDispatchObserver([](const std::string& key, const engine::lua::ValueArray& payload) {
        std::cout << "event " << key << " " << engine::lua::ToJson(payload) << "\n" << std::flush;
    });
}

// Plays the chosen level with the chosen seeds; the exit code.
int PlayLevels(const game::PlayerOptions& options) {
    game::LevelSource source;
    source.file = options.levelFile;
    source.id = options.level.value_or(0);
    std::string error;
    const std::shared_ptr<game::LevelData> level = game::ReadPlayableLevel(source, error);
    if (!level) {
        std::cout << "player: cannot play " << (source.file.empty() ? "the level" : "'" + source.file + "'") << ": "
                  << error << std::endl;
        return 5;
    }
    const std::string name = source.file.empty() ? "level " + std::to_string(source.id) : source.file;
    int first = options.seed.value_or(level->randomSeed);
    if (first == -1) first = static_cast<int>(std::chrono::system_clock::now().time_since_epoch().count() & 0x7fffffff);
    // Seeds S to S+N-1 are board seeds: they must all be ints.
    if (static_cast<long long>(first) + options.runs - 1 > std::numeric_limits<int>::max()) {
        std::cout << "player: --runs " << options.runs << " from seed " << first << " goes past "
                  << std::numeric_limits<int>::max() << std::endl;
        return 2;
    }
    game::AutoPlayer::Settings settings;
    settings.dt = options.dt;
    settings.printBoards = options.runs == 1;
    game::AutoPlayer player(std::cout, settings);
    int wins = 0;
    long movesUsed = 0;
    int results = 0;
    int stuck = 0;
    for (int i = 0; i < options.runs; ++i) {
        const int seed = first + i;
        if (options.runs == 1) std::cout << "play " << name << " seed " << seed << std::endl;
        // The engine log is kept out of the boards; its errors are summed up after the run.
        engine::LogCapture log(std::getenv("GAME_PLAY_LOG") != nullptr);
        const game::PlayResult result = player.Play(*level, seed, options.autoplay, name);
        std::set<std::string> errors;
        for (const engine::LogEntry& e : log.Entries())
            if (e.type == engine::LogType::Error || e.type == engine::LogType::Exception) errors.insert(e.message);
        int shown = 0;
        for (const std::string& e : errors)
            if (shown++ < 5) std::cerr << "log error: " << engine::Debug::Clip(e, 300) << "\n";
        if (result.end == game::PlayResult::End::Unplayable) {
            std::cout << "player: cannot play '" << name << "': " << result.message << std::endl;
            return 5;
        }
        if (!options.autoplay) continue;
        if (options.runs > 1) std::cout << "seed " << seed << ": ";
        std::cout << game::AutoPlayer::ResultLine(result) << std::endl;
        if (result.end == game::PlayResult::End::Stuck) {
            std::cout << "player: " << name << " seed " << seed << " stopped: " << result.message << std::endl;
            ++stuck;
            continue;
        }
        ++results;
        if (result.end == game::PlayResult::End::Win) ++wins;
        movesUsed += result.movesUsed;
    }
    if (options.autoplay && options.runs > 1) {
        std::cout << "win rate: " << wins << "/" << results << " (" << (results ? 100 * wins / results : 0)
                  << "%), mean moves used: " << (results ? static_cast<double>(movesUsed) / results : 0.0) << std::endl;
        if (stuck > 0) std::cout << "no result: " << stuck << " of " << options.runs << " seeds" << std::endl;
    }
    return stuck > 0 ? 6 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    int exitCode = 0;
    auto options = game::ParsePlayerOptions(argc, argv, exitCode);
    if (!options) return exitCode;

    const std::filesystem::path content = std::filesystem::absolute(options->content);
    const std::string bootScene = ReadBootScene(content);
    if (bootScene.empty()) return 2;

    engine::Application::dataPath = content.string();
    engine::Application::persistentDataPath = options->data;
    // Packaged bundles: the content folder's own, else the ones built from the shipped content.
    const auto packaged = content / "StreamingAssets";
    engine::Application::streamingAssetsPath =
        std::filesystem::is_directory(packaged) ? packaged.string() : std::string(GAME_CONTENT_BUNDLES);
    std::error_code ec;
    std::filesystem::create_directories(options->data, ec);
    // One running player a data folder: two would lose each other's record changes.
    game::DataFolderLock dataLock;
    if (std::string problem; !dataLock.Acquire(options->data, problem)) {
        std::cerr << "player: " << problem << std::endl;
        return 2;
    }
    engine::PlayerPrefs::Open(std::filesystem::path(options->data) / "prefs.db");

    game::RegisterPlayerTypes();
    if (!options->lua.empty()) game::LuaManager::developmentFolder = std::filesystem::absolute(options->lua).string();
    if (options->events) PrintEvents();
    engine::Debug::Log("player: booting '" + bootScene + "' from " + content.string());
    // Kept (and printed as usual) until the scripts' Main runs.
    auto beforeMain = std::make_unique<engine::LogCapture>(true);
    bool reachedMain = false;
    const auto checkMain = [&] {
        if (reachedMain) return;
        const game::LuaManager* lua = game::LuaManager::Instance();
        if (!lua || !lua->MainReached()) return;
        reachedMain = true;
        beforeMain.reset();
    };
    if (!engine::SceneManager::LoadScene(bootScene).IsValid()) {
        engine::Debug::LogError("player: the boot scene '" + bootScene + "' could not be loaded");
        return 3;
    }
    // The configuration set the content server at creation; the command line decides.
    // Without a content server the player is offline: no request leaves it.
    if (options->contentServer.empty())
        engine::Application::internetReachability = engine::NetworkReachability::NotReachable;
    game::AppConfig::ServerUrl = options->contentServer;
    if (!options->contentServer.empty() && options->contentServer.back() != '/') game::AppConfig::ServerUrl += '/';
    // The same server holds the level files and their digest list.
    if (game::GameConfig* config = game::GameConfig::Instance(); config && !options->contentServer.empty())
        config->CDNRootPath = game::AppConfig::ServerUrl;

    const bool playLevel = options->level || !options->levelFile.empty();
    int frames = options->frames;
    // Counted wide: a long run over a short step must not overflow the int.
    if (options->seconds)
        frames = static_cast<int>(std::min<double>(
            std::ceil(static_cast<double>(*options->seconds) / options->dt - 1e-4), std::numeric_limits<int>::max()));
    // A level is played once the scripts' Main ran.
    if (playLevel) frames = 600;
    for (int i = 0; i < frames && !engine::Application::QuitRequested() && !(playLevel && reachedMain); ++i) {
        // Simulated frames outrun the network: give a pending request a moment to answer.
        if (engine::WebRequest::PendingCount() > 0)
            engine::WebRequest::WaitForAnyCompletion(std::chrono::milliseconds(200));
        engine::Player::Tick(options->dt);
        checkMain();
    }

    int playExit = 0;
    if (playLevel && reachedMain && !engine::Application::QuitRequested()) {
        // The engine log stays out of the boards (GAME_PLAY_LOG=1 shows it).
        const bool showLog = std::getenv("GAME_PLAY_LOG") != nullptr;
        engine::Debug::SetConsoleEnabled(showLog);
        playExit = PlayLevels(*options);
        // The record's writes are batched 0.5 s: what the level's end changed lands before the player ends.
        const double settle = std::min(std::ceil(kRecordSettleSeconds / options->dt), 1e6);
        for (int i = 0; i < static_cast<int>(settle); ++i) engine::Player::Tick(options->dt);
        engine::Debug::SetConsoleEnabled(true);
    }

    if (!playLevel)
        engine::Debug::Log("player: stopped after " + std::to_string(engine::Time::frameCount()) + " frames, " +
                           std::to_string(engine::Time::time()) + " s");
    const bool quit = engine::Application::QuitRequested();
    std::string whyNoMain;
    if (!reachedMain && !quit) whyNoMain = WhyNoMain(*beforeMain, bootScene, frames);
    beforeMain.reset();
    engine::PlayerPrefs::Close();
    engine::Player::Reset();
    if (quit) return engine::Application::ExitCode();
    if (!whyNoMain.empty()) {
        engine::Debug::LogError("player: the game never reached Main: " + whyNoMain);
        return 4;
    }
    return playExit;
}
