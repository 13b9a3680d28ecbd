/*
 * Checks that injected input becomes visible only with the next frame, and that a press, a held
 * state and a release are told apart.
 */
#include <gtest/gtest.h>

#include "engine/Input.h"
#include "tests/support/EngineFixture.h"

using engine::Input;
using engine::KeyCode;

namespace {

class InputTest : public test::EngineTest {};

TEST_F(InputTest, InjectedKeysAndTouchesTakeEffectNextFrameForOneFrame) {
    Input::TapKey(KeyCode::Escape);
    Input::AddTouch({1, {10, 20}, {0, 0}, engine::TouchPhase::Began});
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    Frames(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(10, 20));
    // The tap is down in frame 1 and up in frame 2, and the touch lasts for frame 1 alone.
    Frames(1);
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_EQ(Input::touchCount(), 0);

    Input::SetMouseButton(0, true);
    // The first frame reports the press; the second shows the button as merely held.
    Frames(2);
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));  // held, not newly pressed
}

}  // namespace
