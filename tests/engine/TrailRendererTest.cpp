/*
 * Moves an object frame by frame and checks which positions its trail keeps, then reads a trail's
 * colours and material from JSON. Positions are added as frames pass and leave by age, by the cap
 * on their number or through Clear. The tests therefore set the transform first, run frames next
 * and look at the trail last.
 */
#include "engine/TrailRenderer.h"

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Material.h"
#include "engine/SerializedObject.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::GameObject;
using engine::TrailRenderer;

// A power of two is exact in binary, so eight frames make exactly 0.125 s and the counts below do
// not hang on rounding.
constexpr float kDt = 1.0f / 64.0f;

class TrailRendererTest : public test::EngineTest {};

TEST_F(TrailRendererTest, RecordsTheMovingObjectForItsTimeAndStopsWhenNotEmitting) {
    auto* go = GameObject::Create("trail");
    auto* trail = go->AddComponent<TrailRenderer>();
    trail->time = 0.125f;  // 8 frames
    trail->minVertexDistance = 0.5f;
    for (int i = 1; i <= 20; ++i) {
        go->transform()->SetPosition(glm::vec3(static_cast<float>(i), 0.0f, 0.0f));
        Frames(1, kDt);
    }
    // Frame i records x = i. After frame 20 the position from frame 12 is exactly 0.125 s old and
    // already gone, which leaves 13 to 20.
    ASSERT_EQ(trail->positionCount(), 8);
    EXPECT_EQ(trail->GetPosition(0), glm::vec3(13.0f, 0.0f, 0.0f));
    EXPECT_EQ(trail->GetPosition(7), glm::vec3(20.0f, 0.0f, 0.0f));
    // An index past the end gives the zero vector.
    EXPECT_EQ(trail->GetPosition(8), glm::vec3(0.0f));

    go->transform()->SetPosition(glm::vec3(20.25f, 0.0f, 0.0f));  // closer than minVertexDistance
    Frames(1, kDt);
    // The step of 0.25 is below 0.5, so nothing is added and 20 stays the newest position.
    EXPECT_EQ(trail->GetPosition(trail->positionCount() - 1), glm::vec3(20.0f, 0.0f, 0.0f));

    trail->emitting = false;
    go->transform()->SetPosition(glm::vec3(30.0f, 0.0f, 0.0f));
    Frames(3, kDt);
    // This is frame 24, so only the positions from frames 17 to 20 are young enough; the jump to
    // 30 was not recorded.
    EXPECT_EQ(trail->positionCount(), 4);  // ageing goes on
    trail->Clear();
    EXPECT_EQ(trail->positionCount(), 0);
    trail->emitting = true;
    Frames(1, kDt);
    EXPECT_EQ(trail->positionCount(), 1);
}

TEST_F(TrailRendererTest, KeepsABoundedNumberOfPositionsAndSkipsInactiveObjects) {
    auto* go = GameObject::Create("trail");
    auto* trail = go->AddComponent<TrailRenderer>();
    // The 300 frames last under 5 s, so no position expires, and with no minimum distance each
    // frame adds one. Only the cap limits the trail.
    trail->time = 1000.0f;
    trail->minVertexDistance = 0.0f;
    for (int i = 0; i < 300; ++i) {
        go->transform()->SetPosition(glm::vec3(static_cast<float>(i), 0.0f, 0.0f));
        Frames(1, kDt);
    }
    EXPECT_EQ(trail->positionCount(), static_cast<int>(TrailRenderer::kMaxPositions));
    // The newest x is 299. The cap drops the oldest positions first, so the first one kept lies
    // kMaxPositions - 1 behind it.
    EXPECT_EQ(trail->GetPosition(0).x, 300.0f - static_cast<float>(TrailRenderer::kMaxPositions));

    go->SetActive(false);
    // Emitting is still on, so after this only the inactive object keeps the trail empty.
    trail->Clear();
    Frames(5, kDt);
    EXPECT_EQ(trail->positionCount(), 0);
}

// A template's gradient is read into the trail, kept by a copy, and blends
// between its keys; a malformed one is logged and leaves the default.
TEST_F(TrailRendererTest, ReadsItsColourGradientFromATemplateAndKeepsItOnCopies) {
    struct Case {
        const char* what;
        const char* json;
        bool read;
    };
    // A colour key is red, green, blue and time, an alpha key is alpha and time. Three numbers are
    // thus one too few for a colour.
    const Case cases[] = {
        {"colour and alpha keys", R"({"colorGradient": {"colorKeys": [[1, 0, 0, 0], [0, 0, 1, 1]],
                                                         "alphaKeys": [[1, 0], [0, 1]]},
                                      "materials": [{"name": "ray", "floats": {"_Hue": 66}}]})",
         true},
        {"a key of the wrong size", R"({"colorGradient": {"colorKeys": [[1, 0, 0]]}})", false},
        {"not an object", R"({"colorGradient": 3})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::LogCapture log;
        auto* trail = GameObject::Create("trail")->AddComponent<TrailRenderer>();
        trail->Deserialize(engine::SerializedObject(nlohmann::json::parse(c.json), "trail.prefab"));
        if (!c.read) {
            EXPECT_EQ(trail->colorGradient, engine::Gradient{});
            EXPECT_TRUE(log.Contains("trail.prefab: field colorGradient is not a gradient"));
            continue;
        }
        // Halfway between the keys red falls from 1 to 0, blue rises from 0 to 1 and alpha falls
        // from 1 to 0, so all three are 0.5.
        const glm::vec4 mid = trail->colorGradient.Evaluate(0.5f);
        EXPECT_FLOAT_EQ(mid.r, 0.5f);
        EXPECT_FLOAT_EQ(mid.b, 0.5f);
        EXPECT_FLOAT_EQ(mid.a, 0.5f);
        EXPECT_EQ(trail->colorGradient.Evaluate(2.0f), glm::vec4(0, 0, 1, 0)) << "clamped to the last key";
        const TrailRenderer copy(*trail);
        EXPECT_EQ(copy.colorGradient, trail->colorGradient);
        ASSERT_NE(trail->material(), nullptr) << "its material as the template writes it";
        EXPECT_EQ(trail->material()->GetFloat("_Hue"), 66.0f);
    }
}

}  // namespace
