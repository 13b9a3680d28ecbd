/*
 * Loads an update screen from scene text and checks how it shows progress, messages and the
 * version. The scene wires the screen's fields to its child objects by path, and the fixture then
 * fixes the bar width so marker positions can be computed. Tests that step one frame let the
 * screen clear its initial texts first; the clone test runs no frame because it relies on those
 * texts.
 */
#include <string>

#include <memory>

#include <gtest/gtest.h>

#include "core/config/GameConfig.h"
#include "core/panels/UpdateScreen.h"
#include "engine/ComponentRegistry.h"
#include "engine/EngineComponents.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/SceneManager.h"
#include "engine/Text.h"
#include "tests/support/EngineFixture.h"

using game::UpdateScreen;

namespace {

// A screen as a scene file would carry it: a 400 wide bar with the marker on it.
constexpr const char* kScene = R"({"objects": [{"name": "Screen",
  "components": [{"type": "UpdateScreen", "fields": {
    "version": {"ref": "Screen/Version"}, "progressImage": {"ref": "Screen/Bar"},
    "progressText": {"ref": "Screen/Message"}, "perText": {"ref": "Screen/Percent"},
    "proEffect": {"ref": "Screen/Bar/Marker"}}}],
  "children": [
    {"name": "Version", "components": [{"type": "Text", "fields": {"text": "v0"}}]},
    {"name": "Bar", "components": [{"type": "Image"}], "children": [{"name": "Marker", "position": [0, 7, 0]}]},
    {"name": "Message", "components": [{"type": "Text", "fields": {"text": "old"}}]},
    {"name": "Percent", "components": [{"type": "Text", "fields": {"text": "99%"}}]}]}]})";

class UpdateScreenTest : public test::EngineTest {
protected:
    // The component types must be registered before the scene text is loaded, since the scene
    // names them as strings.
    void SetUp() override {
        EngineTest::SetUp();
        engine::RegisterEngineComponents();
        engine::ComponentRegistry::Register<engine::Image>("Image");
        UpdateScreen::Register();
        engine::SceneManager::LoadSceneFromText("Update", kScene, "test");
        screen = engine::GameObject::Find("Screen")->GetComponent<UpdateScreen>();
        // The scene gives the bar no size. This width of 400 is what the marker positions are
        // computed from.
        screen->progressImage->rectTransform()->sizeDelta = {400.0f, 20.0f};
        marker = screen->proEffect.Get();
    }
    UpdateScreen* screen = nullptr;
    engine::GameObject* marker = nullptr;
};

// The scene starts with "v0", "old" and "99%" in the texts, so empty strings prove that the first
// frame cleared them.
TEST_F(UpdateScreenTest, FirstFrameClearsTheTextsAndHidesTheMarker) {
    ASSERT_NE(marker, nullptr);
    Frames(1);
    EXPECT_EQ(screen->version->text, "");
    EXPECT_EQ(screen->progressText->text, "");
    EXPECT_EQ(screen->perText->text, "");
    EXPECT_FALSE(marker->activeSelf());
}

TEST_F(UpdateScreenTest, ProgressFillsTheBarAndMovesTheMarker) {
    // The first frame resets the texts and hides the marker, so it has to pass before progress is
    // reported.
    Frames(1);
    struct Case {
        float progress;
        const char* percent;
        bool markerShown;
    };
    // The percentage keeps up to two decimals and drops trailing zeros, as in 12.35%, 12.3% and
    // 50%. The marker is still hidden at exactly 0.01.
    const Case cases[] = {
        {0.005f, "0.5%", false},   {0.01f, "1%", false},    {0.5f, "50%", true},
        {0.1235f, "12.35%", true}, {0.123f, "12.3%", true}, {1.0f, "100%", true},
    };
    for (const Case& c : cases) {
        screen->OnProgress(c.progress);
        EXPECT_FLOAT_EQ(screen->progressImage->fillAmount, c.progress) << c.progress;
        EXPECT_EQ(screen->perText->text, c.percent) << c.progress;
        EXPECT_EQ(marker->activeSelf(), c.markerShown) << c.progress;
        // The marker follows the filled edge: at 0.1235 it stands at 400 * 0.1235 = 49.4. Its
        // position is updated even while it is hidden.
        EXPECT_FLOAT_EQ(marker->transform()->localPosition().x, 400.0f * c.progress) << c.progress;
        EXPECT_FLOAT_EQ(marker->transform()->localPosition().y, 7.0f) << "keeps its height";
    }
}

TEST_F(UpdateScreenTest, MessagesAndVersionGoToTheirTexts) {
    Frames(1);
    // Calls go through the interface to show that the screen works as an updater view.
    game::IUpdater& view = *screen;
    view.OnMessage("Checking for updates");
    EXPECT_EQ(screen->progressText->text, "Checking for updates");
    // The first frame already emptied this text, so it is filled again to make the clearing by
    // OnVersion visible.
    screen->version->text = "shown";
    struct VersionStore : game::GameConfigSdk {
        int stored = 0;
        void SetResVersion(int v) override { stored = v; }
    };
    auto store = std::make_shared<VersionStore>();
    // The installed object is global state. It is taken out again before the checks, while the
    // local pointer keeps it alive for reading the stored number.
    game::GameConfigSdk::Install(store);
    view.OnVersion(12);
    game::GameConfigSdk::Install(nullptr);
    EXPECT_EQ(screen->version->text, "");
    EXPECT_EQ(store->stored, 12);
}

// Field references must point into the copy after cloning. No frame runs, so the original still
// shows "old" and would reveal a message sent to the wrong screen.
TEST_F(UpdateScreenTest, ClonedScreenDrivesItsOwnParts) {
    engine::GameObject* copy = engine::Instantiate(screen->gameObject());
    auto* other = copy->GetComponent<UpdateScreen>();
    other->OnMessage("copy");
    EXPECT_EQ(other->progressText->text, "copy");
    EXPECT_EQ(screen->progressText->text, "old");
    EXPECT_EQ(other->progressText->gameObject()->transform()->parent(), copy->transform());
}

}  // namespace
