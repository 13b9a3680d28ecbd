#include "core/config/DeviceOrientationListener.h"

#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include "core/config/GameConfig.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::Screen;
using engine::ScreenOrientation;
using game::GameConfig;

class DeviceOrientationListenerTest : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        Screen::orientation = ScreenOrientation::LandscapeLeft;
        GameConfig::SetSafeArea({});
        struct Platform : game::GameConfigSdk {
            explicit Platform(int& n) : asked(n) {}
            std::optional<engine::Rect> GetSafeArea() override {
                ++asked;
                // The x of the rectangle is the number of the request, so the cached area shows
                // which answer it came from.
                return engine::Rect{static_cast<float>(asked), 0.0f, 1800.0f, 1080.0f};
            }
            int& asked;
        };
        game::GameConfigSdk::Install(std::make_shared<Platform>(asked));
        engine::GameObject::Create("Boot")->AddComponent<game::DeviceOrientationListener>();
    }
    void TearDown() override {
        // The platform object holds a reference to this fixture's counter, so it must be removed
        // before the fixture is gone.
        game::GameConfigSdk::Install(nullptr);
        GameConfig::SetSafeArea({});
        Screen::orientation = ScreenOrientation::LandscapeLeft;
        test::EngineTest::TearDown();
    }

    int asked = 0;
};

TEST_F(DeviceOrientationListenerTest, TurningToTheOtherLandscapeSideRefreshesTheSafeAreaASecondLater) {
    Frames(1, 0.5f);  // the first landscape reading counts as a change
    EXPECT_EQ(asked, 0);
    Frames(2, 0.5f);
    EXPECT_EQ(asked, 1);
    EXPECT_FLOAT_EQ(GameConfig::area.x, 1.0f);

    Screen::orientation = ScreenOrientation::LandscapeRight;
    // The first of these frames notices the turn and the delay runs from there, so 0.8 s is too
    // short and two more frames are enough.
    Frames(2, 0.4f);
    EXPECT_EQ(asked, 1);
    Frames(2, 0.4f);
    EXPECT_EQ(asked, 2);
    EXPECT_FLOAT_EQ(GameConfig::area.x, 2.0f);  // cached: reads do not ask again
    EXPECT_FLOAT_EQ(GameConfig::safeArea().x, 2.0f);
    EXPECT_EQ(asked, 2);
}

TEST_F(DeviceOrientationListenerTest, PortraitAndTheSameSideAreIgnored) {
    Frames(3, 0.5f);
    ASSERT_EQ(asked, 1);
    for (ScreenOrientation o :
         {ScreenOrientation::Portrait, ScreenOrientation::PortraitUpsideDown, ScreenOrientation::LandscapeLeft}) {
        Screen::orientation = o;
        // Each reading lasts 2 s, twice the delay, so a refresh wrongly started by it would show
        // in the count. Coming back from portrait to the same landscape side is no change either.
        Frames(4, 0.5f);
    }
    EXPECT_EQ(asked, 1);
}

}  // namespace
