/*
 * Runs layered state machines for animators, stepped once per frame through a process-wide list of
 * the enabled ones. For each layer a step moves the time on, places the curve targets, fires the
 * events passed and then tries the transitions, so handlers see the new pose and can set
 * parameters that the same step's transitions read. Handlers may run arbitrary code, so whatever
 * follows them checks that the animator, its controller and the layer's entry are still the ones
 * it began with. Parameter values and layer states are arrays parallel to the controller's lists
 * and are rebuilt together by ResetToDefaults.
 */
#include "engine/Animator.h"

// Each layer keeps its state's time unwrapped (seconds since it entered), so
// a looping clip's events are found as event time + k × length inside the
// frame's window; the window includes its start only on the first step after
// an entry, so an event at 0 fires once per entry and once per loop.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SerializedObject.h"
#include "engine/Transform.h"
#include "engine/World.h"

namespace engine {
namespace {

// The animators between their OnEnable and OnDisable (the frame loop calls
// those exactly when an animator becomes, or stops being, enabled on an
// active object), in the order they were made, which is the order the
// animation step advances them in. The step walks by that order, so an
// animator enabled or dropped during the walk is reached or skipped as if
// every animator were walked, and one made meanwhile waits for the next
// step; the disabled and inactive ones are never touched.
class EnabledAnimators {
public:
    // Keeps the list sorted by order with one entry per order, so adding an animator twice has no
    // effect and leaves the version alone.
    void Add(Animator* animator, std::uint64_t order) {
        const auto at = std::lower_bound(items_.begin(), items_.end(), order,
                                         [](const Entry& e, std::uint64_t o) { return e.order < o; });
        if (at != items_.end() && at->order == order) return;
        items_.insert(at, Entry{order, animator});
        ++version_;
    }
    // Removing an order that is not listed does nothing, which lets both OnDisable and the
    // destructor call this.
    void Remove(std::uint64_t order) {
        const auto at = std::lower_bound(items_.begin(), items_.end(), order,
                                         [](const Entry& e, std::uint64_t o) { return e.order < o; });
        if (at == items_.end() || at->order != order) return;
        items_.erase(at);
        ++version_;
    }
    /// The order of an animator being made.
    std::uint64_t NextOrder() { return ++made_; }

    /// Calls `fn` on each, up to the last made before the walk.
    template <class F>
    void ForEach(F&& fn) {
        // Orders only grow, so this number separates the animators that exist now from those made
        // by a callback.
        const std::uint64_t lastMade = made_;
        std::size_t next = 0;
        std::uint64_t seen = version_;
        std::uint64_t visited = 0;  // orders start at 1
        for (;;) {
            if (version_ != seen) {  // the list changed under the call: find the place again
                // The first entry above the last visited order is next. With orders 1, 3, 5 and a
                // callback for 3 that removes 1, the saved index 2 would be past the end; the
                // search for 3 gives index 1, so 5 is still reached.
                next = static_cast<std::size_t>(
                    std::upper_bound(items_.begin(), items_.end(), visited,
                                     [](std::uint64_t o, const Entry& e) { return o < e.order; }) -
                    items_.begin());
                seen = version_;
            }
            if (next >= items_.size() || items_[next].order > lastMade) return;
            // Copied rather than referenced, because the callback may insert or erase and so move
            // the vector's elements.
            const Entry entry = items_[next++];
            visited = entry.order;
            fn(*entry.animator);
        }
    }

private:
    struct Entry {
        std::uint64_t order;
        // Not owned: the animator's destructor must take its entry out before the pointer dangles.
        Animator* animator;
    };
    // Sorted by ascending order; the binary searches depend on it.
    std::vector<Entry> items_;
    // Goes up on each insertion or removal, so a walk can tell that its index may be stale.
    std::uint64_t version_ = 0;
    std::uint64_t made_ = 0;
};

// Built on first use. An animator's constructor calls this, so the list exists before the first
// animator is complete and outlives animators with static storage.
EnabledAnimators& Enabled() {
    static EnabledAnimators list;
    return list;
}

// One shared, immutable controller stands in wherever none is given, so controller_ can be
// dereferenced without a null check.
const std::shared_ptr<const AnimatorController>& EmptyController() {
    static const std::shared_ptr<const AnimatorController> empty = std::make_shared<AnimatorController>();
    return empty;
}

// Bounds the loop passes one frame can fire for a very short looping clip.
constexpr long long kMaxPassesPerStep = 1000;

// A state without length counts as one finished pass, which avoids a division by zero and lets
// exit times up to 1 be met at once.
float Normalized(const AnimatorState& state, float time) {
    return state.length > 0.0f ? time / state.length : 1.0f;
}

}  // namespace

// The order is taken here and not on enabling, so an animator that is switched off and on returns
// to its old place in the step.
Animator::Animator() : controller_(EmptyController()), order_(Enabled().NextOrder()) {}

// A copy shares the controller and starts fresh: handlers belong to the
// original's behaviours, which register again on the copy when they wake.
Animator::Animator(const Animator& other)
    : Behaviour(other), speed(other.speed), controller_(other.controller_), order_(Enabled().NextOrder()) {
    // The parameter values and layer states are built anew from the shared controller's defaults,
    // not taken from the original.
    ResetToDefaults();
}

Animator::~Animator() {
    Enabled().Remove(order_);
}

void Animator::Deserialize(const SerializedObject& fields) {
    fields.Read("speed", speed);
    SetController(AnimatorController::Parse(fields.Json(), fields.Source()));
}

// A null controller becomes the empty one. Current parameter values, set triggers and state times
// are lost, because their indices belong to the old controller.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = controller ? std::move(controller) : EmptyController();
    ResetToDefaults();
}

// Rebuilds only when the layer count does not fit the controller, so parameters set or states
// played before waking are otherwise kept.
void Animator::Awake() {
    if (layers_.size() != controller_->layers.size()) ResetToDefaults();
}

void Animator::OnEnable() {
    Enabled().Add(this, order_);
}

void Animator::OnDisable() {
    Enabled().Remove(order_);
    // Disabling the component keeps its state; deactivating the object does not.
    if (gameObject() && !gameObject()->activeInHierarchy()) ResetToDefaults();
}

// Raising the change count makes cached transition results stale. Triggers start unset whatever
// their default says, since only the Bool type takes defaultBool. The values must be in place and
// the layers sized before the default states are entered.
void Animator::ResetToDefaults() {
    ++changes_;
    values_.assign(controller_->parameters.size(), ParameterValue{});
    for (std::size_t i = 0; i < values_.size(); ++i) {
        const AnimatorParameter& p = controller_->parameters[i];
        values_[i].f = p.defaultFloat;
        values_[i].i = p.defaultInt;
        values_[i].b = p.type == AnimatorParameterType::Bool && p.defaultBool;
    }
    layers_.assign(controller_->layers.size(), LayerState{});
    for (std::size_t i = 0; i < layers_.size(); ++i)
        Enter(static_cast<int>(i), controller_->layers[i].DefaultStateIndex(), 0.0f);
}

// The generation comes from one counter for the whole animator, so entering the same state again,
// or rebuilding the layers, still gives a new number. Code that saved the old one can then see the
// change even when the state index is equal.
void Animator::Enter(int layer, int state, float time) {
    LayerState& l = layers_[static_cast<std::size_t>(layer)];
    l.state = state;
    l.time = time;
    l.entering = true;
    l.generation = ++entries_;
}

// Only changes the layer's state and time; curves, events and transitions wait for the next step.
// A negative layer searches the layers in order and takes the first match. A normalized time of
// 0.5 in a 2 second state enters at 1 second.
void Animator::Play(const std::string& stateName, int layer, float normalizedTime) {
    if (layer >= static_cast<int>(layers_.size())) {
        Debug::LogError("Animator.Play: layer " + std::to_string(layer) + " is out of range on '" +
                        Debug::Clip(name()) + "'");
        return;
    }
    int found = -1;
    int foundLayer = layer;
    if (layer >= 0) {
        found = controller_->layers[static_cast<std::size_t>(layer)].FindState(stateName);
    } else {
        for (std::size_t i = 0; i < controller_->layers.size() && found < 0; ++i) {
            found = controller_->layers[i].FindState(stateName);
            foundLayer = static_cast<int>(i);
        }
    }
    if (found < 0) {
        WarnOnce("state:" + stateName,
                 "Animator.Play: '" + Debug::Clip(name()) + "' has no state '" + Debug::Clip(stateName) + "'");
        return;
    }
    const LayerState& current = layers_[static_cast<std::size_t>(foundLayer)];
    const AnimatorState& state =
        controller_->layers[static_cast<std::size_t>(foundLayer)].states[static_cast<std::size_t>(found)];
    // kKeepTime is negative infinity, but NaN and positive infinity take this path too. A finite
    // time, 0 included, re-enters the state even if it is already current, and so can fire its
    // first events again.
    if (!std::isfinite(normalizedTime)) {
        if (current.state == found) return;
        normalizedTime = 0.0f;
    }
    Enter(foundLayer, found, normalizedTime * state.length);
}

// The callers prefix their keys with the kind of problem, so a state and a parameter of the same
// name are each reported. The list is mutable so that const methods can warn.
void Animator::WarnOnce(const std::string& key, const std::string& message) const {
    if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return;
    warned_.push_back(key);
    Debug::LogWarning(message);
}

// For writers only: a successful lookup counts as a change even if the value written is the same,
// which makes the layers try their transitions again. The pointer holds until the values are next
// rebuilt, so use it at once.
Animator::ParameterValue* Animator::Slot(const std::string& name, AnimatorParameterType type, const char* call) {
    const int index = controller_->FindParameter(name);
    if (index < 0 || controller_->parameters[static_cast<std::size_t>(index)].type != type) {
        WarnOnce(std::string("param:") + name, std::string("Animator.") + call + ": '" + Debug::Clip(this->name()) +
                                                   "' has no parameter '" + Debug::Clip(name) + "' of that type");
        return nullptr;
    }
    ++changes_;
    return &values_[static_cast<std::size_t>(index)];
}

// For readers: it neither logs nor counts a change, so polling a parameter each frame does not
// undo the layers' cached transition results.
const Animator::ParameterValue* Animator::Slot(const std::string& name, AnimatorParameterType type) const {
    const int index = controller_->FindParameter(name);
    if (index < 0 || controller_->parameters[static_cast<std::size_t>(index)].type != type) return nullptr;
    return &values_[static_cast<std::size_t>(index)];
}

// The flag stays up until a transition conditioned on it is taken, ResetTrigger is called or the
// animator is reset. Setting it twice before then still gives one trigger.
void Animator::SetTrigger(const std::string& name) {
    if (ParameterValue* v = Slot(name, AnimatorParameterType::Trigger, "SetTrigger")) v->b = true;
}
void Animator::ResetTrigger(const std::string& name) {
    if (ParameterValue* v = Slot(name, AnimatorParameterType::Trigger, "ResetTrigger")) v->b = false;
}
void Animator::SetBool(const std::string& name, bool value) {
    if (ParameterValue* v = Slot(name, AnimatorParameterType::Bool, "SetBool")) v->b = value;
}
void Animator::SetInteger(const std::string& name, int value) {
    if (ParameterValue* v = Slot(name, AnimatorParameterType::Int, "SetInteger")) v->i = value;
}
void Animator::SetFloat(const std::string& name, float value) {
    if (ParameterValue* v = Slot(name, AnimatorParameterType::Float, "SetFloat")) v->f = value;
}
bool Animator::GetBool(const std::string& name) const {
    const ParameterValue* v = Slot(name, AnimatorParameterType::Bool);
    return v && v->b;
}
int Animator::GetInteger(const std::string& name) const {
    const ParameterValue* v = Slot(name, AnimatorParameterType::Int);
    return v ? v->i : 0;
}
float Animator::GetFloat(const std::string& name) const {
    const ParameterValue* v = Slot(name, AnimatorParameterType::Float);
    return v ? v->f : 0.0f;
}
bool Animator::IsTriggerSet(const std::string& name) const {
    const ParameterValue* v = Slot(name, AnimatorParameterType::Trigger);
    return v && v->b;
}

// An out-of-range layer is logged on each call. That case and a layer without a state both return
// the default info, whose empty name makes IsName and IsTag false.
AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    AnimatorStateInfo info;
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) {
        Debug::LogError("Animator.GetCurrentAnimatorStateInfo: layer " + std::to_string(layer) +
                        " is out of range on '" + Debug::Clip(name()) + "'");
        return info;
    }
    const LayerState& l = layers_[static_cast<std::size_t>(layer)];
    if (l.state < 0) return info;
    const AnimatorState& s =
        controller_->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(l.state)];
    info.name = s.name;
    info.tag = s.tag;
    info.shortNameHash = StringToHash(s.name);
    info.tagHash = StringToHash(s.tag);
    info.length = s.length;
    info.speed = s.speed;
    info.loop = s.loop;
    // The time is not wrapped, so 3 seconds into a looping 2 second state reports 1.5.
    info.normalizedTime = Normalized(s, l.time);
    return info;
}

// A 32-bit FNV-1a hash: stable across runs and platforms.
int Animator::StringToHash(const std::string& text) {
    std::uint32_t h = 2166136261u;
    // Read as unsigned bytes so that characters above 127 are not sign-extended, which would make
    // the hash depend on the platform's char type.
    for (const unsigned char c : text) {
        h ^= c;
        h *= 16777619u;
    }
    // Hashes in the upper half of the 32-bit range come out negative.
    return static_cast<int>(h);
}

int Animator::layerCount() const {
    return static_cast<int>(layers_.size());
}

// When names repeat, the lowest index wins.
int Animator::GetLayerIndex(const std::string& layerName) const {
    for (std::size_t i = 0; i < controller_->layers.size(); ++i)
        if (controller_->layers[i].name == layerName) return static_cast<int>(i);
    return -1;
}

bool Animator::HasState(int layer, const std::string& stateName) const {
    if (layer < 0 || layer >= static_cast<int>(controller_->layers.size())) return false;
    return controller_->layers[static_cast<std::size_t>(layer)].FindState(stateName) >= 0;
}

// Both the name and the call must match to count as a duplicate, so one method may serve several
// event names.
void Animator::AddHandler(const std::string& name, const Ref<Object>& owner, EventHandler call) {
    for (const Handler& h : handlers_)
        if (h.name == name && h.call == call) return;
    handlers_.push_back({name, owner, std::move(call)});
}

// Also sweeps out handlers whose owner no longer exists, whoever is asked for.
void Animator::RemoveEventHandlers(const Object* owner) {
    std::erase_if(handlers_, [owner](const Handler& h) { return !h.owner || h.owner.Get() == owner; });
}

void Animator::AdvanceAll(float dt) {
    Enabled().ForEach([dt](Animator& a) {
        // Handlers of an animator stepped earlier may have switched this one off while it is still
        // listed.
        if (!a.isActiveAndEnabled()) return;
        World::SafeCall(a, "Animator", [&a, dt] { a.Advance(dt); });
    });
}

void Animator::Advance(float dt) {
    const Ref<Animator> self(this);
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        // Only an event's handlers can destroy, deactivate or re-control the
        // animator: a layer that fired none needs no second look.
        if (!AdvanceLayer(static_cast<int>(i), dt)) continue;
        // The self reference must be tested first, since the other tests read members. If a
        // handler replaced the controller, the loop goes on with the new controller's layers after
        // this index; its earlier layers wait for the next step.
        if (!self || !isActiveAndEnabled() || layers_.size() != controller_->layers.size()) return;
    }
}

// With a time of 0.9, a dt of 0.1, an animator speed of 2 and a state speed of 0.5, the new time
// is 1.0.
bool Animator::AdvanceLayer(int layer, float dt) {
    const auto li = static_cast<std::size_t>(layer);
    if (layers_[li].state < 0) return false;
    const AnimatorLayer& def = controller_->layers[li];
    const AnimatorState& state = def.states[static_cast<std::size_t>(layers_[li].state)];
    const float from = layers_[li].time;
    const float to = from + dt * speed * state.speed;
    const bool inclusive = layers_[li].entering;
    // Stored before any handler runs: a Play from a handler writes a new time and sets the
    // entering flag, and storing afterwards would overwrite both.
    layers_[li].time = to;
    layers_[li].entering = false;
    ApplyCurves(state, to);
    if (state.events.empty()) {  // no handler runs before the transitions
        TryTransitions(layer);
        return false;
    }
    const unsigned generation = layers_[li].generation;
    const std::shared_ptr<const AnimatorController> keep = controller_;  // events may replace it
    const Ref<Animator> self(this);
    // Time running backwards under a negative speed fires no events.
    const bool fired = to >= from && FireEvents(layer, from, to, inclusive);
    // If a handler has moved the layer to another entry, that choice stands and no transition is
    // tried on it in this step.
    if (!self || keep != controller_ || layers_[li].generation != generation) return fired;
    TryTransitions(layer);
    return fired;
}

// The window excludes its start and includes its end, so an event exactly on a frame boundary
// fires in the earlier frame and not again in the next. The result tells the caller that handlers
// were dispatched and its assumptions need checking.
bool Animator::FireEvents(int layer, float from, float to, bool inclusive) {
    const auto li = static_cast<std::size_t>(layer);
    const std::shared_ptr<const AnimatorController> keep = controller_;
    const AnimatorState& state = keep->layers[li].states[static_cast<std::size_t>(layers_[li].state)];
    if (state.events.empty()) return false;
    // The events due in the window, in time order across loops.
    std::vector<std::pair<float, const AnimationEvent*>> due;
    const float length = state.length;
    for (const AnimationEvent& e : state.events) {
        // Events outside the clip are ignored; without this, a looping state would fire them in a
        // neighbouring pass.
        if (e.time < 0.0f || e.time > length) continue;
        if (!state.loop || length <= 0.0f) {
            if ((inclusive ? e.time >= from : e.time > from) && e.time <= to) due.emplace_back(e.time, &e);
            continue;
        }
        // Each pass n is e.time + n × length, computed the same way in every frame.
        const auto first = static_cast<long long>(std::floor((from - e.time) / length));
        // With length 1, an event at 0.25 and a window from 0.9 to 2.3, the first pass is 0: 0.25
        // is rejected as already past, 1.25 and 2.25 are queued, and 3.25 ends the loop. Passes
        // beyond the cap are dropped, not deferred, because the layer's time has already moved on.
        for (long long n = first; n < first + kMaxPassesPerStep; ++n) {
            const float at = e.time + static_cast<float>(n) * length;
            if (at > to) break;
            if (inclusive ? at >= from : at > from) due.emplace_back(at, &e);
        }
    }
    // Events were gathered one by one with all their passes, so they need sorting by time; those
    // at equal times keep the order the state lists them in.
    std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const Ref<Animator> self(this);
    const unsigned generation = layers_[li].generation;
    for (const auto& [at, event] : due) {
        // The queued pointers lead into the controller, which the local shared pointer keeps alive
        // even if a handler replaces it. Returning early drops the events still queued for the old
        // entry.
        Dispatch(*event);
        // A handler may destroy the animator or change its state.
        if (!self || keep != controller_ || layers_[li].generation != generation) return true;
    }
    return !due.empty();
}

// A handler added during the calls waits for the next event, while one removed during them is
// still called from its copy.
void Animator::Dispatch(const AnimationEvent& event) {
    // Handlers may add or drop handlers: call copies of those that match.
    std::vector<EventHandler> calls;
    for (const Handler& h : handlers_)
        if (h.name == event.functionName && h.owner) calls.push_back(h.call);
    if (calls.empty()) {
        WarnOnce("event:" + event.functionName, "Animator: event '" + Debug::Clip(event.functionName) + "' on '" +
                                                    Debug::Clip(name()) + "' has no handler");
        return;
    }
    // Uses only the local list, because an earlier handler may have destroyed the animator.
    for (const EventHandler& call : calls) call(event);
}

void Animator::ApplyCurves(const AnimatorState& state, float time) {
    if (state.curves.empty()) return;
    float t = time;
    // A looping state wraps, so 2.5 seconds into a 2 second clip samples 0.5 and exactly 2 samples
    // 0. Otherwise the time is held at the clip's end, which keeps the last pose.
    if (state.loop && state.length > 0.0f)
        t = std::fmod(time, state.length);
    else
        t = std::clamp(time, 0.0f, state.length);
    for (const AnimationPositionCurve& curve : state.curves) {
        // Looked up on each step instead of cached, so no pointer to a destroyed child is kept. A
        // missing target skips its own curve and the others still apply.
        Transform* target = curve.path.empty() ? transform() : transform()->Find(curve.path);
        if (!target) {
            WarnOnce("path:" + curve.path, "Animator: state '" + Debug::Clip(state.name) + "' on '" +
                                               Debug::Clip(name()) + "' moves '" + Debug::Clip(curve.path) +
                                               "', which is not a child");
            continue;
        }
        target->SetLocalPosition(curve.Evaluate(t));
    }
}

// A negative stored index means it was not resolved beforehand, so the name is searched; the
// result is negative if that fails too.
int Animator::ParameterOf(const AnimatorCondition& c) const {
    return c.parameterIndex >= 0 ? c.parameterIndex : controller_->FindParameter(c.parameter);
}

int Animator::TargetOf(const AnimatorLayer& layer, const AnimatorTransition& t) {
    return t.toIndex >= 0 ? t.toIndex : layer.FindState(t.to);
}

// All conditions must hold, and a transition with neither conditions nor an exit time holds at
// once. The normalized time is unwrapped, so an exit time of 0.75 stays met in later loops, for
// example at 1.2.
bool Animator::Holds(const AnimatorTransition& t, float normalizedTime) const {
    if (t.hasExitTime && normalizedTime < t.exitTime) return false;
    for (const AnimatorCondition& c : t.conditions) {
        const int index = ParameterOf(c);
        if (index < 0) return false;
        const AnimatorParameter& p = controller_->parameters[static_cast<std::size_t>(index)];
        const ParameterValue& v = values_[static_cast<std::size_t>(index)];
        // Integers are compared as floats, which are exact up to 16777216 in magnitude.
        const float number = p.type == AnimatorParameterType::Int ? static_cast<float>(v.i) : v.f;
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::If:
                ok = v.b;
                break;
            case AnimatorConditionMode::IfNot:
                ok = !v.b;
                break;
            case AnimatorConditionMode::Greater:
                ok = number > c.threshold;
                break;
            case AnimatorConditionMode::Less:
                ok = number < c.threshold;
                break;
            case AnimatorConditionMode::Equals:
                // Exact equality without a tolerance, so it suits integers better than computed
                // floats.
                ok = number == c.threshold;
                break;
            case AnimatorConditionMode::NotEqual:
                ok = number != c.threshold;
                break;
        }
        if (!ok) return false;
    }
    return true;
}

// Takes at most one transition per call. The new state starts at 0 without the old state's surplus
// time, and its own transitions are first tried in the next step.
bool Animator::TryTransitions(int layer) {
    const auto li = static_cast<std::size_t>(layer);
    LayerState& current = layers_[li];
    const AnimatorLayer& def = controller_->layers[li];
    const AnimatorState& state = def.states[static_cast<std::size_t>(current.state)];
    const float normalized = Normalized(state, current.time);
    // The cached failure counts only for the same entry, the same change count and a time below
    // the bound. Failing at 0.3 with exit times 0.5 and 0.9 ahead sets the bound to 0.5, so the
    // lists are not searched again before then unless something changes.
    if (current.settled && current.settledGeneration == current.generation && current.settledChanges == changes_ &&
        normalized < current.settledBelow)
        return false;
    // The earliest exit time still ahead: until then, and until the state or
    // a parameter changes, no transition can hold.
    float ahead = std::numeric_limits<float>::infinity();
    const auto take = [&](const AnimatorTransition& t) {
        const int target = TargetOf(def, t);
        // An unknown target is rejected before its conditions are read, so it cannot use up a
        // trigger.
        if (target < 0) return false;
        if (!Holds(t, normalized)) {
            // Only exit times still to come set the bound; a transition held back by its
            // conditions alone needs a parameter change, not more time.
            if (t.hasExitTime && normalized < t.exitTime) ahead = std::min(ahead, t.exitTime);
            return false;
        }
        // Triggers are cleared only once the whole transition holds, so one whose other conditions
        // fail leaves them set. Values are shared by the layers, so a trigger taken by layer 0 is
        // gone when layer 1 is tried.
        for (const AnimatorCondition& c : t.conditions) {
            const int index = ParameterOf(c);
            if (controller_->parameters[static_cast<std::size_t>(index)].type == AnimatorParameterType::Trigger)
                values_[static_cast<std::size_t>(index)].b = false;  // consumed
        }
        Enter(layer, target, 0.0f);
        return true;
    };
    // Any-state transitions come before the state's own. Those leading to the current state are
    // skipped, since a condition that stays true would otherwise restart it on each step and hold
    // its time near 0.
    for (const AnimatorTransition& t : def.anyState)
        if (TargetOf(def, t) != current.state && take(t)) return true;
    // List order is priority. Unlike above, a state's own transition may lead back to itself and
    // restart it.
    for (const AnimatorTransition& t : state.transitions)
        if (take(t)) return true;
    current.settled = true;
    // Infinity when no exit time lies ahead, so then only a new entry or a change of parameters
    // reopens the search.
    current.settledBelow = ahead;
    current.settledGeneration = current.generation;
    current.settledChanges = changes_;
    return false;
}

}  // namespace engine
