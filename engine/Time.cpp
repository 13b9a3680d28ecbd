#include "engine/Time.h"

namespace engine {
namespace {

struct TimeState {
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    double time = 0.0;
    double unscaledTime = 0.0;
    float timeScale = 1.0f;
    float fixedDeltaTime = 0.02f;
    int frameCount = 0;
};

TimeState& State() {
    static TimeState state;
    return state;
}

}  // namespace

float Time::deltaTime() { return State().deltaTime; }
float Time::unscaledDeltaTime() { return State().unscaledDeltaTime; }
float Time::time() { return static_cast<float>(State().time); }
float Time::unscaledTime() { return static_cast<float>(State().unscaledTime); }
float Time::timeScale() { return State().timeScale; }
void Time::SetTimeScale(float scale) { State().timeScale = scale < 0.0f ? 0.0f : scale; }
float Time::fixedDeltaTime() { return State().fixedDeltaTime; }
void Time::SetFixedDeltaTime(float step) {
    if (step > 0.0f) State().fixedDeltaTime = step;
}
int Time::frameCount() { return State().frameCount; }
float Time::realtimeSinceStartup() { return static_cast<float>(State().unscaledTime); }

void Time::BeginFrame(float dt) {
    TimeState& s = State();
    if (dt < 0.0f) dt = 0.0f;
    s.unscaledDeltaTime = dt;
    s.deltaTime = dt * s.timeScale;
    s.unscaledTime += dt;
    s.time += static_cast<double>(s.deltaTime);
    ++s.frameCount;
}

void Time::EndFrame() {}

void Time::Reset() { State() = TimeState{}; }

}  // namespace engine
