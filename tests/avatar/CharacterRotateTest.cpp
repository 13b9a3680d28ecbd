/*
 * Drives a character's turning through simulated pointer moves, presses, strip drags and frames,
 * and compares the resulting Y angle. A press followed by a pointer move turns the role, a release
 * or a stopped spin can let it swing back, and a drag strip can turn it from another object. Two
 * lists filled by callbacks record the tap codes and the begin and end of touches. Turning happens
 * as frames run, so the order of pointer move, press and frame matters in these tests.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "avatar/CharacterRotate.h"
#include "core/config/GameConfig.h"
#include "engine/Camera.h"
#include "engine/Input.h"
#include "tests/support/EngineFixture.h"

namespace {

using game::CharacterRotate;
using game::RoleSlideCtrl;

class CharacterRotateTest : public test::EngineTest {
protected:
    // Init gets no camera transform here, so the component falls back to the main camera; that is
    // why a tagged camera exists before Init is called. The pointer is parked at (100, 100), the
    // point from which the drags are measured.
    void SetUp() override {
        EngineTest::SetUp();
        config = engine::GameObject::Create("Config")->AddComponent<game::GameConfig>();
        engine::GameObject* cam = engine::GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<engine::Camera>();
        engine::GameObject* character = engine::GameObject::Create("Role");
        collider = character->AddComponent<engine::Collider>();
        role = character->AddComponent<CharacterRotate>();
        role->Init(nullptr, 2, [this](int code) { taps.push_back(code); });
        role->SetTouchCallback([this](bool begins) { touches.push_back(begins); });
        Pointer(100, 100);
    }
    // Moves the pointer; it is current from the next frame on.
    void Pointer(float x, float y) {
        engine::Input::SetMousePosition({x, y});
        Frames(1);
    }
    // Maps the engine's 0 to 360 range to a signed angle, so a turn of -10, stored as 350, reads
    // as -10. Exactly 180 stays 180.
    float Angle() const {
        const float y = role->transform()->localEulerAngles().y;
        return y > 180.0f ? y - 360.0f : y;
    }
    void SetAngle(float degrees) { role->transform()->SetLocalEulerAngles({0.0f, degrees, 0.0f}); }
    // The event is left at its defaults: the drag is taken from the engine::Input position that
    // Pointer sets, not from the event.
    void Press() {
        engine::PointerEventData e;
        role->OnPointerDown(e);
    }
    void Release() {
        engine::PointerEventData e;
        role->OnPointerUp(e);
    }

    game::GameConfig* config = nullptr;
    engine::Collider* collider = nullptr;
    CharacterRotate* role = nullptr;
    std::vector<int> taps;
    std::vector<bool> touches;
};

TEST_F(CharacterRotateTest, APressedDragTurnsByTheMoveCappedAndMirrored) {
    // The size of the turn is the length of the move, at most 10 degrees, and its sign is opposite
    // to dx. So (3, 4) has length 5 and gives -5, and 25 is cut to -10. With dx at 0, moving up by
    // 5 gives +5.
    const struct { float dx, dy, turn; } cases[] = {{25, 0, -10}, {-3, 0, 3}, {0, 5, 5}, {3, 4, -5}, {0, 0, 0}};
    for (const auto& c : cases) {
        SetAngle(0);
        Press();
        Pointer(100 + c.dx, 100 + c.dy);
        EXPECT_NEAR(Angle(), c.turn, 1e-3f) << c.dx << "," << c.dy;
        Release();
        // Moved back only after the release, so the way back does not turn the role and the next
        // case starts from the same point.
        Pointer(100, 100);
    }
    EXPECT_EQ(taps, (std::vector<int>{2, 1, 2, 1, 2, 1, 2, 1, 2, 1})) << "every release reports 1";
    EXPECT_EQ(touches.size(), 10u);
}

TEST_F(CharacterRotateTest, TheSwingBackTakesTheShorterWayAndEndsOnTheStartAngle) {
    // From 10 back to 350 the shorter way is 20 degrees down, hence -2 a frame; from 200 to 0 it
    // is 160 up, through 360. Starting at -7, steps of 2 would pass from -1 to 1, so that case
    // shows the last step being shortened to land on 0.
    const struct { float start, at, step; } cases[] = {{0, 30, -2}, {350, 10, -2}, {0, 200, 2}, {0, -7, 2}};
    for (const auto& c : cases) {
        // Forgets the start angle of the previous case; otherwise the press below would not take
        // the new one.
        role->tempAngle = CharacterRotate::kNoAngle;
        SetAngle(c.start);
        role->SetAutoReset(true);
        Press();  // takes the start angle
        SetAngle(c.at);
        Frames(1);  // still pressed: arms the swing back
        Release();
        const float before = Angle();
        Frames(1);
        float d = Angle() - before;
        // Folds a step across the half turn: 179 to -179 reads as -358 and becomes 2.
        if (d > 180) d -= 360;
        if (d < -180) d += 360;
        EXPECT_NEAR(d, c.step, 1e-3f) << c.start << " -> " << c.at;
        // At 2 degrees a frame this covers 400 degrees, more than the longest way of 160.
        Frames(200);
        const float target = c.start > 180 ? c.start - 360 : c.start;
        EXPECT_NEAR(Angle(), target, 1e-3f) << c.start << " -> " << c.at;
        EXPECT_FALSE(role->tempAutoReote);
    }
}

TEST_F(CharacterRotateTest, TheAutomaticSpinTurnsEachFrameAndItsStopArmsTheSwingBack) {
    role->BeginRotate(-1, true);
    Frames(5);
    // Five frames at 2 degrees each. The swing back below uses the same step, so its ten frames
    // are more than the five it needs.
    EXPECT_NEAR(Angle(), -10.0f, 1e-3f);
    Press();
    Frames(1);
    EXPECT_NEAR(Angle(), -10.0f, 1e-3f) << "a press has priority (no move)";
    Release();
    role->StopRotate();
    Frames(10);
    EXPECT_NEAR(Angle(), 0.0f, 1e-3f);
    EXPECT_EQ(touches.front(), true);
    role->Rotate(-1);
    EXPECT_NEAR(Angle(), -10.0f, 1e-3f);
}

TEST_F(CharacterRotateTest, StripDragsTurnWhateverTheSwitches) {
    engine::GameObject* strip = engine::GameObject::Create("Strip");
    auto* slide = strip->AddComponent<RoleSlideCtrl>();
    slide->BindRotateRole(role);
    config->IsCanCharacterRote = false;
    engine::PointerEventData e;
    e.delta = {4, 0};
    slide->OnDrag(e);
    EXPECT_NEAR(Angle(), 0.0f, 1e-3f) << "no drag begun";
    slide->OnBeginDrag(e);
    slide->OnDrag(e);
    EXPECT_NEAR(Angle(), -4.0f, 1e-3f);
    role->SetIsCanRote(false);
    slide->OnDrag(e);
    EXPECT_NEAR(Angle(), -8.0f, 1e-3f);
    slide->OnEndDrag(e);
    EXPECT_EQ(touches, (std::vector<bool>{true, false}));

    // With the switch off or uiType 1, presses report but do not turn, nor does the spin.
    for (bool switchOn : {false, true}) {
        // Each round has exactly one of the two switches off. Three frames of a working spin would
        // show as 6 degrees.
        config->IsCanCharacterRote = switchOn;
        role->SetIsCanRote(!switchOn);
        SetAngle(0);
        Press();
        Pointer(150, 100);
        Release();
        role->BeginRotate(1, false);
        Frames(3);
        role->StopRotate();
        EXPECT_NEAR(Angle(), 0.0f, 1e-3f);
    }
    EXPECT_EQ(taps, (std::vector<int>{2, 1, 2, 1}));
}

TEST_F(CharacterRotateTest, TheColliderSwitchAndTheCameraFallBack) {
    role->SetColliderEnable(false);
    EXPECT_FALSE(collider->enabled);
    role->SetColliderEnable(true);
    EXPECT_TRUE(collider->enabled);
    EXPECT_EQ(role->camera.Get(), engine::Camera::main());
    engine::GameObject* other = engine::GameObject::Create("Cam2");
    auto* cam2 = other->AddComponent<engine::Camera>();
    // A given transform supplies its own camera instead of the main one, and uiType 1 makes
    // IsCanRote false.
    role->Init(other->transform(), 1, {});
    EXPECT_EQ(role->camera.Get(), cam2);
    EXPECT_FALSE(role->IsCanRote());
    Press();
    Release();  // no callbacks set for taps: nothing breaks
}

}  // namespace
