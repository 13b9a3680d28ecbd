#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/AnimatorController.h"
#include "engine/Component.h"
#include "engine/Delegate.h"

namespace engine {

/// What GetCurrentAnimatorStateInfo reports about a layer's state.
struct AnimatorStateInfo {
    std::string name;
    /// The state's tag ("" when untagged).
    std::string tag;
    /// Animator::StringToHash of the state's name (0 for no state).
    int shortNameHash = 0;
    /// Animator::StringToHash of the tag.
    int tagHash = 0;
    /// Seconds played over the clip length: 1 is one pass, above 1 a
    /// finished (or looping) clip.
    float normalizedTime = 0.0f;
    /// The clip's length in seconds.
    float length = 0.0f;
    float speed = 1.0f;
    bool loop = false;

    bool IsName(const std::string& stateName) const { return !name.empty() && name == stateName; }
    bool IsTag(const std::string& stateTag) const { return !name.empty() && tag == stateTag; }
};

/// Plays the states of a controller described in the template's fields
/// (docs/engine-animation.md). Headless: it keeps state, fires animation
/// events to the handlers behaviours registered by name, and moves child
/// transforms along position curves. Advanced by the frame loop's animation
/// step while enabled and active; deactivating its object returns it to the
/// default states and parameter values.
class Animator : public Behaviour {
public:
    /// Play's default: keep the state's time when it is already playing, else start at 0.
    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

    Animator();
    Animator(const Animator& other);
    ~Animator() override;

    float speed = 1.0f;

    /// Enters `stateName` on `layer` (-1: the first layer that has it) at
    /// `normalizedTime`. An unknown state is logged and ignored.
    void Play(const std::string& stateName, int layer = -1, float normalizedTime = kKeepTime);
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    void SetBool(const std::string& name, bool value);
    void SetInteger(const std::string& name, int value);
    void SetFloat(const std::string& name, float value);
    bool GetBool(const std::string& name) const;
    int GetInteger(const std::string& name) const;
    float GetFloat(const std::string& name) const;
    /// A trigger set and not yet consumed by a transition.
    bool IsTriggerSet(const std::string& name) const;
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    /// The engine's hash of a state, tag or parameter name.
    static int StringToHash(const std::string& text);
    int layerCount() const;
    /// The index of the layer called `layerName`, or -1.
    int GetLayerIndex(const std::string& layerName) const;
    bool HasState(int layer, const std::string& stateName) const;

    /// The controller in use (never null; empty without a description).
    const AnimatorController& controller() const { return *controller_; }
    /// Replaces the controller; every layer enters its default state.
    void SetController(std::shared_ptr<const AnimatorController> controller);

    using EventHandler = Delegate<void(const AnimationEvent&)>;
    /// Calls `owner->method()` for the events named `name` while `owner`
    /// lives; the same owner and method added twice is kept once.
    template <class T>
    void AddEventHandler(const std::string& name, T* owner, void (T::*method)()) {
        Ref<T> ref(owner);
        AddHandler(name, Ref<Object>(owner),
                   EventHandler(
                       [ref, method](const AnimationEvent&) {
                           if (T* o = ref.Get()) (o->*method)();
                       },
                       DelegateKey::Of(owner, method)));
    }
    template <class T>
    void AddEventHandler(const std::string& name, T* owner, void (T::*method)(const AnimationEvent&)) {
        Ref<T> ref(owner);
        AddHandler(name, Ref<Object>(owner),
                   EventHandler(
                       [ref, method](const AnimationEvent& e) {
                           if (T* o = ref.Get()) (o->*method)(e);
                       },
                       DelegateKey::Of(owner, method)));
    }
    /// Drops every handler `owner` added.
    void RemoveEventHandlers(const Object* owner);

    void Deserialize(const SerializedObject& fields) override;

    /// Frame loop only: advances every enabled animator of an active object.
    static void AdvanceAll(float dt);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct ParameterValue {
        float f = 0.0f;
        int i = 0;
        bool b = false;  // bools and triggers
    };
    struct LayerState {
        int state = -1;
        float time = 0.0f;        // seconds into the state, unwrapped
        bool entering = true;     // the next step's window includes its start
        unsigned generation = 0;  // which entry this is, so events can tell a change
        // Set when no transition held: until the state or a parameter
        // changes, and until the normalized time reaches `settledBelow` (the
        // earliest exit time still ahead), none can hold.
        bool settled = false;
        float settledBelow = std::numeric_limits<float>::infinity();
        unsigned settledGeneration = 0;
        unsigned settledChanges = 0;
    };
    struct Handler {
        std::string name;
        Ref<Object> owner;
        EventHandler call;
    };

    void AddHandler(const std::string& name, const Ref<Object>& owner, EventHandler call);
    void ResetToDefaults();
    void Enter(int layer, int state, float time);
    void Advance(float dt);
    /// True when events fired (their handlers may have changed anything).
    bool AdvanceLayer(int layer, float dt);
    bool FireEvents(int layer, float from, float to, bool inclusive);
    void ApplyCurves(const AnimatorState& state, float time);
    bool TryTransitions(int layer);
    bool Holds(const AnimatorTransition& t, float normalizedTime) const;
    int ParameterOf(const AnimatorCondition& c) const;
    static int TargetOf(const AnimatorLayer& layer, const AnimatorTransition& t);
    void Dispatch(const AnimationEvent& event);
    // The parameter's slot, or null (logged once per name) when the
    // controller has none of that name and type.
    ParameterValue* Slot(const std::string& name, AnimatorParameterType type, const char* call);
    const ParameterValue* Slot(const std::string& name, AnimatorParameterType type) const;
    void WarnOnce(const std::string& key, const std::string& message) const;

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<ParameterValue> values_;
    std::vector<LayerState> layers_;
    std::vector<Handler> handlers_;
    mutable std::vector<std::string> warned_;
    unsigned entries_ = 0;  // state entries so far, never reset
    unsigned changes_ = 0;  // parameter writes so far, never reset
    std::uint64_t order_;   // when it was made, among all animators: its place in the animation step
};

}  // namespace engine
