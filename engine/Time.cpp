#include "engine/Time.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {
namespace {

// The clock sums whole ticks of 2^-32 s: a float sum loses the low bits of
// each delta differently at different clock values, so the same wait took a
// different number of frames late in a long run than early in it. Tick sums
// are exact and read back exactly for the first 2^21 s.
constexpr double kTicksPerSecond = 4294967296.0;

// Deltas past a day are taken as a day and the sum stops at its end, so no
// step can overflow it.
constexpr double kMaxDeltaSeconds = 86400.0;

std::int64_t ToTicks(float seconds) {
    if (!(seconds > 0.0f)) return 0;
    return std::llround(std::fmin(static_cast<double>(seconds), kMaxDeltaSeconds) * kTicksPerSecond);
}

void Advance(std::int64_t& clock, std::int64_t ticks) {
    clock = clock > std::numeric_limits<std::int64_t>::max() - ticks ? std::numeric_limits<std::int64_t>::max()
                                                                     : clock + ticks;
}
double ToSeconds(std::int64_t ticks) {
    return static_cast<double>(ticks) / kTicksPerSecond;
}

struct TimeState {
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    std::int64_t time = 0;
    std::int64_t unscaledTime = 0;
    float timeScale = 1.0f;
    float fixedDeltaTime = 0.02f;
    int frameCount = 0;
};

TimeState& State() {
    static TimeState state;
    return state;
}

}  // namespace

float Time::deltaTime() {
    return State().deltaTime;
}
float Time::unscaledDeltaTime() {
    return State().unscaledDeltaTime;
}
float Time::time() {
    return static_cast<float>(timeAsDouble());
}
float Time::unscaledTime() {
    return static_cast<float>(unscaledTimeAsDouble());
}
double Time::timeAsDouble() {
    return ToSeconds(State().time);
}
double Time::unscaledTimeAsDouble() {
    return ToSeconds(State().unscaledTime);
}
double Time::realtimeSinceStartupAsDouble() {
    return ToSeconds(State().unscaledTime);
}
float Time::timeScale() {
    return State().timeScale;
}
void Time::SetTimeScale(float scale) {
    State().timeScale = scale < 0.0f ? 0.0f : scale;
}
float Time::fixedDeltaTime() {
    return State().fixedDeltaTime;
}
void Time::SetFixedDeltaTime(float step) {
    if (step > 0.0f) State().fixedDeltaTime = step;
}
int Time::frameCount() {
    return State().frameCount;
}
float Time::realtimeSinceStartup() {
    return static_cast<float>(realtimeSinceStartupAsDouble());
}

void Time::BeginFrame(float dt) {
    TimeState& s = State();
    if (dt < 0.0f) dt = 0.0f;
    s.unscaledDeltaTime = dt;
    s.deltaTime = dt * s.timeScale;
    Advance(s.unscaledTime, ToTicks(dt));
    Advance(s.time, ToTicks(s.deltaTime));
    ++s.frameCount;
}

void Time::EndFrame() {}

void Time::Reset() {
    State() = TimeState{};
}

}  // namespace engine
