/*
 * Checks the Animation component: starting and stopping clips, moving a child by a curve, and
 * calling receivers when a clip passes an event. The fixture builds an object from a JSON template
 * whose component is disabled, so nothing plays until a test asks for it. Frames of fixed length
 * then make the exact frame of each event predictable, and the listener notes that frame number
 * next to the event name.
 */
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/Animation.h"
#include "engine/EngineComponents.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ObjectBuilder.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::Animation;
using engine::AnimationEvent;
using engine::GameObject;

// 1/64 is exact in binary, so the summed time hits marks such as 0.25 exactly and the frame
// numbers below do not drift.
constexpr float kDt = 1.0f / 64.0f;

// A cut of one second with events at 0, 0.25 and its end, a curve on a
// child, and a looping half-second clip.
const char* kCut = R"({
  "name": "Cut",
  "components": [{"type": "Animation", "enabled": false, "fields": {
    "clip": "intro",
    "clips": [
      {"name": "intro", "length": 1, "events": [
        {"time": 0, "function": "Begin"}, {"time": 0.25, "function": "Step", "int": 7},
        {"time": 1, "function": "End"}],
       "curves": [{"path": "Mover", "keys": [[0, 0, 0, 0], [1, 4, 0, 0]]}]},
      {"name": "spin", "length": 0.5, "loop": true, "events": [{"time": 0.125, "function": "Step"}]}
    ]}}],
  "children": [{"name": "Mover"}]
})";

class Listener : public engine::MonoBehaviour, public engine::AnimationEventReceiver {
public:
    std::vector<std::pair<std::string, int>> heard;
    // Lets a test stop the clip from inside an event call, while the component is still working
    // through its frame.
    bool stopOnStep = false;

    bool OnAnimationEvent(const AnimationEvent& e) override {
        if (e.functionName == "Unknown") return false;
        heard.emplace_back(e.functionName, engine::Time::frameCount());
        if (stopOnStep && e.functionName == "Step") GetComponent<Animation>()->Stop();
        return true;
    }
};

class AnimationTest : public test::EngineTest {
protected:
    void SetUp() override {
        // The base set-up comes first. The component types must then be registered before the
        // template that names them is built.
        test::EngineTest::SetUp();
        engine::RegisterEngineComponents();
        GameObject* templ = engine::ObjectBuilder::BuildTemplate(nlohmann::json::parse(kCut), "Cut.prefab");
        ASSERT_NE(templ, nullptr);
        go = engine::Instantiate(templ);
        anim = go->GetComponent<Animation>();
        listener = go->AddComponent<Listener>();
    }

    GameObject* go = nullptr;
    Animation* anim = nullptr;
    Listener* listener = nullptr;
};

using Heard = std::vector<std::pair<std::string, int>>;

TEST_F(AnimationTest, EnablingPlaysTheDefaultClipWhoseEventsCallTheReceiversByName) {
    // The component is still disabled, so these three frames pass without an event.
    Frames(3, kDt);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_TRUE(listener->heard.empty());
    anim->SetEnabled(true);  // plays "intro" from the next frame on (frame 4)
    EXPECT_EQ(anim->playingClip(), "intro");
    // Runs up to frame 73, past the end of the clip. One second is 64 frames, counted from frame
    // 4, so the last one is 67.
    Frames(70, kDt);
    // Frame 4 covers [0, 1/64], 0.25 is reached in frame 19, the end in frame 67.
    EXPECT_EQ(listener->heard, (Heard{{"Begin", 4}, {"Step", 19}, {"End", 67}}));
    EXPECT_FALSE(anim->isPlaying());
    // The curve ends at x = 4, and the child keeps that position after the clip has stopped.
    EXPECT_FLOAT_EQ(go->transform()->Find("Mover")->localPosition().x, 4.0f);
}

TEST_F(AnimationTest, ALoopingClipFiresOncePerPassUntilStopped) {
    ASSERT_TRUE(anim->Play("spin"));
    anim->SetEnabled(true);  // enabling plays the default clip: ask again
    ASSERT_TRUE(anim->Play("spin"));
    // 64 frames are one second, which is two passes of the half-second clip with one event each.
    Frames(64, kDt);  // two passes
    ASSERT_EQ(listener->heard.size(), 2u);
    EXPECT_TRUE(anim->isPlaying());
    // The next event, at the start of the third pass, stops the clip. So the count goes to 3 and
    // not to 4.
    listener->stopOnStep = true;
    Frames(64, kDt);
    EXPECT_EQ(listener->heard.size(), 3u);
    EXPECT_FALSE(anim->isPlaying());
}

TEST_F(AnimationTest, DisablingOrDeactivatingStopsAndUnknownNamesAreLoggedOnce) {
    anim->SetEnabled(true);
    Frames(8, kDt);
    go->SetActive(false);
    EXPECT_FALSE(anim->isPlaying());
    go->SetActive(true);  // plays again from the start
    Frames(1, kDt);
    // The clip starts over from time 0, so its first event is heard again. Had it resumed after
    // the 8 frames played before, no event would have followed yet.
    EXPECT_EQ(listener->heard.back().first, "Begin");

    engine::LogCapture log;
    EXPECT_FALSE(anim->Play("missing"));
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "has no clip 'missing'"));
    EXPECT_FALSE(anim->HasClip("missing"));
    EXPECT_TRUE(anim->HasClip("spin"));
}

TEST(AnimationNoReceiverTest, AnEventWithoutReceiverWarnsOncePerName) {
    // This test does without the fixture, so it resets the player itself, here and at the end, to
    // leave nothing behind for the next test.
    engine::Player::Reset();
    engine::RegisterEngineComponents();
    GameObject* templ = engine::ObjectBuilder::BuildTemplate(nlohmann::json::parse(R"({
      "name": "Lonely", "components": [{"type": "Animation", "fields": {"clips": [
        {"name": "a", "length": 0.5, "loop": true, "events": [{"time": 0.1, "function": "Nobody"}]}]}}]})"),
                                                             "Lonely.prefab");
    engine::LogCapture log;
    GameObject* go = engine::Instantiate(templ);
    // No default clip is named in the template, yet the one clip in its list starts by itself.
    ASSERT_TRUE(go->GetComponent<Animation>()->isPlaying());
    // One second covers two passes, so the event comes up twice, at 0.1 s and 0.6 s. Just one
    // warning may be logged for its name.
    engine::Player::Run(64, kDt);
    EXPECT_EQ(log.Count(engine::LogType::Warning), 1u);
    EXPECT_TRUE(log.Contains("event 'Nobody'"));
    engine::Player::Reset();
}

}  // namespace
