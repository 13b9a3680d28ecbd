#include "engine/Player.h"

#include <algorithm>

#include "engine/Coroutine.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/World.h"

namespace engine {
namespace {

struct HookEntry {
    int id;
    Player::Phase phase;
    Player::Hook hook;
};

struct PlayerState {
    std::vector<HookEntry> hooks;
    std::vector<Player::Hook> resetHooks;
    int nextHookId = 1;
    float fixedAccumulator = 0.0f;
};

PlayerState& State() {
    static PlayerState state;
    return state;
}

void RunHooks(Player::Phase phase) {
    // Copy: a hook may add or remove hooks.
    std::vector<HookEntry> hooks = State().hooks;
    for (const HookEntry& h : hooks) {
        if (h.phase != phase) continue;
        try {
            h.hook();
        } catch (const std::exception& e) {
            Debug::LogException(std::string("engine module failed: ") + e.what());
        } catch (...) {
            Debug::LogException("engine module failed with an unknown error");
        }
    }
}

}  // namespace

void Player::Tick(float dt) {
    World& world = World::Get();
    PlayerState& state = State();
    Time::BeginFrame(dt);
    RunHooks(Phase::EarlyUpdate);
    world.RunStarts();

    state.fixedAccumulator += Time::deltaTime();
    const float step = Time::fixedDeltaTime();
    // Bounded so one long frame cannot stall in fixed steps.
    for (int i = 0; i < 8 && state.fixedAccumulator >= step; ++i) {
        state.fixedAccumulator -= step;
        world.ForEachActive("FixedUpdate", [](Behaviour& b) { b.FixedUpdate(); });
    }
    if (state.fixedAccumulator >= step) state.fixedAccumulator = 0.0f;

    world.ForEachActive("Update", [](Behaviour& b) { b.Update(); });
    world.Routines().Resume(Coroutines::Phase::AfterUpdate);
    RunHooks(Phase::PostUpdate);
    world.ForEachActive("LateUpdate", [](Behaviour& b) { b.LateUpdate(); });
    world.Routines().Resume(Coroutines::Phase::EndOfFrame);
    world.FlushDestroyQueue(Time::time());
    RunHooks(Phase::EndOfFrame);
    Time::EndFrame();
}

void Player::Run(int frames, float dt) {
    for (int i = 0; i < frames; ++i) Tick(dt);
}

int Player::AddHook(Phase phase, Hook hook) {
    PlayerState& state = State();
    const int id = state.nextHookId++;
    state.hooks.push_back({id, phase, std::move(hook)});
    return id;
}

void Player::RemoveHook(int id) {
    std::erase_if(State().hooks, [id](const HookEntry& h) { return h.id == id; });
}

void Player::SetApplicationFocus(bool hasFocus) {
    World::Get().ForEachActive("OnApplicationFocus", [hasFocus](Behaviour& b) { b.OnApplicationFocus(hasFocus); });
}

void Player::SetApplicationPause(bool paused) {
    World::Get().ForEachActive("OnApplicationPause", [paused](Behaviour& b) { b.OnApplicationPause(paused); });
}

void Player::AddResetHook(Hook hook) { State().resetHooks.push_back(std::move(hook)); }

void Player::Reset() {
    for (const Hook& hook : State().resetHooks) hook();
    World::Get().Reset();
    State().fixedAccumulator = 0.0f;
    Time::Reset();
}

}  // namespace engine
