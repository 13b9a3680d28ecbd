// Building and filling a 9×9 board of the sample level 3 from pooled cells
// and pieces, as a level load does (the pools are warm after the first build).

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/BenchContent.h"

#include "core/config/GameConfig.h"
#include "core/pools/ObjectPooler.h"
#include "engine/Application.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Player.h"
#include "engine/Resources.h"
#include "match/board/BoardObstacle.h"
#include "match/board/CombineManager.h"
#include "match/board/FieldBoard.h"
#include "match/level/GridConfig.h"
#include "match/level/LevelFile.h"
#include "tests/match/board/FakeHost.h"
#include "tests/match/board/TextBoard.h"

namespace {

namespace fs = std::filesystem;

// The base constructor writes the three JSON files and points the resource root at them before
// this class's own constructor body runs. The pool names in the settings match the prefab file
// names.
class Content : public bench::BenchContent {
public:
    Content()
        : BenchContent("board-build-bench", {{"Resources/Scriptable/PoolSettings.json",
                                              R"({"dropItems": [{"poolName": "NORMAL"}],
                  "others": [{"poolName": "EmptySquare", "objectPath": "Modules/Match/Prefabs/Board/EmptySquare"}]})"},
                                             {"Resources/Res/Modules/Match/Prefabs/Board/EmptySquare.prefab",
                                              R"({"name": "cell", "components": [{"type": "Match.Square"}]})"},
                                             {"Resources/Res/Modules/Match/Prefabs/DropItems/NORMAL.prefab",
                                              R"({"name": "piece", "components": [{"type": "TestPiece"}]})"}}) {
        // The names registered here must equal the "type" strings in the prefab JSON above.
        engine::ComponentRegistry::Register<game::Square>("Match.Square");
        engine::ComponentRegistry::Register<test::TestPiece>("TestPiece");
        game::GridConfig::Init();
        MakeConfig();
    }
};

// Reads the whole file into one string; a file that cannot be opened gives an empty string.
std::string LevelText() {
    std::ifstream in(fs::path(GAME_SOURCE_CONTENT) / "Resources" / "Level" / "3.json");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void BM_BuildAndFill9x9(benchmark::State& state) {
    // Declared first so that it is destroyed last: its destructor resets the player and deletes
    // the folder after host is gone.
    Content content;
    test::FakeHost host;
    const std::string text = LevelText();
    auto* field = engine::GameObject::Create("FieldBoard")->AddComponent<game::FieldBoard>();
    for (auto _ : state) {
        // Only CreateField is timed; returning objects to the pools, parsing and seeding stay
        // outside the clock.
        state.PauseTiming();
        game::ObjectPooler::Ins()->PutBackAllObjects();
        auto level = game::LevelFile::Read(text, "3");
        level->PretreatData();
        // A borrowed pointer: level dies at the end of each iteration, so this is set again before
        // the next CreateField.
        host.level = level.get();
        // Reseeding starts each build at the level's seed, not where the previous build left the
        // generator.
        host.rnd = game::SeededRandom(level->randomSeed);
        state.ResumeTiming();
        benchmark::DoNotOptimize(field->CreateField());
    }
}
BENCHMARK(BM_BuildAndFill9x9);

}  // namespace
