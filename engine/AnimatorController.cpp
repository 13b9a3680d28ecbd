/*
 * Turns an animator's JSON fields into a shared AnimatorController and answers lookups on it.
 * Parse sends a Reader through the parameters, then the layers with their states, and nested
 * events, curves and transitions are read along with the state that holds them. Once the layers
 * are filled, a second pass turns the names in transitions and conditions into indices, so a
 * transition may name a state listed after it. Name lookups scan in order and return the first
 * match or -1. Evaluate depends on the key order that Curve sets up by sorting.
 */
#include "engine/AnimatorController.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"

namespace engine {
namespace {

using Json = nlohmann::json;

// Reads one controller; every problem is one logged line and the entry
// concerned is skipped or keeps its default.
struct Reader {
    // Held by reference, so a Reader must not outlive the string it was built with; Parse keeps
    // both within one call.
    const std::string& source;

    void Error(const std::string& where, const std::string& what) const {
        Debug::LogError(source + ": animator " + where + ": " + what);
    }

    // True only when `out` was written. A missing key is silent and a wrong value is logged, but
    // both leave the default in place, so callers can use the result to tell a given value from a
    // defaulted one.
    bool Number(const Json& j, const char* key, float& out, const std::string& where) const {
        auto it = j.find(key);
        if (it == j.end()) return false;
        if (!it->is_number() || !std::isfinite(it->get<double>())) {
            Error(where, std::string("'") + key + "' must be a number");
            return false;
        }
        out = it->get<float>();
        return true;
    }
    void Text(const Json& j, const char* key, std::string& out, const std::string& where) const {
        auto it = j.find(key);
        if (it == j.end()) return;
        if (!it->is_string())
            Error(where, std::string("'") + key + "' must be a text");
        else
            out = it->get<std::string>();
    }
    void Flag(const Json& j, const char* key, bool& out, const std::string& where) const {
        auto it = j.find(key);
        if (it == j.end()) return;
        if (!it->is_boolean())
            Error(where, std::string("'") + key + "' must be true or false");
        else
            out = it->get<bool>();
    }
    // The array under `key`, or null (logged when present but not a list).
    const Json* List(const Json& j, const char* key, const std::string& where) const {
        auto it = j.find(key);
        if (it == j.end()) return nullptr;
        if (!it->is_array()) {
            Error(where, std::string("'") + key + "' must be a list");
            return nullptr;
        }
        // Points into `j`, so the list is usable only as long as the caller's JSON lives
        // unchanged.
        return &*it;
    }

    // On false `out` may be half filled (its name is already set), so the caller has to discard
    // it. Only the default field that matches the type is written.
    bool Parameter(const Json& j, AnimatorParameter& out) const {
        if (!j.is_object() || !j.contains("name") || !j["name"].is_string()) {
            Error("parameters", "a parameter needs a \"name\"");
            return false;
        }
        out.name = j["name"].get<std::string>();
        const std::string where = "parameter '" + Debug::Clip(out.name) + "'";
        // Stays in force when "type" is absent, and also when it is not a text, which Text logs
        // without touching the value.
        std::string type = "Float";
        Text(j, "type", type, where);
        if (type == "Float") {
            out.type = AnimatorParameterType::Float;
            Number(j, "default", out.defaultFloat, where);
        } else if (type == "Int") {
            out.type = AnimatorParameterType::Int;
            float v = 0.0f;
            // The number passes through a float and the cast drops the fraction, so 2.9 gives 2
            // and -2.9 gives -2.
            if (Number(j, "default", v, where)) out.defaultInt = static_cast<int>(v);
        } else if (type == "Bool") {
            out.type = AnimatorParameterType::Bool;
            Flag(j, "default", out.defaultBool, where);
        } else if (type == "Trigger") {
            out.type = AnimatorParameterType::Trigger;
        } else {
            Error(where, "unknown type '" + Debug::Clip(type) + "' (Float, Int, Bool or Trigger)");
            return false;
        }
        return true;
    }

    // Checks the form of a condition only. Whether the parameter exists is found out in Parse's
    // second pass, and a false here costs the caller the whole transition.
    bool Condition(const Json& j, AnimatorCondition& out, const std::string& where) const {
        if (!j.is_object()) {
            Error(where, "a condition must be an object");
            return false;
        }
        Text(j, "parameter", out.parameter, where);
        std::string mode = "If";
        Text(j, "mode", mode, where);
        static const std::pair<const char*, AnimatorConditionMode> kModes[] = {
            {"If", AnimatorConditionMode::If},           {"IfNot", AnimatorConditionMode::IfNot},
            {"Greater", AnimatorConditionMode::Greater}, {"Less", AnimatorConditionMode::Less},
            {"Equals", AnimatorConditionMode::Equals},   {"NotEqual", AnimatorConditionMode::NotEqual}};
        // The match is exact and case-sensitive: "greater" is an unknown mode, while an absent
        // mode has already become "If".
        const auto* found =
            std::find_if(std::begin(kModes), std::end(kModes), [&mode](const auto& m) { return mode == m.first; });
        if (found == std::end(kModes)) {
            Error(where, "unknown condition mode '" + Debug::Clip(mode) + "'");
            return false;
        }
        out.mode = found->second;
        // Read whatever the mode is; without the key the threshold stays 0.
        Number(j, "threshold", out.threshold, where);
        return true;
    }

    // Serves both a state's own transitions and a layer's any-state ones. A null list is normal
    // input, since List returns null for an absent key.
    void Transitions(const Json* list, std::vector<AnimatorTransition>& out, const std::string& where) const {
        if (!list) return;
        for (const Json& j : *list) {
            AnimatorTransition t;
            if (!j.is_object() || !j.contains("to") || !j["to"].is_string()) {
                Error(where, "a transition needs a state name \"to\"");
                continue;
            }
            t.to = j["to"].get<std::string>();
            const std::string at = where + " -> '" + Debug::Clip(t.to) + "'";
            // The presence of a valid number is itself the switch: "exitTime": 0.75 sets the flag
            // and the value, while a missing or non-numeric one leaves the flag false and the time
            // at 1.
            t.hasExitTime = Number(j, "exitTime", t.exitTime, at);
            bool ok = true;
            if (const Json* conditions = List(j, "conditions", at)) {
                for (const Json& c : *conditions) {
                    AnimatorCondition condition;
                    if (!Condition(c, condition, at)) {
                        // One bad condition drops the whole transition. Kept with the remaining
                        // conditions, it would fire in cases the data meant to exclude.
                        ok = false;
                        break;
                    }
                    t.conditions.push_back(std::move(condition));
                }
            }
            if (ok) out.push_back(std::move(t));
        }
    }

    // The curve is built locally and appended only at the end, so an early return leaves `state`
    // as it was.
    void Curve(const Json& j, AnimatorState& state, const std::string& where) const {
        AnimationPositionCurve curve;
        if (!j.is_object()) {
            Error(where, "a curve must be an object");
            return;
        }
        Text(j, "path", curve.path, where);
        const Json* keys = List(j, "keys", where);
        if (!keys) {
            Error(where, "a curve needs \"keys\": [[time, x, y, z], ...]");
            return;
        }
        for (const Json& k : *keys) {
            // The array test comes first so that size and elements are looked at only on a list. A
            // key [0.5, 1, 0, 2] becomes time 0.5 with position (1, 0, 2).
            const bool ok = k.is_array() && k.size() == 4 &&
                            std::all_of(k.begin(), k.end(), [](const Json& v) { return v.is_number(); });
            if (!ok) {
                Error(where, "a curve key must be [time, x, y, z]");
                // A single bad key discards the curve, unlike events, where only the faulty one is
                // skipped.
                return;
            }
            curve.keys.push_back(
                {k[0].get<float>(), glm::vec3(k[1].get<float>(), k[2].get<float>(), k[3].get<float>())});
        }
        // Evaluate's binary search needs ascending times. The stable sort keeps keys of equal time
        // in listed order, so such a pair acts as a jump from the first value to the second.
        std::stable_sort(curve.keys.begin(), curve.keys.end(),
                         [](const auto& a, const auto& b) { return a.time < b.time; });
        if (!curve.keys.empty()) state.curves.push_back(std::move(curve));
    }

    bool State(const Json& j, AnimatorState& out) const {
        if (!j.is_object() || !j.contains("name") || !j["name"].is_string()) {
            Error("states", "a state needs a \"name\"");
            return false;
        }
        out.name = j["name"].get<std::string>();
        const std::string where = "state '" + Debug::Clip(out.name) + "'";
        Text(j, "tag", out.tag, where);
        // Must come before the read of "clip", which overwrites this fallback only when the key
        // holds a text.
        out.clip = out.name;
        Text(j, "clip", out.clip, where);
        Number(j, "length", out.length, where);
        // A negative length becomes 0; speed below gets no such limit and may be negative.
        out.length = std::max(out.length, 0.0f);
        Flag(j, "loop", out.loop, where);
        Number(j, "speed", out.speed, where);
        if (const Json* events = List(j, "events", where)) {
            for (const Json& e : *events) {
                AnimationEvent event;
                if (!e.is_object() || !e.contains("function") || !e["function"].is_string()) {
                    Error(where, "an event needs a \"function\" name");
                    continue;
                }
                event.functionName = e["function"].get<std::string>();
                Number(e, "time", event.time, where);
                Number(e, "float", event.floatParameter, where);
                float i = 0.0f;
                if (Number(e, "int", i, where)) event.intParameter = static_cast<int>(i);
                Text(e, "string", event.stringParameter, where);
                out.events.push_back(std::move(event));
            }
            // Events with the same time keep the order in which the data lists them.
            std::stable_sort(out.events.begin(), out.events.end(),
                             [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
        }
        if (const Json* curves = List(j, "curves", where))
            for (const Json& c : *curves) Curve(c, out, where);
        Transitions(List(j, "transitions", where), out.transitions, where);
        return true;
    }

    // Leaves `out.name` alone when there is no "name", which lets Parse preset a name before
    // calling.
    void Layer(const Json& j, AnimatorLayer& out) const {
        Text(j, "name", out.name, "layer");
        const std::string where = "layer '" + Debug::Clip(out.name) + "'";
        Text(j, "defaultState", out.defaultState, where);
        if (const Json* states = List(j, "states", where)) {
            for (const Json& s : *states) {
                AnimatorState state;
                // Rejected states leave no gap, so a state's index is its place among the accepted
                // ones and not its place in the JSON.
                if (State(s, state)) out.states.push_back(std::move(state));
            }
        }
        Transitions(List(j, "anyState", where), out.anyState, where + " any state");
    }
};

}  // namespace

// Holds the first value before the first key and the last value after the last key, and gives the
// zero vector without keys.
glm::vec3 AnimationPositionCurve::Evaluate(float time) const {
    if (keys.empty()) return glm::vec3(0.0f);
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // Finds the first key later than `time`. With the ends handled above, a time between them has
    // a key on both sides, so `it - 1` is valid.
    const auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
    const Key& b = *it;
    const Key& a = *(it - 1);
    const float span = b.time - a.time;
    // With keys at 1 s and 3 s, time 1.5 gives a fraction of 0.5 / 2 = 0.25, a quarter of the way
    // from a to b. The span test guards the division.
    return span > 0.0f ? a.value + (b.value - a.value) * ((time - a.time) / span) : b.value;
}

// With duplicate names the first state wins, so a later one cannot be reached by name.
int AnimatorLayer::FindState(const std::string& stateName) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

// A default name that matches no state falls back to index 0 without a log line; -1 means the
// layer has no states.
int AnimatorLayer::DefaultStateIndex() const {
    if (states.empty()) return -1;
    const int found = defaultState.empty() ? -1 : FindState(defaultState);
    return found >= 0 ? found : 0;
}

int AnimatorController::FindParameter(const std::string& name) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

std::vector<AnimatorController::Clip> AnimatorController::animationClips() const {
    std::vector<Clip> clips;
    for (const AnimatorLayer& layer : layers)
        for (const AnimatorState& state : layer.states) clips.push_back({state.clip, state.length});
    return clips;
}

// Never returns null: fields that are not an object give a controller without parameters or
// layers, and nothing is logged for it.
std::shared_ptr<const AnimatorController> AnimatorController::Parse(const nlohmann::json& fields,
                                                                    const std::string& source) {
    auto controller = std::make_shared<AnimatorController>();
    if (!fields.is_object()) return controller;
    const Reader reader{source};
    if (const Json* params = reader.List(fields, "parameters", "fields")) {
        for (const Json& p : *params) {
            AnimatorParameter parameter;
            if (!reader.Parameter(p, parameter)) continue;
            // Tested against the parameters accepted so far, so a duplicate is dropped before it
            // can take an index.
            if (controller->FindParameter(parameter.name) >= 0) {
                reader.Error("parameters",
                             "'" + Debug::Clip(parameter.name) + "' is declared twice; keeping the first");
                continue;
            }
            controller->parameters.push_back(std::move(parameter));
        }
    }
    // A "layers" list takes precedence over top-level "states". If "layers" is present but not a
    // list, List logs it and the single-layer form below is still tried.
    if (const Json* layers = reader.List(fields, "layers", "fields")) {
        for (const Json& l : *layers) {
            if (!l.is_object()) {
                reader.Error("layers", "a layer must be an object");
                continue;
            }
            AnimatorLayer layer;
            reader.Layer(l, layer);
            controller->layers.push_back(std::move(layer));
        }
    } else if (fields.contains("states")) {
        // Short form: the fields object itself is read as one layer. The preset name stands unless
        // the fields carry a "name" of their own.
        AnimatorLayer layer;
        layer.name = "Base Layer";
        reader.Layer(fields, layer);
        controller->layers.push_back(std::move(layer));
    }
    // Names resolved once here, so a frame's transition checks compare no text.
    for (AnimatorLayer& layer : controller->layers) {
        const auto resolve = [&](std::vector<AnimatorTransition>& transitions, const std::string& from) {
            for (AnimatorTransition& t : transitions) {
                // Targets are looked up within the same layer only. An unknown one is logged, but
                // the transition stays in the list with index -1; conditions on unknown parameters
                // are treated the same way.
                t.toIndex = layer.FindState(t.to);
                if (t.toIndex < 0) reader.Error(from, "transition to unknown state '" + Debug::Clip(t.to) + "'");
                for (AnimatorCondition& c : t.conditions) {
                    c.parameterIndex = controller->FindParameter(c.parameter);
                    if (c.parameterIndex < 0)
                        reader.Error(from, "condition on unknown parameter '" + Debug::Clip(c.parameter) + "'");
                }
            }
        };
        resolve(layer.anyState, "layer '" + Debug::Clip(layer.name) + "' any state");
        for (AnimatorState& s : layer.states) resolve(s.transitions, "state '" + Debug::Clip(s.name) + "'");
    }
    return controller;
}

}  // namespace engine
