/*
 * Drives each frame through a fixed order of clock, world callbacks, coroutine resumes, animation
 * steps and module hooks. Tick opens the clock before anything reads deltaTime and closes it after
 * the last hooks. Hooks, the walk depth and the fixed-step remainder sit in one shared state that
 * lasts between frames. A frame hook that throws is logged and the frame goes on. Reset runs the
 * modules' reset hooks before it clears the world and the clock.
 */
#include "engine/Player.h"

#include <algorithm>
#include <memory>

#include "engine/Animation.h"
#include "engine/Animator.h"
#include "engine/Coroutine.h"
#include "engine/Log.h"
#include "engine/NativeGallery.h"
#include "engine/Renderer.h"
#include "engine/Time.h"
#include "engine/TrailRenderer.h"
#include "engine/Tween.h"
#include "engine/World.h"

namespace engine {
namespace {

// Hooks are shared so a frame can hold the one it calls while the list
// changes; removal empties an entry, swept once no walk is running.
struct HookEntry {
    int id;
    Player::Phase phase;
    std::shared_ptr<const Player::Hook> hook;
};

struct PlayerState {
    std::vector<HookEntry> hooks;
    // A depth rather than a flag: a hook may itself call Tick, and the inner walk must not sweep
    // entries the outer one still indexes.
    int walking = 0;
    std::vector<Player::Hook> resetHooks;
    int nextHookId = 1;
    float fixedAccumulator = 0.0f;
};

PlayerState& State() {
    static PlayerState state;
    return state;
}

void SweepHooks() {
    PlayerState& state = State();
    if (state.walking == 0) std::erase_if(state.hooks, [](const HookEntry& h) { return !h.hook; });
}

void RunHooks(Player::Phase phase) {
    PlayerState& state = State();
    // Hooks added meanwhile wait for the next frame.
    const std::size_t count = state.hooks.size();
    ++state.walking;
    for (std::size_t i = 0; i < count; ++i) {
        if (state.hooks[i].phase != phase || !state.hooks[i].hook) continue;
        // This copy keeps the function alive if it removes itself or if an AddHook inside it
        // reallocates the vector.
        const std::shared_ptr<const Player::Hook> hook = state.hooks[i].hook;
        try {
            (*hook)();
        } catch (const std::exception& e) {
            Debug::LogException(std::string("engine module failed: ") + e.what());
        } catch (...) {
            Debug::LogException("engine module failed with an unknown error");
        }
    }
    --state.walking;
    SweepHooks();
}

}  // namespace

void Player::Tick(float dt) {
    World& world = World::Get();
    PlayerState& state = State();
    Time::BeginFrame(dt);
    RunHooks(Phase::EarlyUpdate);
    world.RunStarts();

    // Time short of a full step carries over: with a step of 0.02, a deltaTime of 0.05 runs two
    // steps and leaves about 0.01 for the next frame.
    state.fixedAccumulator += Time::deltaTime();
    const float step = Time::fixedDeltaTime();
    // Bounded so one long frame cannot stall in fixed steps.
    for (int i = 0; i < 8 && state.fixedAccumulator >= step; ++i) {
        state.fixedAccumulator -= step;
        world.ForEachActive("FixedUpdate", Behaviour::kFixedUpdateHook, [](Behaviour& b) { b.FixedUpdate(); });
    }
    // Drops the backlog once the eight steps are used up: at a step of 0.02, 0.5 seconds runs 0.16
    // and discards the remaining 0.34, so later frames do not have to catch up.
    if (state.fixedAccumulator >= step) state.fixedAccumulator = 0.0f;

    world.ForEachActive("Update", Behaviour::kUpdateHook, [](Behaviour& b) { b.Update(); });
    world.Routines().Resume(Coroutines::Phase::AfterUpdate);
    // The animation step, in this order (docs/engine-animation.md).
    Tween::Advance();
    Animator::AdvanceAll(Time::deltaTime());
    Animation::AdvanceAll(Time::deltaTime());
    ParticleSystem::AdvanceAll(Time::deltaTime());
    TrailRenderer::AdvanceAll(Time::deltaTime());
    RunHooks(Phase::PostUpdate);
    world.ForEachActive("LateUpdate", Behaviour::kLateUpdateHook, [](Behaviour& b) { b.LateUpdate(); });
    world.Routines().Resume(Coroutines::Phase::EndOfFrame);
    world.FlushDestroyQueue(Time::timeAsDouble());
    RunHooks(Phase::EndOfFrame);
    Time::EndFrame();
}

void Player::Run(int frames, float dt) {
    for (int i = 0; i < frames; ++i) Tick(dt);
}

int Player::AddHook(Phase phase, Hook hook) {
    PlayerState& state = State();
    const int id = state.nextHookId++;
    state.hooks.push_back({id, phase, std::make_shared<const Hook>(std::move(hook))});
    return id;
}

// An unknown id changes nothing. During a walk the emptied entry keeps its place, so indices stay
// valid and the hook is skipped if not yet reached.
void Player::RemoveHook(int id) {
    for (HookEntry& h : State().hooks)
        if (h.id == id) h.hook.reset();
    SweepHooks();
}

void Player::SetApplicationFocus(bool hasFocus) {
    World::Get().ForEachActive("OnApplicationFocus", Behaviour::kNotAFrameHook,
                               [hasFocus](Behaviour& b) { b.OnApplicationFocus(hasFocus); });
}

void Player::SetApplicationPause(bool paused) {
    World::Get().ForEachActive("OnApplicationPause", Behaviour::kNotAFrameHook,
                               [paused](Behaviour& b) { b.OnApplicationPause(paused); });
}

// Reset hooks get no id and Reset keeps them, so they run on each later Reset too.
void Player::AddResetHook(Hook hook) {
    State().resetHooks.push_back(std::move(hook));
}

void Player::Reset() {
    for (const Hook& hook : State().resetHooks) hook();
    Tween::Reset();
    NativeGallery::Reset();
    World::Get().Reset();
    // Otherwise leftover time could trigger a fixed step too early after the reset.
    State().fixedAccumulator = 0.0f;
    Time::Reset();
}

}  // namespace engine
