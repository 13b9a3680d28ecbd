#include <benchmark/benchmark.h>

#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/Player.h"

namespace {

class Spinner : public engine::MonoBehaviour {
public:
    float angle = 0.0f;

protected:
    void Update() override { angle += 1.0f; }
};

// One frame of N objects with one updating component each.
void BM_FrameOfUpdatingObjects(benchmark::State& state) {
    engine::Player::Reset();
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) engine::GameObject::Create("spinner")->AddComponent<Spinner>();
    engine::Player::Tick(1.0f / 60.0f);  // run the Starts once
    for (auto _ : state) engine::Player::Tick(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * count);
    engine::Player::Reset();
}
BENCHMARK(BM_FrameOfUpdatingObjects)->Arg(1000)->Arg(10000);

// Creating and destroying an object with a behaviour, through the deferred destroy.
void BM_CreateDestroy(benchmark::State& state) {
    engine::Player::Reset();
    for (int i = 0; i < 1000; ++i) engine::GameObject::Create("filler");
    for (auto _ : state) {
        auto* go = engine::GameObject::Create("temp");
        go->AddComponent<Spinner>();
        engine::Destroy(go);
        engine::Player::Tick(1.0f / 60.0f);
    }
    engine::Player::Reset();
}
BENCHMARK(BM_CreateDestroy);

}  // namespace
