// Match finding on a full 9×9 board of five colours without ready matches:
// the region search from every cell, and the hint engine's move search over
// every possible swap (what the board's first fill asks).

#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/GameObject.h"
#include "engine/Player.h"
#include "match/board/CombineManager.h"
#include "match/level/SeededRandom.h"
#include "match/play/AI.h"
#include "match/play/LevelManager.h"
#include "tests/match/board/TextBoard.h"

namespace {

// Five colours, drawn so that no run of three and no 2×2 block lies on the board.
std::vector<std::string> QuietBoard(int size, int seed) {
    game::SeededRandom random(seed);
    std::vector<std::string> rows(static_cast<std::size_t>(size), std::string(static_cast<std::size_t>(size), '.'));
    auto at = [&](int c, int r) { return rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]; };
    for (int r = 0; r < size; ++r) {
        for (int c = 0; c < size; ++c) {
            char ch = 'a';
            do {
                ch = static_cast<char>('a' + random.Next(0, 5));
            } while ((c >= 2 && at(c - 1, r) == ch && at(c - 2, r) == ch) ||
                     (r >= 2 && at(c, r - 1) == ch && at(c, r - 2) == ch) ||
                     (c >= 1 && r >= 1 && at(c - 1, r) == ch && at(c, r - 1) == ch && at(c - 1, r - 1) == ch));
            rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = ch;
        }
    }
    return rows;
}

void BM_RegionSearchFromEveryCell9x9(benchmark::State& state) {
    engine::Player::Reset();
    test::TextBoard board(QuietBoard(9, 7));
    auto& manager = game::CombineManager::Ins();
    for (auto _ : state) {
        for (game::Square* cell : board.field->squaresArray) {
            game::Combine combine = manager.GetMatchCombine(cell, false, false, nullptr);
            benchmark::DoNotOptimize(combine.shapeType);
        }
    }
    state.SetItemsProcessed(state.iterations() * 81);
    engine::Player::Reset();
}
BENCHMARK(BM_RegionSearchFromEveryCell9x9);

void BM_MoveSearch9x9(benchmark::State& state) {
    engine::Player::Reset();
    auto* lm = engine::GameObject::Create("Match")->AddComponent<game::LevelManager>();
    auto* ai = engine::GameObject::Create("AI")->AddComponent<game::AI>();
    test::TextBoard board(QuietBoard(9, 7));
    lm->field = board.field;
    bool found = false;
    for (auto _ : state) {
        bool blockCheck = false;
        found = ai->IsExistCombineable(blockCheck);
        benchmark::DoNotOptimize(found);
    }
    state.counters["moves"] = static_cast<double>(ai->bombTip.size() + ai->threeTip.size());
    engine::Player::Reset();
}
BENCHMARK(BM_MoveSearch9x9);

}  // namespace
