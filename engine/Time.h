#pragma once

namespace engine {

/// Simulated frame time. The frame loop advances it; tests step it by hand.
class Time {
public:
    /// Scaled seconds of the current frame.
    static float deltaTime();
    static float unscaledDeltaTime();
    /// Scaled seconds since start-up, including this frame.
    static float time();
    static float unscaledTime();
    static float timeScale();
    static void SetTimeScale(float scale);
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float step);
    /// The number of the current frame: 0 before the first frame, 1 during it.
    static int frameCount();
    /// Simulated seconds since start-up, unaffected by the time scale.
    static float realtimeSinceStartup();
    /// `time()`, `unscaledTime()` and `realtimeSinceStartup()` without rounding
    /// to float: the clock counts exact ticks, so the difference of two readings
    /// is the same wherever on the clock it is taken. Waits and due times use these.
    static double timeAsDouble();
    static double unscaledTimeAsDouble();
    static double realtimeSinceStartupAsDouble();

    /// Frame loop only: starts a frame of `dt` unscaled seconds.
    static void BeginFrame(float dt);
    /// Frame loop only: ends the frame.
    static void EndFrame();
    /// Back to start-up values (tests and the player's boot).
    static void Reset();
};

}  // namespace engine
