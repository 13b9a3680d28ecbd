/*
 * Checks the Animator state machine: transitions by trigger, flag, number and exit time, events at
 * exact frames, and the handling of faulty descriptions. Most tests instantiate one JSON effect
 * and pair its animator with a receiver that registers handlers as it wakes. They set parameters,
 * step frames of 1/64 s and compare the state name, the normalized time and the events heard. A
 * transition takes up a frame of its own, and the new clip advances from the next frame, which is
 * where the expected frame numbers come from.
 */
#include "engine/Animator.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/EngineComponents.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ObjectBuilder.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::AnimationEvent;
using engine::Animator;
using engine::GameObject;

// Frames of 1/64 s keep every time in these tests exact.
constexpr float kDt = 1.0f / 64.0f;

// "default" loops until the trigger sends it to "destroy", or until level is above 2 while moveX
// is below 1, which leads to "high". "fall" can be entered from any state. "destroy" goes back by
// itself at its end, while "high" has no transition of its own. The events of "destroy" are listed
// with the later one first on purpose: they must fire by time, not by position in the list.
const char* const kEffect = R"({
  "name": "Effect",
  "components": [{"type": "Animator", "fields": {
    "parameters": [
      {"name": "destroy", "type": "Trigger"},
      {"name": "falling", "type": "Bool"},
      {"name": "moveX", "type": "Float", "default": 0.5},
      {"name": "level", "type": "Int"}
    ],
    "defaultState": "default",
    "anyState": [{"to": "fall", "conditions": [{"parameter": "falling", "mode": "If"}]}],
    "states": [
      {"name": "default", "length": 1, "loop": true,
       "events": [{"time": 0.25, "function": "Tick", "int": 7}],
       "transitions": [
         {"to": "destroy", "conditions": [{"parameter": "destroy"}]},
         {"to": "high", "conditions": [{"parameter": "level", "mode": "Greater", "threshold": 2},
                                       {"parameter": "moveX", "mode": "Less", "threshold": 1}]}
       ]},
      {"name": "destroy", "length": 0.5,
       "events": [{"time": 0.5, "function": "OnAnimComplete"}, {"time": 0.125, "function": "OnStartCollision"}],
       "curves": [{"path": "Beam/Left", "keys": [[0, 0, 0, 0], [0.5, -4, 0, 0]]}],
       "transitions": [{"to": "default", "exitTime": 1.0}]},
      {"name": "fall", "length": 1, "loop": true,
       "transitions": [{"to": "default", "conditions": [{"parameter": "falling", "mode": "IfNot"}]}]},
      {"name": "high", "length": 2}
    ]}}],
  "children": [{"name": "Beam", "children": [{"name": "Left"}]}]
})";

// Records the events it receives with the frame they came in.
class Receiver : public engine::MonoBehaviour {
public:
    std::vector<std::pair<std::string, int>> heard;
    int lastInt = 0;
    // Makes the handler switch off its own object while the animator is still in the middle of its
    // update.
    bool deactivateOnComplete = false;

protected:
    void Awake() override {
        // Needs the animator to be on the object already, so the receiver has to be added after
        // it.
        auto* anim = GetComponent<Animator>();
        // The receiver is passed as owner of the handler, which lets the animator skip it once the
        // receiver has been destroyed. A handler may take the event or no argument at all, as the
        // ones below show.
        anim->AddEventHandler("Tick", this, &Receiver::OnTick);
        anim->AddEventHandler("Tick", this, &Receiver::OnTick);  // kept once
        anim->AddEventHandler("OnStartCollision", this, &Receiver::OnStartCollision);
        anim->AddEventHandler("OnAnimComplete", this, &Receiver::OnAnimComplete);
    }

private:
    void Note(const char* what) { heard.emplace_back(what, engine::Time::frameCount()); }
    void OnTick(const AnimationEvent& e) {
        lastInt = e.intParameter;
        Note("Tick");
    }
    void OnStartCollision() { Note("OnStartCollision"); }
    void OnAnimComplete() {
        Note("OnAnimComplete");
        if (deactivateOnComplete) gameObject()->SetActive(false);
    }
};

class AnimatorTest : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        // The component types must be known before the template that names them can be built.
        engine::RegisterEngineComponents();
        templ_ = engine::ObjectBuilder::BuildTemplate(nlohmann::json::parse(kEffect), "Effect.prefab");
        ASSERT_NE(templ_, nullptr);
    }

    // An instance of the effect template with a receiver of its events.
    std::pair<Animator*, Receiver*> Spawn() {
        GameObject* go = engine::Instantiate(templ_);
        // The braces fix the order, left to right. The handlers are registered as the receiver is
        // added, before the first frame of the new copy.
        return {go->GetComponent<Animator>(), go->AddComponent<Receiver>()};
    }

    static std::string State(const Animator* a) { return a->GetCurrentAnimatorStateInfo(0).name; }

    GameObject* templ_ = nullptr;
};

TEST_F(AnimatorTest, LoopingEventFiresOncePerLoopAtItsTimeOnEachCopyOnly) {
    auto [a, ra] = Spawn();
    Frames(20, kDt);  // the second copy starts 20 frames later
    auto [b, rb] = Spawn();
    // Brings the total to 192 frames: three full loops for the first copy and 172 frames for the
    // second.
    Frames(64 * 3 - 20, kDt);
    using Heard = std::vector<std::pair<std::string, int>>;
    // The event at 0.25 s falls on the 16th frame of each pass, and a pass is 64 frames: 16, 80,
    // 144. The second copy has the same pattern moved by its 20 frames of delay.
    EXPECT_EQ(ra->heard, (Heard{{"Tick", 16}, {"Tick", 80}, {"Tick", 144}}));
    EXPECT_EQ(rb->heard, (Heard{{"Tick", 36}, {"Tick", 100}, {"Tick", 164}}));
    EXPECT_EQ(ra->lastInt, 7);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("default"));
    // The normalized time is not wrapped at the end of a loop. It goes on counting passes: 192 /
    // 64 = 3.
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 3.0f);
    EXPECT_FLOAT_EQ(b->GetCurrentAnimatorStateInfo(0).normalizedTime, 172.0f / 64.0f);
}

TEST_F(AnimatorTest, TriggerIsConsumedAndTheClipMovesTheChildFiresInOrderAndLeavesAtItsExitTime) {
    auto [a, r] = Spawn();
    engine::Transform* left = a->transform()->Find("Beam/Left");
    ASSERT_NE(left, nullptr);
    Frames(1, kDt);
    a->SetTrigger("destroy");
    EXPECT_TRUE(a->IsTriggerSet("destroy"));
    Frames(1, kDt);  // frame 2 takes the transition; the clip plays from frame 3
    EXPECT_EQ(State(a), "destroy");
    // Taking the transition uses up the trigger.
    EXPECT_FALSE(a->IsTriggerSet("destroy"));

    Frames(16, kDt);  // 0.25 s into the clip
    // 0.25 s is half of the 0.5 s clip, and the curve runs from 0 to -4, so the child stands at
    // -2.
    EXPECT_FLOAT_EQ(left->localPosition().x, -2.0f);
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
    // The exit time of 1.0 is a share of the clip length, so the state is left when the clip has
    // played once. The child keeps the last value of the curve, as "default" has no curve to move
    // it back.
    Frames(16, kDt);  // the clip's end, then back to "default" in the same frame
    EXPECT_FLOAT_EQ(left->localPosition().x, -4.0f);
    EXPECT_EQ(State(a), "default");
    Frames(64, kDt);
    using Heard = std::vector<std::pair<std::string, int>>;
    // 0.125 s is the 8th frame of the clip (frame 10), its end the 32nd (34);
    // "default" restarts at frame 35, so its tick comes 16 frames later.
    EXPECT_EQ(r->heard, (Heard{{"OnStartCollision", 10}, {"OnAnimComplete", 34}, {"Tick", 50}}));
    EXPECT_EQ(State(a), "default");  // the trigger was used up
}

TEST_F(AnimatorTest, ParametersDriveTransitionsAndPlayKeepsOrRestartsTheState) {
    auto [a, r] = Spawn();
    EXPECT_FLOAT_EQ(a->GetFloat("moveX"), 0.5f);
    // "Greater" is strict: 2 does not pass the threshold of 2, but 3 does. The second condition
    // already holds, because moveX starts at 0.5 and needs to be below 1.
    a->SetInteger("level", 2);
    Frames(1, kDt);
    EXPECT_EQ(State(a), "default");
    a->SetInteger("level", 3);
    Frames(1, kDt);
    EXPECT_EQ(State(a), "high");

    a->SetBool("falling", true);  // any state
    Frames(1, kDt);
    EXPECT_EQ(State(a), "fall");
    // 32 frames are 0.5 s, half of the one-second state. The frame that took the transition added
    // no time.
    Frames(32, kDt);
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
    // Playing the current state without a time lets it run on. With a time given, it jumps there.
    a->Play("fall");
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
    a->Play("fall", 0, 0.25f);
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f);
    a->SetBool("falling", false);
    Frames(1, kDt);
    EXPECT_EQ(State(a), "default");

    // Layer -1 is accepted as well as 0. Play switches at once, without waiting for a frame.
    a->Play("high", -1, 0.0f);
    EXPECT_EQ(State(a), "high");
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).length, 2.0f);
    a->speed = 2.0f;
    // 64 frames are one second, which double speed turns into two, the full length of this state.
    Frames(64, kDt);
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f);

    engine::LogCapture log;
    a->Play("nowhere");
    a->Play("nowhere");
    a->SetTrigger("missing");
    // Unknown names change nothing: the state stays as it was.
    EXPECT_EQ(State(a), "high");
    // An unknown layer gives an empty state info and logs an error.
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(3).name, "");
    // Three calls, but just two different names.
    EXPECT_EQ(log.Count(engine::LogType::Warning), 2u);  // once per name
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "layer 3 is out of range"));
}

TEST_F(AnimatorTest, DisablingKeepsTheStateDeactivatingReturnsToDefaults) {
    auto [a, r] = Spawn();
    a->SetBool("falling", true);
    Frames(9, kDt);
    EXPECT_EQ(State(a), "fall");
    const float t = a->GetCurrentAnimatorStateInfo(0).normalizedTime;
    // Disabling freezes the state and its time: ten frames later both are unchanged.
    a->SetEnabled(false);
    Frames(10, kDt);
    EXPECT_EQ(State(a), "fall");
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, t);
    a->SetEnabled(true);

    // Deactivating the object, unlike disabling the component, resets the parameters too. If
    // "falling" were still true, the next frame would lead straight back to "fall".
    a->gameObject()->SetActive(false);
    a->gameObject()->SetActive(true);
    EXPECT_EQ(State(a), "default");
    EXPECT_FALSE(a->GetBool("falling"));
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
}

TEST_F(AnimatorTest, HandlerMayDeactivateItsObjectAndDeadOwnersAreSkipped) {
    auto [a, r] = Spawn();
    r->deactivateOnComplete = true;
    a->Play("destroy", 0, 0.0f);
    // Enough for the 32 frames of the clip. Its end event switches the object off, so no "Tick"
    // from "default" may follow.
    Frames(40, kDt);
    EXPECT_FALSE(a->gameObject()->activeSelf());
    EXPECT_EQ(r->heard.back().first, "OnAnimComplete");

    a->gameObject()->SetActive(true);
    // The animator stays, but its handlers now belong to a destroyed owner. They are skipped, and
    // the event is reported as if nobody had registered for it.
    engine::DestroyImmediate(r);
    engine::LogCapture log;
    a->Play("destroy", 0, 0.0f);
    Frames(40, kDt);
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "event 'OnStartCollision'"));
    // The missing receiver does not hold up the state machine: after 32 of the 40 frames the clip
    // ends and the exit transition is taken.
    EXPECT_EQ(State(a), "default");
}

TEST_F(AnimatorTest, FaultyDescriptionsAreLoggedAndTheRestStillPlays) {
    // Faults of different kinds sit next to valid parts: an unknown type, missing names, a length
    // given as text, a transition to a state that does not exist, an unknown mode, an event
    // without a function and a key with two numbers instead of four.
    const auto doc = nlohmann::json::parse(R"({"name": "Bad", "components": [{"type": "Animator", "fields": {
      "parameters": [{"name": "p", "type": "Colour"}, {"name": "ok", "type": "Trigger"}, {"type": "Bool"}],
      "states": [
        {"name": "idle", "length": "long", "loop": true,
         "transitions": [{"to": "ghost"}, {"to": "run", "conditions": [{"parameter": "ok", "mode": "Sometimes"}]},
                         {"to": "run", "conditions": [{"parameter": "ok"}]}],
         "events": [{"time": 0.5}], "curves": [{"path": "x", "keys": [[0, 1]]}]},
        {"length": 1},
        {"name": "run", "length": 1}
      ]}}]})");
    engine::LogCapture log;
    GameObject* go = engine::Instantiate(engine::ObjectBuilder::BuildTemplate(doc, "Bad.prefab"));
    auto* a = go->GetComponent<Animator>();
    // Each fault must be logged as its own error, so loading may not stop at the first one.
    for (const char* text :
         {"unknown type 'Colour'", "needs a \"name\"", "'length' must be a number", "unknown state 'ghost'",
          "unknown condition mode 'Sometimes'", "needs a \"function\"", "[time, x, y, z]"}) {
        EXPECT_TRUE(log.Contains(engine::LogType::Error, text)) << text;
    }
    ASSERT_EQ(a->controller().layers.size(), 1u);
    // The state without a name is dropped, which leaves two of the three.
    EXPECT_EQ(a->controller().layers[0].states.size(), 2u);
    // No default state is given, so the first one in the list is the start, in spite of its faulty
    // length.
    EXPECT_EQ(State(a), "idle");
    // The trigger still works although the parameters on either side of it were rejected.
    a->SetTrigger("ok");
    Frames(1, kDt);
    EXPECT_EQ(State(a), "run");
}

}  // namespace
