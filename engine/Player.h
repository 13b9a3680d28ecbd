#pragma once

#include <functional>
#include <vector>

namespace engine {

/// The frame loop. One Tick is one frame: time, starts, fixed steps, updates,
/// routines, engine modules, late updates, end-of-frame routines, destruction.
class Player {
public:
    enum class Phase {
        /// Before any behaviour runs (input, completed web requests).
        EarlyUpdate,
        /// After updates, routines and the animation step (other engine modules).
        PostUpdate,
        /// After destruction, as the frame closes.
        EndOfFrame,
    };
    using Hook = std::function<void()>;

    /// Runs one frame of `dt` simulated seconds.
    static void Tick(float dt);
    /// Runs `frames` frames of `dt` each.
    static void Run(int frames, float dt);

    /// Registers an engine module's per-frame work; returns an id for RemoveHook.
    static int AddHook(Phase phase, Hook hook);
    static void RemoveHook(int id);

    static void SetApplicationFocus(bool hasFocus);
    static void SetApplicationPause(bool paused);

    /// Registers work to run on Reset (engine modules clearing their state).
    static void AddResetHook(Hook hook);

    /// Empties the world and the clock, and lets every module clear its state
    /// (tests, a fresh boot). Frame hooks stay registered.
    static void Reset();
};

}  // namespace engine
