#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/AnimatorController.h"
#include "engine/Component.h"

namespace engine {

/// Implemented by a behaviour whose methods a legacy animation's events call
/// by name (the behaviour must sit on the animation's object).
class AnimationEventReceiver {
public:
    virtual ~AnimationEventReceiver() = default;
    /// Runs the method named `event.functionName`; false when it has none of that name.
    virtual bool OnAnimationEvent(const AnimationEvent& event) = 0;
};

/// The legacy key-framed animation: named clips, one playing at a time, with
/// position curves and events (docs/engine-animation.md). Enabling it plays
/// the default clip from its start when `playAutomatically`; disabling it, or
/// deactivating its object, stops it. Advanced by the frame loop's animation
/// step after the animators.
class Animation : public Behaviour {
public:
    Animation();
    Animation(const Animation& other);
    Animation& operator=(const Animation&) = delete;
    ~Animation() override;

    bool playAutomatically = true;
    /// The default clip's name ("" : the first clip).
    std::string clip;

    /// Plays the default clip from its start; false when there is none.
    bool Play();
    /// Plays the clip `clipName` from its start; an unknown clip is logged and gives false.
    bool Play(const std::string& clipName);
    void Stop();
    bool isPlaying() const { return playing_ >= 0; }
    /// The clip playing, "" when none.
    std::string playingClip() const;
    /// Seconds into the clip playing.
    float time() const { return time_; }
    bool HasClip(const std::string& clipName) const;

    /// Template fields: "playAutomatically", "clip", and "clips": a list in
    /// the form of an animator's "states" (name, length, loop, speed, events,
    /// curves; transitions are not used).
    void Deserialize(const SerializedObject& fields) override;

    /// Frame loop only: advances every playing animation of an active object.
    static void AdvanceAll(float dt);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    int FindClip(const std::string& clipName) const;
    void Begin(int index);
    void Advance(float dt);
    void Dispatch(const AnimationEvent& event);

    std::shared_ptr<const AnimatorController> clips_;  // the clips are layer 0's states
    int playing_ = -1;
    float time_ = 0.0f;
    bool entering_ = false;
    unsigned generation_ = 0;
    std::vector<std::string> warned_;
};

}  // namespace engine
