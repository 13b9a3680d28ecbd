// The board in play on the shipped content, booted as the player boots it:
// one frame of a board with a cascade in flight (by board side), and a whole
// seeded playthrough of a content level by the hint engine's moves. Besides
// the mean, each reports the median and the 90th percentile of its frames
// ("frame_p50_us", "frame_p90_us").

#include <algorithm>
#include <chrono>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "app/AutoPlay.h"
#include "app/Boot.h"
#include "core/lua/LuaManager.h"
#include "core/pools/ObjectPooler.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Player.h"
#include "engine/PlayerPrefs.h"
#include "engine/SceneManager.h"
#include "match/board/BoardItem.h"
#include "match/board/FieldBoard.h"
#include "match/board/Square.h"
#include "match/level/LevelData.h"
#include "match/pieces/IFindTarget.h"
#include "match/play/AI.h"
#include "match/play/LevelManager.h"

namespace {

namespace fs = std::filesystem;

/// The shipped content booted offline to its scripts' Main, in a data folder of its own.
class BootedContent {
public:
    BootedContent() : data_(fs::temp_directory_path() / "play-bench-data") {
        static const bool registered = [] {
            game::RegisterPlayerTypes();
            return true;
        }();
        (void)registered;
        engine::Debug::SetConsoleEnabled(false);
        engine::Player::Reset();
        std::error_code ec;
        fs::remove_all(data_, ec);
        fs::create_directories(data_, ec);
        engine::Application::dataPath = GAME_SOURCE_CONTENT;
        engine::Application::persistentDataPath = data_.string();
        engine::Application::streamingAssetsPath = GAME_CONTENT_BUNDLES;
        engine::Application::internetReachability = engine::NetworkReachability::NotReachable;
        engine::PlayerPrefs::Open(data_ / "prefs.db");
        engine::SceneManager::LoadScene("Boot");
        for (int i = 0; i < 600; ++i) {
            engine::Player::Tick(1.0f / 60.0f);
            const game::LuaManager* lua = game::LuaManager::Instance();
            if (lua && lua->MainReached()) break;
        }
        // As the player plays a level: the engine log kept off the console.
        engine::Debug::SetConsoleEnabled(false);
    }
    ~BootedContent() {
        engine::Player::Reset();
        engine::PlayerPrefs::Close();
        std::error_code ec;
        fs::remove_all(data_, ec);
    }
    BootedContent(const BootedContent&) = delete;
    BootedContent& operator=(const BootedContent&) = delete;

    /// A square level of `side` cells a side: random first fill, spawners on the top row.
    std::shared_ptr<game::LevelData> SquareLevel(int side) const {
        nlohmann::json level =
            nlohmann::json::parse(std::ifstream(fs::path(GAME_SOURCE_CONTENT) / "Resources" / "Level" / "4.json"));
        level["id"] = 900 + side;
        level["boardSize"] = {{"row", side}, {"col", side}};
        level["emptyPos"] = nlohmann::json::array();
        level["limitStep"] = 500;
        level["initElements"] = std::vector<int>(static_cast<std::size_t>(side * side), 0);
        nlohmann::json init = nlohmann::json::object();
        nlohmann::json drop = nlohmann::json::object();
        for (int i = 1; i <= side * side; ++i) init[std::to_string(i)] = {1};
        for (int i = 1; i <= side; ++i) drop[std::to_string(i)] = {101};
        level["initGridWeight"] = init;
        level["dropGridWeight"] = drop;
        const fs::path file = data_ / ("square" + std::to_string(side) + ".json");
        std::ofstream(file) << level.dump();
        std::string error;
        auto read = game::ReadPlayableLevel({0, file.string()}, error);
        if (!read) engine::Debug::LogError("PlayBench: " + error);
        return read;
    }

    static std::shared_ptr<game::LevelData> ContentLevel(int id) {
        std::string error;
        auto read = game::ReadPlayableLevel({id, ""}, error);
        if (!read) engine::Debug::LogError("PlayBench: " + error);
        return read;
    }

private:
    fs::path data_;
};

// Destroys the pieces of the middle column: the column above falls and the
// spawner refills it, a cascade of side − 1 falling pieces and new ones.
void StartCascade(game::FieldBoard& field) {
    const int col = field.maxCol / 2;
    for (int row = 0; row < field.maxRow; ++row) {
        game::Square* sq = field.GetSquare(col, row);
        if (sq && sq->Item() && row >= field.maxRow / 2) sq->DestroyItem(false, -1, false);
    }
}

/// Frame times of one benchmark run, reported as percentile counters.
class FrameTimes {
public:
    using Clock = std::chrono::steady_clock;
    void Add(Clock::duration frame) { us_.push_back(std::chrono::duration<double, std::micro>(frame).count()); }
    void Report(benchmark::State& state) {
        state.counters["frames"] = static_cast<double>(us_.size());
        state.counters["frame_p50_us"] = Percentile(0.5);
        state.counters["frame_p90_us"] = Percentile(0.9);
    }

private:
    double Percentile(double p) {
        if (us_.empty()) return 0;
        const auto at = us_.begin() + static_cast<std::ptrdiff_t>(p * static_cast<double>(us_.size() - 1));
        std::nth_element(us_.begin(), at, us_.end());
        return *at;
    }
    std::vector<double> us_;
};

// Times every frame the player ticks, from the first early engine hook (this
// one, added before the content boots) to the last end-of-frame hook (added
// once it booted). The hooks stay for the rest of the process.
class FrameClock {
public:
    static FrameClock& Get() {
        static FrameClock clock;
        return clock;
    }
    /// Adds the end-of-frame hook (once), after what the boot added.
    void Start() {
        if (!endHooked_) {
            engine::Player::AddHook(engine::Player::Phase::EndOfFrame, [this] {
                if (sink_) sink_->Add(FrameTimes::Clock::now() - begin_);
            });
            endHooked_ = true;
        }
    }
    void Record(FrameTimes* sink) { sink_ = sink; }

private:
    FrameClock() {
        engine::Player::AddHook(engine::Player::Phase::EarlyUpdate, [this] { begin_ = FrameTimes::Clock::now(); });
    }
    FrameTimes::Clock::time_point begin_;
    FrameTimes* sink_ = nullptr;
    bool endHooked_ = false;
};

// The early hook goes in before anything else adds one.
[[maybe_unused]] const bool kFrameClockFirst = (FrameClock::Get(), true);

bool Settled() {
    game::LevelManager* lm = game::LevelManager::Ins();
    return lm && lm->IsBoardStable(true);
}

// One frame of a board with a cascade in flight.
void BM_FrameWithCascade(benchmark::State& state) {
    BootedContent content;
    const int side = static_cast<int>(state.range(0));
    std::ostringstream quiet;
    game::AutoPlayer::Settings settings;
    settings.printBoards = false;
    game::AutoPlayer player(quiet, settings);
    const auto level = content.SquareLevel(side);
    if (!level) {
        state.SkipWithError("no level");
        return;
    }
    player.Play(*level, 1, false, "square");
    game::LevelManager* lm = game::LevelManager::Ins();
    if (!lm || !lm->field) {
        state.SkipWithError("no board");
        return;
    }
    FrameTimes frames;
    for (auto _ : state) {
        // Only the frame is timed: the stability test and a new cascade are not.
        state.PauseTiming();
        if (Settled()) {
            StartCascade(*lm->field);
            engine::Player::Tick(1.0f / 60.0f);
        }
        state.ResumeTiming();
        const auto start = FrameTimes::Clock::now();
        engine::Player::Tick(1.0f / 60.0f);
        frames.Add(FrameTimes::Clock::now() - start);
    }
    state.counters["cells"] = side * side;
    frames.Report(state);
}
BENCHMARK(BM_FrameWithCascade)
    ->Arg(5)
    ->Arg(7)
    ->Arg(9)
    ->Arg(11)
    ->Arg(13)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

int FlyersInTheAir() {
    int n = 0;
    for (game::IFindTarget* finder : game::IFindTarget::Active())
        if (finder->IsFlying()) ++n;
    return n;
}

// Sets off a fly bomb on each of `cells` (column, row) of `board`.
void LaunchFlyBombs(game::FieldBoard& board, const std::vector<std::pair<int, int>>& cells) {
    for (const auto& [col, row] : cells) {
        game::Square* sq = board.GetSquare(col, row);
        if (!sq) continue;
        if (game::BoardItem* old = sq->Item()) {
            sq->ClearItemQuietly();
            game::ObjectPooler::Ins()->PutBack(old->gameObject());
        }
        if (sq->GenItem(1101, false, false)) sq->DestroyItem(true, -1, -1, false);
    }
}

// One frame of a 9 x 9 board with three fly bombs in the air (choosing, arcing or closing in).
void BM_FrameWithThreeFlyers(benchmark::State& state) {
    BootedContent content;
    std::ostringstream quiet;
    game::AutoPlayer::Settings settings;
    settings.printBoards = false;
    game::AutoPlayer player(quiet, settings);
    const auto level = content.SquareLevel(9);
    if (!level) {
        state.SkipWithError("no level");
        return;
    }
    player.Play(*level, 1, false, "square");
    game::LevelManager* lm = game::LevelManager::Ins();
    if (!lm || !lm->field) {
        state.SkipWithError("no board");
        return;
    }
    lm->limitStep = 1 << 20;
    FrameTimes frames;
    for (auto _ : state) {
        // Only frames with all three in the air are timed; the launches and landings are not.
        state.PauseTiming();
        for (int guard = 0; FlyersInTheAir() < 3 && guard < 600; ++guard) {
            if (FlyersInTheAir() == 0 && Settled()) LaunchFlyBombs(*lm->field, {{1, 1}, {7, 1}, {4, 7}});
            engine::Player::Tick(1.0f / 60.0f);
        }
        state.ResumeTiming();
        const auto start = FrameTimes::Clock::now();
        engine::Player::Tick(1.0f / 60.0f);
        frames.Add(FrameTimes::Clock::now() - start);
    }
    state.counters["cells"] = 81;
    frames.Report(state);
}
BENCHMARK(BM_FrameWithThreeFlyers)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// A whole seeded playthrough of a content level to its result, at simulation
// speed, with seed id × 1001 (level 1: 1001, level 11: 11011). One benchmark
// per level of the content's level list.
void BM_Playthrough(benchmark::State& state, int id) {
    BootedContent content;
    FrameClock::Get().Start();
    const auto level = BootedContent::ContentLevel(id);
    if (!level) {
        state.SkipWithError("no level");
        return;
    }
    std::ostringstream quiet;
    game::AutoPlayer::Settings settings;
    settings.printBoards = false;
    game::AutoPlayer player(quiet, settings);
    int moves = 0;
    FrameTimes frames;
    FrameClock::Get().Record(&frames);
    for (auto _ : state) {
        // As the player plays a level: the log kept aside for its error summary.
        engine::LogCapture log(false);
        const game::PlayResult result = player.Play(*level, id * 1001, true, "level " + std::to_string(id));
        moves = result.movesUsed;
        if (result.end == game::PlayResult::End::Stuck || result.end == game::PlayResult::End::Unplayable) {
            state.SkipWithError(result.message.c_str());
            break;
        }
    }
    FrameClock::Get().Record(nullptr);
    state.counters["moves"] = moves;
    frames.Report(state);
}
// The level ids of the content's level list; none (and a logged error) when it cannot be read.
std::vector<int> ListedLevels() {
    const fs::path file = fs::path(GAME_SOURCE_CONTENT) / "Resources" / "Modules" / "UI" / "LevelList.json";
    try {
        const nlohmann::json doc = nlohmann::json::parse(std::ifstream(file));
        return doc.at("levels").get<std::vector<int>>();
    } catch (const std::exception& e) {
        engine::Debug::LogError("PlayBench: " + file.string() + ": " + e.what());
        return {};
    }
}

[[maybe_unused]] const bool kPlaythroughsRegistered = [] {
    for (const int id : ListedLevels())
        benchmark::RegisterBenchmark(("BM_Playthrough/level:" + std::to_string(id)).c_str(), BM_Playthrough, id)
            ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
