#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

namespace engine {

/// An animation event: at `time` seconds into its clip, the handlers named
/// `functionName` run with the event as argument.
struct AnimationEvent {
    std::string functionName;
    float time = 0.0f;
    float floatParameter = 0.0f;
    int intParameter = 0;
    std::string stringParameter;
};

/// Keys of a child's local position over a clip, interpolated linearly.
struct AnimationPositionCurve {
    struct Key {
        float time = 0.0f;
        glm::vec3 value{0.0f};
    };
    /// The child as a "a/b" path of names below the animator's object ("" is the object itself).
    std::string path;
    std::vector<Key> keys;

    glm::vec3 Evaluate(float time) const;
};

enum class AnimatorParameterType { Float, Int, Bool, Trigger };
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

struct AnimatorCondition {
    std::string parameter;
    int parameterIndex = -1;  // resolved by Parse; -1: look `parameter` up
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0.0f;
};

/// A move to state `to` when every condition holds (and, with an exit time,
/// once the state's normalized time reached it). Transitions are immediate.
struct AnimatorTransition {
    std::string to;
    int toIndex = -1;  // resolved by Parse; -1: look `to` up
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;
};

struct AnimatorState {
    std::string name;
    /// The state's tag ("" when untagged).
    std::string tag;
    /// The clip it plays (the state's name when not given).
    std::string clip;
    /// Clip length in seconds.
    float length = 1.0f;
    bool loop = false;
    float speed = 1.0f;
    std::vector<AnimationEvent> events;  // ordered by time
    std::vector<AnimationPositionCurve> curves;
    std::vector<AnimatorTransition> transitions;
};

struct AnimatorLayer {
    std::string name;
    std::string defaultState;  // the first state when not given
    std::vector<AnimatorState> states;
    /// Transitions taken from whichever state the layer is in.
    std::vector<AnimatorTransition> anyState;

    /// The index of the state called `name`, or -1.
    int FindState(const std::string& name) const;
    int DefaultStateIndex() const;
};

/// The states, parameters and transitions an animator plays, as the
/// template's fields describe them (docs/engine-animation.md). Shared,
/// read-only, by every copy of the animator.
struct AnimatorController {
    /// One clip the controller plays: its name and length in seconds.
    struct Clip {
        std::string name;
        float length = 0.0f;
    };

    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;

    int FindParameter(const std::string& name) const;
    /// Every state's clip, layer by layer in state order (a clip two states
    /// play is listed twice, as the engine does).
    std::vector<Clip> animationClips() const;

    /// Reads a controller from an animator's fields; problems are logged
    /// naming `source` and the faulty entry is left out.
    static std::shared_ptr<const AnimatorController> Parse(const nlohmann::json& fields, const std::string& source);
};

}  // namespace engine
