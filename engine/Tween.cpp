/*
 * Animates values over time: each tween is an entry in one shared list, known to callers by its id
 * and moved on by Advance with the frame's time. Step uses up the delay, lets onStart read the
 * start value, then hands eased progress to apply until the duration is over and Complete finishes
 * it. The DO functions build those closures, which share a heap-held span or path. A sequence
 * passes the time left by one step on to the next. Set options right after creation, since several
 * are ignored once a tween has started.
 */
#include "engine/Tween.h"

// Tweens live in a deque so that a callback starting a tween never moves the
// one being advanced; killed tweens are marked dead and swept after the walk.
// A sequence is a tween whose steps name the tweens it owns; an owned tween
// is advanced only by its sequence.

#include <algorithm>
#include <cmath>
#include <deque>
#include <exception>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/Time.h"
#include "engine/Transform.h"

namespace engine {
namespace {

// The kind is told by what is set: a callback is tested first, then an id of 0 means a pause, and
// otherwise the step is a tween.
struct SequenceStep {
    int id = 0;             // an owned tween, or
    float interval = 0.0f;  // a pause, or
    Action callback;        // a call
};

struct Running {
    int id = 0;
    TweenDef def;
    float waited = 0.0f;   // of the delay
    float elapsed = 0.0f;  // since the start
    // Set by Begin once the delay is over; from then on the delay, relative and speed options are
    // fixed.
    bool started = false;
    bool dead = false;
    // Zero for a tween that Advance drives itself.
    int owner = 0;  // the sequence holding this tween
    bool isSequence = false;
    std::vector<SequenceStep> steps;
    // Index of the next step to finish, moved past a callback before that callback runs.
    std::size_t cursor = 0;
    // Time spent in the current pause, set back to 0 when the pause ends.
    float stepElapsed = 0.0f;
};

struct Module {
    std::deque<Running> tweens;
    // Starts at 1, as an id of 0 means no tween.
    int nextId = 1;
    // Depth of Advance calls now running; dead entries are swept only when it is back to 0.
    int walking = 0;
};

Module& State() {
    static Module module;
    return module;
}

// Dead tweens are not found, so an old id simply stops working even before its entry is swept.
Running* Find(int id) {
    if (id == 0) return nullptr;
    for (Running& t : State().tweens)
        if (t.id == id && !t.dead) return &t;
    return nullptr;
}

// Runs once per tween, after the delay, so the start value is the one the target has at that
// moment and not at creation.
void Begin(Running& t) {
    t.started = true;
    if (!t.def.onStart) return;
    const float distance = t.def.onStart(t.def.relative);
    // For a speed-based tween the duration field holds units per second until here: a distance of
    // 10 at 5 becomes 2 seconds. A speed of 0 gives a duration of 0, which ends at once.
    if (t.def.speedBased) t.def.duration = t.def.duration > 0.0f ? distance / t.def.duration : 0.0f;
}

void Complete(Running& t);
float StepSequence(Running& seq, float dt);

// Advances `t` by `dt`; returns the time left over once it completed, or a
// negative value while it runs.
float Step(Running& t, float dt) {
    if (t.dead) return dt;
    if (t.waited < t.def.delay) {
        t.waited += dt;
        // A negative result means still busy, which keeps it apart from 0, finished with no time
        // left.
        if (t.waited < t.def.delay) return -1.0f;
        // Only the time past the delay counts: a delay of 0.5 with two steps of 0.3 leaves 0.1 for
        // the tween itself.
        dt = t.waited - t.def.delay;
    }
    if (!t.started) Begin(t);
    if (t.isSequence) return StepSequence(t, dt);
    t.elapsed += dt;
    // A zero duration always ends here, so the division below never sees 0.
    if (t.elapsed >= t.def.duration) {
        const float left = t.elapsed - t.def.duration;
        Complete(t);
        return left;
    }
    if (t.def.apply) {
        auto apply = t.def.apply;  // the call may kill the tween
        apply(Tween::Evaluate(t.def.ease, t.elapsed / t.def.duration));
    }
    return -1.0f;
}

// Runs as many steps as dt covers, so short steps do not each cost a frame. Returns as Step does:
// the unused time when the sequence completes, or a negative value when it must wait or has been
// killed.
float StepSequence(Running& seq, float dt) {
    while (seq.cursor < seq.steps.size()) {
        if (seq.dead) return -1.0f;
        // Copied, because a callback may append to this sequence and move the steps in memory.
        const SequenceStep step = seq.steps[seq.cursor];
        if (step.callback) {
            // Moved on before the call, so if the callback completes this sequence the remaining
            // steps run without repeating this one.
            ++seq.cursor;
            step.callback();
            continue;
        }
        if (step.id == 0) {
            seq.stepElapsed += dt;
            if (seq.stepElapsed < step.interval) return -1.0f;
            // A pause of 0.5 fed three frames of 0.2 ends in the third and passes on 0.1.
            dt = seq.stepElapsed - step.interval;
            seq.stepElapsed = 0.0f;
            ++seq.cursor;
            continue;
        }
        Running* child = Find(step.id);
        // A tween that was killed or has lost its target takes no time; the next step gets the
        // whole dt.
        if (!child || !child->def.target) {
            if (child) child->dead = true;
            ++seq.cursor;
            continue;
        }
        const float left = Step(*child, dt);
        if (left < 0.0f) return -1.0f;
        dt = left;
        ++seq.cursor;
    }
    // The last step's callback may have killed the sequence, in which case its completion must not
    // run.
    if (seq.dead) return -1.0f;
    Complete(seq);
    return dt;
}

// Jumps to the end (a sequence: through its remaining steps) and runs the completion.
void Complete(Running& t) {
    if (t.dead) return;
    if (t.isSequence) {
        while (t.cursor < t.steps.size()) {
            // The cursor moves before the callback runs, so a nested call does not repeat the
            // step.
            const SequenceStep step = t.steps[t.cursor++];
            if (step.callback) step.callback();
            if (Running* child = Find(step.id)) {
                // An owned tween that has not begun needs onStart first, or its apply would work
                // from an unfilled span.
                if (!child->started) Begin(*child);
                Complete(*child);
            }
        }
    }
    // Marked dead before the callbacks, so a Kill on this id from inside them finds nothing and
    // completion runs once.
    t.dead = true;
    if (t.def.apply) t.def.apply(1.0f);
    if (t.def.onComplete) t.def.onComplete();
}

// With complete set, the tween jumps to its end and runs its callbacks; otherwise it stops where
// it is, without onComplete, and marks the tweens in its steps dead too.
void KillRunning(Running& t, bool complete) {
    if (t.dead) return;
    if (complete) {
        if (!t.started) Begin(t);
        Complete(t);
        return;
    }
    t.dead = true;
    for (const SequenceStep& step : t.steps)
        if (Running* child = Find(step.id)) child->dead = true;
}

// The angle between two rotations in degrees, which makes a speed-based rotation run in degrees
// per second. The absolute value is needed because q and -q are the same rotation, and min keeps
// rounding from pushing acos out of range. For a quarter turn the dot product is about 0.707,
// giving 2 × 45 = 90.
float Angle(const glm::quat& a, const glm::quat& b) {
    const float d = std::min(1.0f, std::abs(glm::dot(a, b)));
    return glm::degrees(2.0f * std::acos(d));
}

// Builds a tween for a vector property from a getter and a setter. The two closures share one
// Span: onStart fills it and returns the distance that speed-based tweens need, and apply blends
// from it.
template <class V, class Get, class Set>
int VectorTween(Transform* target, const V& endValue, float duration, Ease ease, Get get, Set set) {
    if (!target) return 0;
    struct Span {
        V from{};
        V to{};
    };
    auto span = std::make_shared<Span>();
    // Held as a Ref and looked up on every call, as the target can go away while the tween waits
    // or runs.
    Ref<Transform> ref(target);
    TweenDef def;
    def.target = target;
    def.duration = duration;
    def.ease = ease;
    def.onStart = [ref, span, endValue, get](bool relative) {
        Transform* t = ref.Get();
        if (!t) return 0.0f;
        span->from = get(*t);
        // Starting at 3 with an end value of 2, a relative tween ends at 5 and an absolute one at
        // 2.
        span->to = relative ? span->from + endValue : endValue;
        return glm::length(span->to - span->from);
    };
    def.apply = [ref, span, set](float p) {
        // Progress outside 0 to 1, as the back curves give, carries the value past its ends.
        if (Transform* t = ref.Get()) set(*t, span->from + (span->to - span->from) * p);
    };
    return Tween::Start(std::move(def));
}

int RotateTween(Transform* target, const glm::vec3& endValue, float duration, Ease ease, bool local) {
    if (!target) return 0;
    struct Span {
        glm::quat from{1.0f, 0.0f, 0.0f, 0.0f};
        glm::quat to{1.0f, 0.0f, 0.0f, 0.0f};
    };
    auto span = std::make_shared<Span>();
    Ref<Transform> ref(target);
    TweenDef def;
    def.target = target;
    def.duration = duration;
    def.ease = ease;
    def.onStart = [ref, span, endValue, local](bool relative) {
        Transform* t = ref.Get();
        if (!t) return 0.0f;
        span->from = local ? t->localRotation() : t->rotation();
        const glm::quat end = Transform::EulerToQuat(endValue);
        // A relative end is multiplied on the right, so it turns about the object's own axes from
        // the start rotation.
        span->to = relative ? span->from * end : end;
        return Angle(span->from, span->to);
    };
    def.apply = [ref, span, local](float p) {
        Transform* t = ref.Get();
        if (!t) return;
        const glm::quat q = glm::slerp(span->from, span->to, p);  // the shortest way
        if (local)
            t->SetLocalRotation(q);
        else
            t->SetRotation(q);
    };
    return Tween::Start(std::move(def));
}

// The curve runs from p1 at t = 0 to p2 at t = 1, while p0 and p3 only shape how it enters and
// leaves. Evenly spaced values 0, 1, 2, 3 give 1.5 at t = 0.5.
glm::vec3 CatmullRom(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3, float t) {
    const float t2 = t * t;
    const float t3 = t2 * t;
    return 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}

// A path flattened into a polyline measured by distance; each waypoint
// remembers the distance at which it lies.
struct PathState {
    std::vector<glm::vec3> points;
    std::vector<float> distance;  // along the polyline, per point
    std::vector<float> waypointAt;
    int nextWaypoint = 0;

    // Expects at least one point, the first being where the object starts. Straight paths from
    // (0,0,0) through (3,0,0) to (3,4,0) give distances 0, 3 and 7, which are also the waypoint
    // distances.
    void Build(const std::vector<glm::vec3>& wps, PathType type, int resolution) {
        points.clear();
        waypointAt.clear();
        points.push_back(wps.front());
        std::vector<std::size_t> wpPoint{0};
        const int samples = type == PathType::CatmullRom ? std::max(1, resolution) : 1;
        for (std::size_t i = 0; i + 1 < wps.size(); ++i) {
            // The curve needs a neighbour on each side, so the first and last points stand in for
            // the ones beyond the ends.
            const glm::vec3& p0 = wps[i == 0 ? 0 : i - 1];
            const glm::vec3& p3 = wps[std::min(i + 2, wps.size() - 1)];
            for (int s = 1; s <= samples; ++s) {
                const float t = static_cast<float>(s) / static_cast<float>(samples);
                // The segment ends on its waypoint exactly.
                points.push_back(s == samples ? wps[i + 1] : CatmullRom(p0, wps[i], wps[i + 1], p3, t));
            }
            wpPoint.push_back(points.size() - 1);
        }
        distance.assign(points.size(), 0.0f);
        // Measuring along the polyline makes equal progress cover equal length, however unevenly
        // the samples lie.
        for (std::size_t i = 1; i < points.size(); ++i)
            distance[i] = distance[i - 1] + glm::length(points[i] - points[i - 1]);
        for (std::size_t index : wpPoint) waypointAt.push_back(distance[index]);
    }

    float Length() const { return distance.empty() ? 0.0f : distance.back(); }

    // Distances before the start or past the end stay at the end points, so an overshooting ease
    // does not leave the path.
    glm::vec3 At(float d) const {
        if (points.size() == 1 || d <= 0.0f) return points.front();
        if (d >= Length()) return points.back();
        // Finds the first point beyond d; the checks above ensure there is one and that it has a
        // predecessor. With distances 0, 3, 7 and d = 5 it is index 2, and the result lies halfway
        // along that piece.
        const auto it = std::upper_bound(distance.begin(), distance.end(), d);
        const std::size_t i = static_cast<std::size_t>(it - distance.begin());
        const float span = distance[i] - distance[i - 1];
        const float f = span > 0.0f ? (d - distance[i - 1]) / span : 1.0f;
        return points[i - 1] + (points[i] - points[i - 1]) * f;
    }
};

}  // namespace

// Returns 0 when there is no target or nothing to apply. The tween first moves in a later step,
// which leaves time to set options or append it to a sequence.
int Tween::Start(TweenDef def) {
    if (!def.target || !def.apply) return 0;
    Module& m = State();
    def.duration = std::max(def.duration, 0.0f);
    def.delay = std::max(def.delay, 0.0f);
    Running t;
    t.id = m.nextId++;
    t.def = std::move(def);
    m.tweens.push_back(std::move(t));
    return m.tweens.back().id;
}

int Tween::DOScale(Transform* target, const glm::vec3& endValue, float duration, Ease ease) {
    return VectorTween(
        target, endValue, duration, ease, [](const Transform& t) { return t.localScale(); },
        [](Transform& t, const glm::vec3& v) { t.SetLocalScale(v); });
}

int Tween::DOMove(Transform* target, const glm::vec3& endValue, float duration, Ease ease) {
    // The end is a world position, which SetPosition converts through the current parent at each
    // step, so a moving parent does not shift the goal.
    return VectorTween(
        target, endValue, duration, ease, [](const Transform& t) { return t.position(); },
        [](Transform& t, const glm::vec3& v) { t.SetPosition(v); });
}

int Tween::DOLocalMove(Transform* target, const glm::vec3& endValue, float duration, Ease ease) {
    return VectorTween(
        target, endValue, duration, ease, [](const Transform& t) { return t.localPosition(); },
        [](Transform& t, const glm::vec3& v) { t.SetLocalPosition(v); });
}

int Tween::DORotate(Transform* target, const glm::vec3& endValue, float duration, RotateMode /*mode*/, Ease ease) {
    return RotateTween(target, endValue, duration, ease, false);
}

int Tween::DOLocalRotate(Transform* target, const glm::vec3& endValue, float duration, RotateMode /*mode*/, Ease ease) {
    return RotateTween(target, endValue, duration, ease, true);
}

// Has its own closures because VectorTween works on a Transform, while this writes a field of the
// RectTransform.
int Tween::DOSizeDelta(RectTransform* target, const glm::vec2& endValue, float duration, Ease ease) {
    if (!target) return 0;
    struct Span {
        glm::vec2 from{0.0f};
        glm::vec2 to{0.0f};
    };
    auto span = std::make_shared<Span>();
    Ref<RectTransform> ref(target);
    TweenDef def;
    def.target = target->transform();  // killed with the transform's tweens, as a UI element's are
    def.duration = duration;
    def.ease = ease;
    def.onStart = [ref, span, endValue](bool relative) {
        RectTransform* r = ref.Get();
        if (!r) return 0.0f;
        span->from = r->sizeDelta;
        span->to = relative ? span->from + endValue : endValue;
        return glm::length(span->to - span->from);
    };
    def.apply = [ref, span](float p) {
        if (RectTransform* r = ref.Get()) r->sizeDelta = span->from + (span->to - span->from) * p;
    };
    return Start(std::move(def));
}

int Tween::DOPath(Transform* target, PathDef path) {
    if (!target || path.waypoints.empty()) return 0;
    auto state = std::make_shared<PathState>();
    Ref<Transform> ref(target);
    const bool local = path.local;
    TweenDef def;
    def.target = target;
    def.duration = path.duration;
    def.speedBased = path.speedBased;
    def.ease = path.ease;
    def.onComplete = std::move(path.onComplete);
    def.onStart = [ref, state, wps = std::move(path.waypoints), type = path.type, resolution = path.resolution,
                   local](bool relative) {
        Transform* t = ref.Get();
        if (!t) return 0.0f;
        const glm::vec3 start = local ? t->localPosition() : t->position();
        std::vector<glm::vec3> all{start};
        // Relative waypoints are each an offset from the start, not from the waypoint before.
        for (const glm::vec3& w : wps) all.push_back(relative ? start + w : w);
        state->Build(all, type, resolution);
        // The path's length, which turns a speed into a duration for speed-based paths.
        return state->Length();
    };
    def.apply = [ref, state, local, onWaypoint = std::move(path.onWaypointChange)](float p) {
        Transform* t = ref.Get();
        if (!t || state->points.empty()) return;
        const float d = state->Length() * p;
        const glm::vec3 pos = state->At(d);
        if (local)
            t->SetLocalPosition(pos);
        else
            t->SetPosition(pos);
        if (!onWaypoint) return;
        const auto count = static_cast<int>(state->waypointAt.size());
        // A long frame can pass several waypoints, and each is reported once, in order. Waypoint 0
        // is the start position itself. The counter sits in the shared state because Step calls a
        // copy of this closure.
        while (state->nextWaypoint < count &&
               state->waypointAt[static_cast<std::size_t>(state->nextWaypoint)] <= d + 1e-5f) {
            onWaypoint(state->nextWaypoint++);
        }
    };
    return Start(std::move(def));
}

// Has no target until the first tween is appended. With no steps and no delay it completes at the
// next Advance, so fill it before then.
int Tween::Sequence() {
    Module& m = State();
    Running t;
    t.id = m.nextId++;
    t.isSequence = true;
    m.tweens.push_back(std::move(t));
    return m.tweens.back().id;
}

bool Tween::Append(int sequence, int id) {
    Running* seq = Find(sequence);
    Running* child = Find(id);
    // A tween can belong to one sequence only and must not have begun, though one still waiting
    // for its delay is accepted.
    if (!seq || !seq->isSequence || !child || child == seq || child->owner != 0 || child->started) return false;
    child->owner = sequence;
    // The sequence takes the first target it gets, so killing by that target stops the whole
    // sequence.
    if (!seq->def.target) seq->def.target = child->def.target;
    seq->steps.push_back({id, 0.0f, {}});
    return true;
}

bool Tween::AppendInterval(int sequence, float seconds) {
    Running* seq = Find(sequence);
    if (!seq || !seq->isSequence) return false;
    seq->steps.push_back({0, std::max(seconds, 0.0f), {}});
    return true;
}

bool Tween::AppendCallback(int sequence, Action callback) {
    Running* seq = Find(sequence);
    // An empty callback is refused, as its step would read as a pause of zero length.
    if (!seq || !seq->isSequence || !callback) return false;
    seq->steps.push_back({0, 0.0f, std::move(callback)});
    return true;
}

// Replaces an earlier callback, including one given in a PathDef. Like the setters below, it
// returns the id for chaining even when no such tween is live.
int Tween::OnComplete(int id, Action callback) {
    if (Running* t = Find(id)) t->def.onComplete = std::move(callback);
    return id;
}

// Works on a running tween too: the elapsed time stays, and the next step reads the new curve.
int Tween::SetEase(int id, Ease ease) {
    if (Running* t = Find(id)) t->def.ease = ease;
    return id;
}

int Tween::SetDelay(int id, float seconds) {
    if (Running* t = Find(id); t && !t->started) t->def.delay = std::max(seconds, 0.0f);
    return id;
}

int Tween::SetRelative(int id, bool relative) {
    if (Running* t = Find(id); t && !t->started) t->def.relative = relative;
    return id;
}

// Ignored after the start, when Begin has already settled what the duration means.
int Tween::SetSpeedBased(int id, bool speedBased) {
    if (Running* t = Find(id); t && !t->started) t->def.speedBased = speedBased;
    return id;
}

void Tween::Advance() {
    Module& m = State();
    const float dt = Time::deltaTime();
    // Tweens started meanwhile wait for the next frame.
    const std::size_t count = m.tweens.size();
    ++m.walking;
    for (std::size_t i = 0; i < count; ++i) {
        // The reference stays valid while callbacks start tweens, since appending to a deque does
        // not move its elements.
        Running& t = m.tweens[i];
        if (t.dead || t.owner != 0) continue;
        // A tween whose target is gone ends without onComplete. Sequences are let through because
        // they may hold only pauses and callbacks.
        if (!t.def.target && !t.isSequence) {
            t.dead = true;
            continue;
        }
        try {
            Step(t, dt);
        } catch (const std::exception& e) {
            // A failing tween is stopped without completion, and the loop goes on with the others.
            KillRunning(t, false);
            Debug::LogException(std::string("tween failed: ") + e.what());
        }
    }
    --m.walking;
    // A callback may call Advance again; only the outermost call erases, as the outer loop still
    // relies on its indexes.
    if (m.walking == 0) std::erase_if(m.tweens, [](const Running& t) { return t.dead; });
}

// Drops everything at once with no callbacks, so call it outside Advance. Ids keep counting up, so
// an old id does not match a later tween.
void Tween::Reset() {
    State().tweens.clear();
}

bool Tween::Kill(int id, bool complete) {
    Running* t = Find(id);
    if (!t) return false;
    KillRunning(*t, complete);
    return true;
}

int Tween::Kill(const Object* target, bool complete) {
    if (!target) return 0;
    // Ids are gathered first, because completing a tween runs callbacks that may add to the list
    // during the walk.
    std::vector<int> ids;
    for (const Running& t : State().tweens)
        if (!t.dead && t.def.target.Get() == target) ids.push_back(t.id);
    for (int id : ids) Kill(id, complete);  // a sequence takes its own tweens with it
    // Counts the tweens that matched, including those already ended by an earlier kill in the
    // loop.
    return static_cast<int>(ids.size());
}

// Tweens waiting for their delay or their turn in a sequence count as well.
bool Tween::IsTweening(const Object* target) {
    if (!target) return false;
    return std::any_of(State().tweens.begin(), State().tweens.end(),
                       [target](const Running& t) { return !t.dead && t.def.target.Get() == target; });
}

// A sequence counts as one, whatever it holds.
int Tween::PlayingCount() {
    return static_cast<int>(std::count_if(State().tweens.begin(), State().tweens.end(), [](const Running& t) {
        return !t.dead && t.owner == 0 && (t.def.target || t.isSequence);
    }));
}

Ease Tween::EaseOfNumber(int number) {
    switch (number) {
        case 1:
            return Ease::Linear;
        case 2:
            return Ease::InSine;
        case 3:
            return Ease::OutSine;
        case 4:
            return Ease::InOutSine;
        case 5:
            return Ease::InQuad;
        case 6:
            return Ease::OutQuad;
        case 7:
            return Ease::InOutQuad;
        case 26:
            return Ease::InBack;
        case 27:
            return Ease::OutBack;
        case 28:
            return Ease::InOutBack;
        case 35:
            return Ease::InOutFlash;
        default:
            // A number not listed gets the default ease instead of an error.
            return kDefaultEase;
    }
}

float Tween::Evaluate(Ease ease, float t) {
    constexpr float kBack = 1.70158f;
    // Input is clamped but the result is not: InBack at 0.5 gives about -0.088 and OutBack about
    // 1.088.
    t = std::clamp(t, 0.0f, 1.0f);
    constexpr float kHalfPi = std::numbers::pi_v<float> / 2.0f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2.0f - t);
        case Ease::InOutQuad:
            // The halves meet at 0.5: the second gives -1 + 3 × 0.5 = 0.5 there.
            return t < 0.5f ? 2.0f * t * t : -1.0f + (4.0f - 2.0f * t) * t;
        case Ease::InSine:
            return 1.0f - std::cos(t * kHalfPi);
        case Ease::OutSine:
            return std::sin(t * kHalfPi);
        case Ease::InOutSine:
            return 0.5f * (1.0f - std::cos(t * 2.0f * kHalfPi));
        case Ease::InBack:
            return t * t * ((kBack + 1.0f) * t - kBack);
        case Ease::OutBack: {
            const float u = t - 1.0f;
            return u * u * ((kBack + 1.0f) * u + kBack) + 1.0f;
        }
        case Ease::InOutBack: {
            const float s = kBack * 1.525f;
            const float u = t * 2.0f;
            // The first half covers u from 0 to 1 and the second w from -1 to 0; both give 0.5
            // where they meet.
            if (u < 1.0f) return 0.5f * (u * u * ((s + 1.0f) * u - s));
            const float w = u - 2.0f;
            return 0.5f * (w * w * ((s + 1.0f) * w + s) + 2.0f);
        }
        // Without flash counts set, an in-out flash is a plain in-out curve.
        case Ease::InOutFlash:
            return 0.5f * (1.0f - std::cos(t * 2.0f * kHalfPi));
    }
    return t;
}

}  // namespace engine
