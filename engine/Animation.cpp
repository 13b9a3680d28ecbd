/*
 * Plays position clips on an object's transforms and fires their timed events. Each instance
 * enters a shared list when constructed and leaves it when destroyed; AdvanceAll walks that list
 * and moves every playing, enabled animation forward by the frame time. A step first sets the
 * sampled positions, then dispatches the events that came due, and finally stops a clip that has
 * run out. Play and Stop change a generation number, which lets a step notice that a receiver has
 * altered playback under it.
 */
#include "engine/Animation.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SerializedObject.h"
#include "engine/Transform.h"
#include "engine/World.h"

namespace engine {
namespace {

// Every animation alive, in the order it was made: the order of the step.
std::vector<Animation*>& Alive() {
    static std::vector<Animation*> list;
    return list;
}

// A shared empty controller, so clips_ can be dereferenced before any clips are loaded.
const std::shared_ptr<const AnimatorController>& NoClips() {
    static const std::shared_ptr<const AnimatorController> none = std::make_shared<AnimatorController>();
    return none;
}

// Only the first layer's states serve as clips, and their positions in it are the indices that
// playing_ holds.
const std::vector<AnimatorState>& ClipsOf(const AnimatorController& c) {
    static const std::vector<AnimatorState> none;
    return c.layers.empty() ? none : c.layers.front().states;
}

// A looping clip fires at most this many passes in one step.
constexpr long long kMaxPassesPerStep = 1000;

}  // namespace

Animation::Animation() : clips_(NoClips()) {
    Alive().push_back(this);
}

// The copy shares the clips but takes over no playback state, and it must register itself to be
// stepped.
Animation::Animation(const Animation& other)
    : Behaviour(other), playAutomatically(other.playAutomatically), clip(other.clip), clips_(other.clips_) {
    Alive().push_back(this);
}

Animation::~Animation() {
    std::erase(Alive(), this);
}

void Animation::Deserialize(const SerializedObject& fields) {
    fields.Read("playAutomatically", playAutomatically);
    fields.Read("clip", clip);
    const nlohmann::json& json = fields.Json();
    const auto it = json.find("clips");
    if (it == json.end()) return;
    nlohmann::json asStates = nlohmann::json::object();
    // The clip list is wrapped as the states of an object so that the controller parser can read
    // it. Without a "clips" field the present clips stay.
    asStates["states"] = *it;
    clips_ = AnimatorController::Parse(asStates, fields.Source());
}

int Animation::FindClip(const std::string& clipName) const {
    const std::vector<AnimatorState>& clips = ClipsOf(*clips_);
    for (std::size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == clipName) return static_cast<int>(i);
    return -1;
}

bool Animation::HasClip(const std::string& clipName) const {
    return FindClip(clipName) >= 0;
}

std::string Animation::playingClip() const {
    return playing_ >= 0 ? ClipsOf(*clips_)[static_cast<std::size_t>(playing_)].name : std::string();
}

bool Animation::Play() {
    if (ClipsOf(*clips_).empty()) return false;
    return clip.empty() ? (Begin(0), true) : Play(clip);
}

bool Animation::Play(const std::string& clipName) {
    const int index = FindClip(clipName);
    if (index < 0) {
        Debug::LogError("Animation.Play: '" + Debug::Clip(name()) + "' has no clip '" + Debug::Clip(clipName) + "'");
        return false;
    }
    Begin(index);
    return true;
}

void Animation::Begin(int index) {
    playing_ = index;
    time_ = 0.0f;
    // Makes the next step include its starting time; otherwise an event at time 0 would never fire
    // on the first pass.
    entering_ = true;
    ++generation_;
}

void Animation::Stop() {
    playing_ = -1;
    time_ = 0.0f;
    ++generation_;
}

void Animation::OnEnable() {
    if (playAutomatically) Play();
}

void Animation::OnDisable() {
    Stop();
}

void Animation::AdvanceAll(float dt) {
    // Events may make or destroy animations: walk handles to those alive now.
    std::vector<Ref<Animation>> walk(Alive().begin(), Alive().end());
    for (const Ref<Animation>& ref : walk) {
        Animation* a = ref.Get();
        if (!a || !a->isPlaying() || !a->isActiveAndEnabled()) continue;
        World::SafeCall(*a, "Animation", [a, dt] { a->Advance(dt); });
    }
}

void Animation::Advance(float dt) {
    // Holds the clips for the whole step: c and the due events point into them, and a receiver may
    // destroy this animation.
    const std::shared_ptr<const AnimatorController> keep = clips_;
    const AnimatorState& c = ClipsOf(*keep)[static_cast<std::size_t>(playing_)];
    const float from = time_;
    const float to = from + dt * c.speed;
    const bool inclusive = entering_;
    entering_ = false;
    time_ = to;
    const bool looping = c.loop && c.length > 0.0f;
    // time_ itself is not wrapped, only the sample: at time 5 a looping clip of length 2 samples
    // 1, while a non-looping one holds at 2.
    const float sample = looping ? std::fmod(to, c.length) : std::clamp(to, 0.0f, c.length);
    for (const AnimationPositionCurve& curve : c.curves) {
        if (Transform* target = curve.path.empty() ? transform() : transform()->Find(curve.path))
            target->SetLocalPosition(curve.Evaluate(sample));
    }
    // The events due in (from, to] ([from, to] on the first step), in time order across passes.
    std::vector<std::pair<float, const AnimationEvent*>> due;
    // Each pass shifts the event times by one clip length. With length 2 and a step from 1.5 to
    // 4.5, passes 0 to 2 put an event of time 0.5 at 0.5, 2.5 and 4.5, and the last two fire.
    const long long firstPass = looping ? static_cast<long long>(std::floor(from / c.length)) : 0;
    const long long lastPass =
        looping ? std::min(static_cast<long long>(std::floor(to / c.length)), firstPass + kMaxPassesPerStep) : 0;
    for (long long pass = firstPass; pass <= lastPass; ++pass) {
        for (const AnimationEvent& e : c.events) {
            const float at = e.time + static_cast<float>(pass) * (looping ? c.length : 0.0f);
            if ((inclusive ? at >= from : at > from) && at <= to) due.emplace_back(at, &e);
        }
    }
    // The stable sort keeps events of equal time in the order the clip lists them.
    std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const Ref<Animation> self(this);
    const unsigned generation = generation_;
    for (const auto& [at, event] : due) {
        Dispatch(*event);
        // A receiver may destroy, stop or restart the animation.
        if (!self || generation_ != generation || !isActiveAndEnabled()) return;
    }
    // Runs after the events, so one placed exactly at the end still fires. A clip of length 0
    // never counts as looping and ends here too.
    if (!looping && to >= c.length) Stop();
}

void Animation::Dispatch(const AnimationEvent& event) {
    GameObject* go = gameObject();
    if (!go) return;
    const bool handled = World::CallReceivers<AnimationEventReceiver>(
        *go, "AnimationEvent", [&](AnimationEventReceiver& r) { return r.OnAnimationEvent(event); });
    // The warning comes once per function name for each animation, so a looping clip does not
    // repeat it on every pass.
    if (handled || std::find(warned_.begin(), warned_.end(), event.functionName) != warned_.end()) return;
    warned_.push_back(event.functionName);
    Debug::LogWarning("Animation: event '" + Debug::Clip(event.functionName) + "' on '" + Debug::Clip(name()) +
                      "' has no receiver");
}

}  // namespace engine
