#include "engine/Tween.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Player.h"
#include "engine/Time.h"
#include "engine/Transform.h"

namespace engine {
namespace {

struct Running {
    int id = 0;
    TweenDef def;
    float elapsed = 0.0f;
    bool dead = false;
};

struct Module {
    std::vector<Running> tweens;
    int nextId = 1;
    // The frame-loop hook holds the only owner of this token; Player::Reset
    // drops the hook, which tells the module to start over.
    std::weak_ptr<int> hookToken;
};

Module& State() {
    static Module module;
    return module;
}

void Finish(Running& t, bool runCompletion) {
    t.dead = true;
    if (t.def.apply) t.def.apply(1.0f);
    if (runCompletion && t.def.onComplete) t.def.onComplete();
}

void Advance() {
    Module& m = State();
    const float dt = Time::deltaTime();
    // Callbacks may start or kill tweens: take the count first, index afresh
    // after each call and sweep the dead at the end.
    const std::size_t count = m.tweens.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (m.tweens[i].dead) continue;
        if (!m.tweens[i].def.target) {
            m.tweens[i].dead = true;
            continue;
        }
        try {
            Running& t = m.tweens[i];
            t.elapsed += dt;
            if (t.elapsed >= t.def.duration) {
                Running done = t;  // the completion may reshape the list
                t.dead = true;
                Finish(done, true);
            } else {
                const float p = Tween::Evaluate(t.def.ease, t.elapsed / t.def.duration);
                auto apply = t.def.apply;
                apply(p);
            }
        } catch (const std::exception& e) {
            m.tweens[i].dead = true;
            Debug::LogException(std::string("tween failed: ") + e.what());
        }
    }
    std::erase_if(m.tweens, [](const Running& t) { return t.dead; });
}

void EnsureHook() {
    Module& m = State();
    if (!m.hookToken.expired()) return;
    m.tweens.clear();  // left over from before a reset
    auto token = std::make_shared<int>(0);
    m.hookToken = token;
    Player::AddHook(Player::Phase::PostUpdate, [token] { Advance(); });
}

}  // namespace

int Tween::Start(TweenDef def) {
    if (!def.target || !def.apply) return 0;
    EnsureHook();
    Module& m = State();
    def.duration = std::max(def.duration, 0.0f);
    const int id = m.nextId++;
    m.tweens.push_back(Running{id, std::move(def)});
    return id;
}

int Tween::DOScale(Transform* target, const glm::vec3& endValue, float duration, Ease ease) {
    if (!target) return 0;
    const glm::vec3 from = target->localScale();
    Ref<Transform> ref(target);
    TweenDef def;
    def.target = target;
    def.duration = duration;
    def.ease = ease;
    def.apply = [ref, from, endValue](float p) {
        if (Transform* t = ref.Get()) t->SetLocalScale(from + (endValue - from) * p);
    };
    return Start(std::move(def));
}

bool Tween::Kill(int id, bool complete) {
    for (Running& t : State().tweens) {
        if (t.id != id || t.dead) continue;
        if (complete) {
            Running done = t;
            t.dead = true;
            Finish(done, true);
        } else {
            t.dead = true;
        }
        return true;
    }
    return false;
}

int Tween::Kill(const Object* target, bool complete) {
    if (!target) return 0;
    std::vector<int> ids;
    for (const Running& t : State().tweens)
        if (!t.dead && t.def.target.Get() == target) ids.push_back(t.id);
    for (int id : ids) Kill(id, complete);
    return static_cast<int>(ids.size());
}

bool Tween::IsTweening(const Object* target) {
    if (!target) return false;
    return std::any_of(State().tweens.begin(), State().tweens.end(),
                       [target](const Running& t) { return !t.dead && t.def.target.Get() == target; });
}

int Tween::PlayingCount() {
    if (State().hookToken.expired()) return 0;
    return static_cast<int>(std::count_if(State().tweens.begin(), State().tweens.end(),
                                          [](const Running& t) { return !t.dead && t.def.target; }));
}

float Tween::Evaluate(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2.0f - t);
        case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : -1.0f + (4.0f - 2.0f * t) * t;
    }
    return t;
}

}  // namespace engine
