#pragma once
// Two loops timed alternately in each benchmark iteration, so a shift in the
// machine's speed moves both and their ratio holds.

#include <chrono>

#include <benchmark/benchmark.h>

namespace bench {

/// Runs `measured()` then `baseline()` in every iteration (either returns
/// false to stop), each making `calls` calls, and reports the time per call
/// of both as `measuredName` and `baselineName`, and their ratio as "ratio".
template <class Measured, class Baseline>
void SideBySide(benchmark::State& state, int calls, const char* measuredName, const char* baselineName,
                const Measured& measured, const Baseline& baseline) {
    using Clock = std::chrono::steady_clock;
    Clock::duration measuredTime{}, baselineTime{};
    for (auto _ : state) {
        auto start = Clock::now();
        if (!measured()) break;
        auto middle = Clock::now();
        if (!baseline()) break;
        measuredTime += middle - start;
        baselineTime += Clock::now() - middle;
    }
    const double made = static_cast<double>(state.iterations()) * calls;
    const double measuredNs = std::chrono::duration<double, std::nano>(measuredTime).count() / made;
    const double baselineNs = std::chrono::duration<double, std::nano>(baselineTime).count() / made;
    state.counters[measuredName] = measuredNs;
    state.counters[baselineName] = baselineNs;
    state.counters["ratio"] = baselineNs > 0 ? measuredNs / baselineNs : 0;
}

}  // namespace bench
