/*
 * Tests the in-game test panel against a real match scene: level jumps, item choice, sliding
 * panels, view switches and the drop-odds log. SetUp builds the panel object by object, with every
 * reference filled in while it is inactive, and then activates it. Tests call the panel's handlers
 * directly, by name or through widget events, and read the result from the player records, the
 * level manager or the widgets. The panel follows the test switch on enabling and on a message, so
 * the switch is set first and turned off again at the end.
 */
#include "tools/TestMain.h"

#include <string>

#include <gtest/gtest.h>

#include "core/config/GameConfig.h"
#include "core/events/MessageCenter.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Dropdown.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/RectTransform.h"
#include "engine/Renderer.h"
#include "engine/Text.h"
#include "engine/Tween.h"
#include "engine/UniversalAdditionalCameraData.h"
#include "tests/match/play/MatchScene.h"

namespace {

using game::TestMain;

class TestMainTest : public test::MatchSceneTest {
protected:
    void SetUp() override {
        MatchSceneTest::SetUp();
        game::GameConfig::Instance()->UseTestModel = true;
        panelObject_ = engine::GameObject::Create("TestPanel");
        // Kept inactive while the references are filled in; otherwise the panel would start with
        // null widgets as soon as it was added.
        panelObject_->SetActive(false);
        panel = panelObject_->AddComponent<TestMain>();
        auto* items = engine::GameObject::Create("Items");
        // Three items, so the button indices 0 to 2 are valid in the item tests.
        for (int i = 0; i < 3; ++i) engine::GameObject::Create("item")->transform()->SetParent(items->transform());
        panel->itemRoot = items->transform();
        panel->imgSelect = engine::GameObject::Create("Select")->AddComponent<engine::Image>();
        panel->ifLevelChange = engine::GameObject::Create("Level")->AddComponent<engine::InputField>();
        panel->dpFlyEase = engine::GameObject::Create("Ease")->AddComponent<engine::Dropdown>();
        panel->btnConfig = engine::GameObject::Create("Config")->AddComponent<engine::Button>();
        panel->txtBtn1 = engine::GameObject::Create("Txt1")->AddComponent<engine::Text>();
        panel->txtBtn2 = engine::GameObject::Create("Txt2")->AddComponent<engine::Text>();
        panel->gmRoot = engine::GameObject::Create("GmRoot");
        panel->gmPanel = engine::GameObject::Create("GmPanel");
        // The widths given here, 300 and 200, are the distances the two panels slide in the tests
        // below.
        auto* gm = engine::GameObject::Create("GMRoot")->AddComponent<engine::RectTransform>();
        gm->sizeDelta = {300.0f, 500.0f};
        panel->GMRoot = gm;
        auto* setting = engine::GameObject::Create("Setting")->AddComponent<engine::RectTransform>();
        setting->sizeDelta = {200.0f, 100.0f};
        panel->settingRoot = setting;
        // Must come before activation, because the level field is filled from the stored level
        // when the panel is created.
        records->UserInfo()->SetLevel(1);
        panelObject_->SetActive(true);  // creation and enable
    }
    void TearDown() override {
        game::GameConfig::Instance()->UseTestModel = false;
        MatchSceneTest::TearDown();
    }
    // Reads the player's record, not the panel, so it shows what was really stored.
    int Level() const { return records->UserInfo()->Level(); }

    engine::GameObject* panelObject_ = nullptr;
    TestMain* panel = nullptr;
    engine::LogCapture log_;
};

TEST_F(TestMainTest, CreationFillsTheEasesTheLevelAndHidesTheMarker) {
    EXPECT_FALSE(panel->imgSelect->gameObject()->activeSelf());
    ASSERT_EQ(panel->dpFlyEase->options.size(), 11u);
    EXPECT_EQ(panel->dpFlyEase->options.front().text, "Linear");
    EXPECT_EQ(panel->dpFlyEase->options.back().text, "InOutFlash");
    EXPECT_EQ(panel->ifLevelChange->text(), "1");
    // 120 frames are two seconds. The slide runs to its end although the marker's object is
    // inactive.
    Frames(120);  // the marker slides to x = 3 after a second
    EXPECT_FLOAT_EQ(panel->imgSelect->transform()->localPosition().x, 3.0f);
}

TEST_F(TestMainTest, TheTestPartsFollowTheTestSwitch) {
    EXPECT_TRUE(panel->btnConfig->gameObject()->activeSelf());
    EXPECT_TRUE(panel->gmRoot->activeSelf());
    EXPECT_FALSE(panel->gmPanel->activeSelf());
    game::GameConfig::Instance()->UseTestModel = false;
    // Changing the switch alone does nothing to an enabled panel; the message makes it read the
    // switch again.
    game::MessageCenter::Dispatch("TestModelChange");
    EXPECT_FALSE(panel->btnConfig->gameObject()->activeSelf());
    EXPECT_FALSE(panel->gmRoot->activeSelf());
    game::GameConfig::Instance()->UseTestModel = true;
    panelObject_->SetActive(false);
    game::MessageCenter::Dispatch("TestModelChange");  // not heard while disabled
    EXPECT_FALSE(panel->gmRoot->activeSelf());
    // Enabling reads the switch too, which makes up for messages missed while the panel was
    // disabled.
    panelObject_->SetActive(true);
    EXPECT_TRUE(panel->gmRoot->activeSelf());
}

TEST_F(TestMainTest, TheLevelEntryStartsOnlyAnotherLevelAndNeverBelowOne) {
    struct Case {
        const char* text;
        int level;
        bool loads;
    };
    // The cases build on each other, as the level stays where the last one left it. Spaces around
    // a number are accepted, while "abc" and "2.5" keep level 3. "-4" is raised to 1 and loads,
    // since the level was 3; the last number is too large for a 32-bit integer and changes
    // nothing.
    const Case cases[] = {{"1", 1, false},   {"2", 2, true},  {" 3 ", 3, true},         {"abc", 3, false},
                          {"2.5", 3, false}, {"-4", 1, true}, {"99999999999", 1, false}};
    for (const Case& c : cases) {
        // Cleared before each entry, so a level found afterwards must have been loaded by this
        // one.
        lm->levelData.reset();
        panel->ifLevelChange->onEndEdit.Invoke(c.text);
        EXPECT_EQ(Level(), c.level) << c.text;
        EXPECT_EQ(lm->levelData != nullptr, c.loads) << c.text;
        if (c.loads) {
            EXPECT_EQ(lm->levelData->id, c.level) << c.text;
        }
    }
    game::MessageCenter::Dispatch("LevelChanged");
    EXPECT_EQ(panel->ifLevelChange->text(), "1");
}

TEST_F(TestMainTest, PrevAndNextStepTheLevelAndPrevStopsAtOne) {
    panel->OnClickPrev();
    EXPECT_EQ(Level(), 1);
    ASSERT_NE(lm->levelData, nullptr);
    // At level 1 the number cannot fall, yet the button still loads the level again.
    EXPECT_EQ(lm->levelData->id, 1);
    panel->OnClickNext();
    EXPECT_EQ(Level(), 2);
    EXPECT_EQ(lm->levelData->id, 2);
    // Handlers can also be called by name; the result tells whether the name is known.
    EXPECT_TRUE(panel->CallHandler("OnClickPrev", ""));
    EXPECT_EQ(Level(), 1);
    EXPECT_FALSE(panel->CallHandler("NoSuchHandler", ""));
}

TEST_F(TestMainTest, WithTheFindScreenOpenJumpsGoToTheScriptsAndTheMatchIsUntouched) {
    // The panel recognises the open screen by this object name, so an empty object stands in for
    // it.
    engine::GameObject::Create("FindDifferGamePanel(Clone)");
    panel->ifLevelChange->onEndEdit.Invoke("7");
    panel->OnClickNext();
    EXPECT_EQ(Level(), 1);
    EXPECT_EQ(lm->levelData, nullptr);
}

TEST_F(TestMainTest, AnItemPressChoosesAndASecondPressClears) {
    // The argument is an element id, an underscore and a button index: "1101_2" chooses element
    // 1101 and puts the marker on child 2, the third item.
    panel->OnClickItem("1101_2");
    EXPECT_EQ(lm->ChooseId, 1101);
    engine::Transform* marker = panel->imgSelect->transform();
    EXPECT_TRUE(marker->gameObject()->activeSelf());
    EXPECT_EQ(marker->parent(), panel->itemRoot->GetChild(2));
    EXPECT_EQ(marker->localPosition(), glm::vec3(0.0f));
    panel->OnClickItem("1101_2");
    // -1 means that nothing is chosen; pressing the same item again works as a switch.
    EXPECT_EQ(lm->ChooseId, -1);
    EXPECT_FALSE(marker->gameObject()->activeSelf());
    // No separator, an id that is not a number, an empty index, an empty id and one part too many:
    // each must leave the choice cleared.
    for (const char* bad : {"1101", "x_2", "1101_", "_2", "1101_2_3"}) {
        panel->OnClickItem(bad);
        EXPECT_EQ(lm->ChooseId, -1) << bad;
    }
    EXPECT_TRUE(log_.Contains(engine::LogType::Error, "is not an element id and a button index"));
}

TEST_F(TestMainTest, PanelsSlideAndTheDeveloperPanelHidesAfterClosing) {
    panel->OnClickGM();
    EXPECT_TRUE(panel->GMOn);
    EXPECT_TRUE(panel->gmPanel->activeSelf());
    // 40 frames, about 0.67 s, are enough for the slide to finish. Open means shifted left by the
    // panel's width of 300.
    Frames(40);
    EXPECT_FLOAT_EQ(panel->GMRoot->anchoredPosition.x, -300.0f);
    panel->OnClickGM();
    // Ten frames leave the closing slide unfinished, and its end is what hides the panel.
    // Reopening has to finish it first, or it would hide the panel just opened.
    Frames(10);
    panel->OnClickGM();  // reopened mid-slide: the closing slide completes first
    EXPECT_FLOAT_EQ(panel->GMRoot->anchoredPosition.x, 0.0f);
    EXPECT_TRUE(panel->gmPanel->activeSelf());
    panel->OnClickGM();
    Frames(40);
    EXPECT_FALSE(panel->gmPanel->activeSelf());

    panel->OnClickSetting();
    Frames(40);
    // The settings panel works the other way round: it is open at 0 and closes to minus its width
    // of 200.
    EXPECT_FLOAT_EQ(panel->settingRoot->anchoredPosition.x, 0.0f);
    panel->OnClickSetting();
    Frames(40);
    EXPECT_FLOAT_EQ(panel->settingRoot->anchoredPosition.x, -200.0f);
}

TEST_F(TestMainTest, MaskAndPostProcessingSwitchesNameTheirNextAction) {
    auto* mask = engine::GameObject::Create("Mask")->AddComponent<engine::SpriteRenderer>();
    mask->enabled = false;
    lm->srMask = mask;
    panel->OnClickTest();
    EXPECT_TRUE(mask->enabled);
    // The caption names what the next press does, so it offers to turn the mask off while the mask
    // is on.
    EXPECT_EQ(panel->txtBtn1->text, "关闭遮罩");
    panel->OnClickTest();
    EXPECT_EQ(panel->txtBtn1->text, "开启遮罩");

    // The switch works on the camera with this tag and on its additional data component, so both
    // are prepared before the press.
    camera->gameObject()->SetTag("MatchCamera");
    auto* data = camera->gameObject()->AddComponent<engine::UniversalAdditionalCameraData>();
    panel->OnClickSceneCamera();
    EXPECT_TRUE(data->renderPostProcessing);
    EXPECT_EQ(panel->txtBtn2->text, "关闭后处理");
    panel->OnClickSceneCamera();
    EXPECT_EQ(panel->txtBtn2->text, "开启后处理");
}

TEST_F(TestMainTest, DropOddsAreLoggedForTheFirstDropRule) {
    // Without a level there are no rules to read, so the press ends in a warning.
    panel->OnClickRandom();
    EXPECT_TRUE(log_.Contains(engine::LogType::Warning, "no running level"));
    ASSERT_TRUE(Load(1));
    panel->OnClickRandom();
    std::string want = "design:";
    // The expected text is built from the loaded rule itself, in the container's order, so
    // changing the level's rates does not break the test.
    for (const auto& [id, rate] : lm->levelData->dropRules.begin()->second.rates)
        want += "(" + std::to_string(id) + ":" + std::to_string(rate) + "),";
    EXPECT_TRUE(log_.Contains(want));
    // Just the heading is checked here, not the figures that follow it.
    EXPECT_TRUE(log_.Contains("game:"));
}

TEST_F(TestMainTest, ResetClearsTheBoardAndClearGuideForgetsTheTutorial) {
    ASSERT_TRUE(Load(1));
    // Any value other than 0 will do, so that the reset to 0 can be seen.
    records->UserInfo()->SetGuideLevel(5);
    panel->OnClickClearGuide();
    EXPECT_EQ(records->UserInfo()->GuideLevel(), 0);
    panel->OnClickReset();
    EXPECT_EQ(lm->levelData, nullptr);
}

}  // namespace
