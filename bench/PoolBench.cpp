// Taking a piece from its pool and giving it back, against instantiating and
// destroying the same template (with the frame that carries the destruction).

#include <benchmark/benchmark.h>

#include "bench/BenchContent.h"

#include "core/config/GameConfig.h"
#include "core/pools/ObjectPooler.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Player.h"
#include "engine/Resources.h"

namespace {

constexpr const char* kPiece = R"({
  "name": "NORMAL",
  "components": [{"type": "SpriteRenderer", "fields": {"sortingOrder": 5}}],
  "children": [{"name": "Shadow", "components": [{"type": "SpriteRenderer"}]}]
})";

/// A resources folder with one piece pool, read in development mode.
class Content : public bench::BenchContent {
public:
    Content()
        : BenchContent("pool-bench", {{"Resources/Scriptable/PoolSettings.json",
                                       R"({"dropItems": [{"poolName": "NORMAL", "amountToPool": 8}]})"},
                                      {"Resources/Res/Modules/Match/Prefabs/DropItems/NORMAL.prefab", kPiece}}) {
        MakeConfig();
    }
};

constexpr float kFrame = 1.0f / 60.0f;

/// The pooler with its preload done.
game::ObjectPooler& PreloadedPooler() {
    game::ObjectPooler& pooler = *game::ObjectPooler::Ins();
    pooler.PreloadPoolObject();
    engine::Player::Run(3, kFrame);
    return pooler;
}

/// One take and give-back; with `frame`, the frame that follows too.
void TakeAndPutBack(benchmark::State& state, bool frame) {
    Content content;
    game::ObjectPooler& pooler = PreloadedPooler();
    for (auto _ : state) {
        engine::GameObject* piece = pooler.GetPooledObject("NORMAL");
        benchmark::DoNotOptimize(piece);
        pooler.PutBack(piece);
        if (frame) engine::Player::Tick(kFrame);
    }
}

void BM_PoolTakeAndPutBack(benchmark::State& state) {
    TakeAndPutBack(state, false);
}
BENCHMARK(BM_PoolTakeAndPutBack);

void BM_PoolTakeAndPutBackWithFrame(benchmark::State& state) {
    TakeAndPutBack(state, true);
}
BENCHMARK(BM_PoolTakeAndPutBackWithFrame);

void BM_InstantiateAndDestroyWithFrame(benchmark::State& state) {
    Content content;
    const engine::GameObject* templ =
        engine::Resources::Load<engine::GameObject>("Res/Modules/Match/Prefabs/DropItems/NORMAL");
    for (auto _ : state) {
        engine::GameObject* piece = engine::Instantiate(templ);
        benchmark::DoNotOptimize(piece);
        engine::Destroy(piece);
        engine::Player::Tick(kFrame);
    }
}
BENCHMARK(BM_InstantiateAndDestroyWithFrame);

void BM_EmptyFrame(benchmark::State& state) {
    Content content;
    PreloadedPooler();
    for (auto _ : state) engine::Player::Tick(kFrame);
}
BENCHMARK(BM_EmptyFrame);

}  // namespace
