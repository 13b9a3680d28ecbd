// A recycling list's cost per scrolled frame: a list of 100,000 entries beside
// one of 100, scrolled along the same path by drag events, frame by frame. Per
// step: median and p90 of each ("big_p50_ns", "big_p90_ns", "small_..."), the
// ratio of the medians, and the cells each list holds (the cells in view).

#include <algorithm>
#include <chrono>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/GameObject.h"
#include "engine/Player.h"
#include "engine/PointerEventData.h"
#include "engine/RectTransform.h"
#include "engine/ScrollRect.h"
#include "engine/World.h"
#include "ui/UICircularScrollView.h"

namespace {

using Clock = std::chrono::steady_clock;

// A vertical list, 400 x 300 view, 100 x 100 cells, spacing 10.
struct BenchList {
    engine::ScrollRect* scroll = nullptr;
    engine::GameObject* content = nullptr;
    long fills = 0;

    explicit BenchList(int entries) {
        engine::GameObject* root = engine::GameObject::Create("List");
        engine::RectTransform::Of(root)->sizeDelta = {400.0f, 300.0f};
        content = engine::GameObject::Create("Content");
        content->transform()->SetParent(root->transform());
        engine::RectTransform::Of(content)->sizeDelta = {400.0f, 300.0f};
        engine::GameObject* cell = engine::GameObject::Create("Cell");
        cell->transform()->SetParent(content->transform());
        engine::RectTransform::Of(cell)->sizeDelta = {100.0f, 100.0f};
        scroll = root->AddComponent<engine::ScrollRect>();
        scroll->content = engine::RectTransform::Of(content);
        auto* list = root->AddComponent<game::UICircularScrollView>();
        list->m_Direction = game::e_Direction::Vertical;
        list->m_Spacing = 10.0f;
        list->Init([this](engine::GameObject*, int) { ++fills; });
        list->ShowList(entries);
        engine::PointerEventData begin;
        scroll->OnBeginDrag(begin);
    }
    /// One frame's drag by `dy`.
    void Scroll(float dy) {
        engine::PointerEventData drag;
        drag.delta = {0.0f, dy};
        scroll->OnDrag(drag);
    }
    int Cells() const { return content->transform()->childCount(); }
};

double Percentile(std::vector<double> values, double q) {
    if (values.empty()) return 0.0;
    const auto at = static_cast<std::size_t>(q * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
    return values[at];
}

void BM_ScrolledFrame(benchmark::State& state) {
    engine::Player::Reset();
    BenchList small(100);
    BenchList big(100000);
    // Both bounce over the small list's range (10,700) in steps of 37.
    constexpr float kStep = 37.0f;
    constexpr float kRange = 100 * 110.0f - 300.0f;
    float at = 0.0f;
    float direction = 1.0f;
    std::vector<double> bigNs, smallNs;
    for (auto _ : state) {
        if (at + direction * kStep > kRange || at + direction * kStep < 0.0f) direction = -direction;
        at += direction * kStep;
        const float dy = direction * kStep;
        const auto t0 = Clock::now();
        big.Scroll(dy);
        const auto t1 = Clock::now();
        small.Scroll(dy);
        const auto t2 = Clock::now();
        bigNs.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count());
        smallNs.push_back(std::chrono::duration<double, std::nano>(t2 - t1).count());
    }
    const double big50 = Percentile(bigNs, 0.5);
    const double small50 = Percentile(smallNs, 0.5);
    state.counters["big_p50_ns"] = big50;
    state.counters["big_p90_ns"] = Percentile(bigNs, 0.9);
    state.counters["small_p50_ns"] = small50;
    state.counters["small_p90_ns"] = Percentile(smallNs, 0.9);
    state.counters["ratio_p50"] = small50 > 0 ? big50 / small50 : 0;
    state.counters["big_cells"] = big.Cells();
    state.counters["small_cells"] = small.Cells();
    state.counters["big_fills"] = static_cast<double>(big.fills);
    state.counters["small_fills"] = static_cast<double>(small.fills);
    engine::Player::Reset();
}
BENCHMARK(BM_ScrolledFrame)->Iterations(20000);

}  // namespace
