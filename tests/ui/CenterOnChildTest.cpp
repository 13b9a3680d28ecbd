/*
 * Builds a scroll view of three cells and checks which child it centres, where the content comes
 * to rest and how arrows and toggles follow. Make must run before the fixture's pointers are used.
 * InitValue then works out one content position per child, and clicks or drag events pick an
 * index. The content slides to that index over the following frames. The last test covers setups
 * that yield no positions at all.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Button.h"
#include "engine/ExecuteEvents.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/LayoutGroup.h"
#include "engine/RectTransform.h"
#include "engine/ScrollRect.h"
#include "engine/Toggle.h"
#include "tests/ui/UiFixture.h"
#include "ui/CenterOnChild.h"

namespace {

using engine::GameObject;
using engine::RectTransform;
using game::CenterOnChild;

// A 1000-wide view whose content holds three 400-wide children in a row with
// spacing 20; arrow buttons with an arrow image each; four toggles.
class CenterOnChildTest : public test::UiLuaTest {
protected:
    // These stay null until Make fills them.
    GameObject* view = nullptr;
    GameObject* content = nullptr;
    engine::Image* leftArrow = nullptr;
    engine::Image* rightArrow = nullptr;
    GameObject* toggles = nullptr;
    CenterOnChild* center = nullptr;

    // Returns the button's object and hands the arrow image back through the reference, since the
    // tests click the one and read the colour of the other.
    GameObject* Arrow(const char* name, engine::Image*& image) {
        GameObject* button = GameObject::Create(name);
        button->AddComponent<engine::Button>();
        GameObject* arrow = GameObject::Create("Arrow");
        arrow->transform()->SetParent(button->transform());
        image = arrow->AddComponent<engine::Image>();
        return button;
    }
    void Make(bool horizontalLayout = true) {
        view = GameObject::Create("View");
        // Kept inactive while it is assembled. A component added to an active object starts at
        // once, as the Lone object below shows, and would look for its scroll view before the
        // fields are set.
        view->SetActive(false);
        RectTransform::Of(view)->sizeDelta = {1000.0f, 500.0f};
        content = GameObject::Create("Content");
        content->transform()->SetParent(view->transform());
        // A vertical layout inside this horizontal view is the deliberate misconfiguration that
        // the last test needs.
        if (horizontalLayout)
            content->AddComponent<engine::HorizontalLayoutGroup>()->spacing = 20.0f;
        else
            content->AddComponent<engine::VerticalLayoutGroup>();
        for (int i = 0; i < 3; ++i) {
            GameObject* child = GameObject::Create("Child" + std::to_string(i));
            child->transform()->SetParent(content->transform());
            RectTransform::Of(child)->sizeDelta = {400.0f, 300.0f};
        }
        auto* scroll = view->AddComponent<engine::ScrollRect>();
        scroll->content = RectTransform::Of(content);
        toggles = GameObject::Create("Toggles");
        // One toggle more than there are children, all switched off, so a test can tell that just
        // the needed ones are turned on.
        for (int i = 0; i < 4; ++i) {
            GameObject* t = GameObject::Create("T" + std::to_string(i));
            t->transform()->SetParent(toggles->transform());
            t->AddComponent<engine::Toggle>();
            t->SetActive(false);
        }
        center = view->AddComponent<CenterOnChild>();
        center->_scrollView = scroll;
        center->leftBtn = Arrow("Left", leftArrow)->GetComponent<engine::Button>();
        center->rightBtn = Arrow("Right", rightArrow)->GetComponent<engine::Button>();
        center->toggleGroup = toggles->transform();
        view->SetActive(true);
    }
    static bool Grey(const engine::Image* image) { return image->color.r < 0.6f; }
};

TEST_F(CenterOnChildTest, PositionsCentreEachChildAndArrowsGreyAtTheEnds) {
    Make();
    EXPECT_EQ(center->_scrollView->movementType, engine::ScrollRect::MovementType::Unrestricted);
    center->InitValue(0);
    // The first child is centred with the content at (1000 - 400) / 2 = 300. Each further child
    // lies a width plus the spacing away, 420, which gives -120 and -540.
    EXPECT_EQ(center->_childrenPos, (std::vector<float>{300.0f, -120.0f, -540.0f}));
    Frames(1);
    EXPECT_FLOAT_EQ(content->transform()->localPosition().x, 300.0f);
    EXPECT_EQ(center->CurCenterChildItem(), content->transform()->GetChild(0)->gameObject());
    EXPECT_TRUE(toggles->transform()->GetChild(2)->gameObject()->activeSelf());
    EXPECT_FALSE(toggles->transform()->GetChild(3)->gameObject()->activeSelf()) << "one toggle a child";
    EXPECT_TRUE(toggles->transform()->GetChild(0)->gameObject()->GetComponent<engine::Toggle>()->isOn());

    struct Case {
        int index;
        bool leftGrey, rightGrey;
    };
    engine::PointerEventData data;
    // Each pass checks the state left by the previous click and then clicks right. The third click
    // happens at the last child and must change nothing.
    for (const Case& c : {Case{0, true, false}, Case{1, false, false}, Case{2, false, true}}) {
        EXPECT_EQ(center->_curCenterChildIndex, c.index);
        EXPECT_EQ(Grey(leftArrow), c.leftGrey) << c.index;
        EXPECT_EQ(Grey(rightArrow), c.rightGrey) << c.index;
        engine::ExecuteEvents::PointerClick(center->rightBtn->gameObject(), data);  // the right arrow goes on
    }
    EXPECT_EQ(center->_curCenterChildIndex, 2) << "held at the last";
    // 40 frames are about 0.67 s, longer than the 0.5 s the slide takes by default, so position
    // and scales have settled.
    Frames(40);
    EXPECT_FLOAT_EQ(content->transform()->localPosition().x, -540.0f);
    // The centred child has full scale and the others are drawn at 0.8.
    EXPECT_NEAR(content->transform()->GetChild(2)->localScale().x, 1.0f, 1e-3f);
    EXPECT_NEAR(content->transform()->GetChild(0)->localScale().x, 0.8f, 1e-3f);
    engine::ExecuteEvents::PointerClick(center->leftBtn->gameObject(), data);
    EXPECT_EQ(center->_curCenterChildIndex, 1);
}

TEST_F(CenterOnChildTest, TheSnapSearchStopsAtTheFirstChildThatIsNotNearer) {
    Make();
    // Starting from the middle child leaves a neighbour on either side for the search to choose.
    center->InitValue(1);
    Frames(1);
    engine::PointerEventData data;
    data.position = {500.0f, 0.0f};
    center->OnBeginDrag(data);
    // Beginning a drag clears the index, so the value read after OnDrag must come from a new
    // search.
    EXPECT_EQ(center->_curCenterChildIndex, -1);
    glm::vec3 at = content->transform()->localPosition();
    // Placed by hand so that the result is easy to follow. By plain distance child 1 at -120 would
    // win, being just 20 away; the drag direction's bias is what makes child 0 the choice.
    at.x = -100.0f;
    content->transform()->SetLocalPosition(at);
    data.position = {600.0f, 0.0f};  // moving right: ToLeft false, biased by -800
    center->OnDrag(data);
    EXPECT_FALSE(center->ToLeft);
    EXPECT_EQ(center->_curCenterChildIndex, 0) << "|300 - 800 + 100| = 400, then 820: stops at child 0";
    // Releasing starts the slide to the child chosen during the drag, whose position is 300.
    center->OnEndDrag(data);
    Frames(40);
    EXPECT_FLOAT_EQ(content->transform()->localPosition().x, 300.0f);
}

TEST_F(CenterOnChildTest, ConfigurationErrorsAreLoggedAndLeaveNoPositions) {
    // This object is active and has no scroll view, so the error is logged as soon as the
    // component is added.
    GameObject::Create("Lone")->AddComponent<CenterOnChild>();
    EXPECT_TRUE(log.Contains("ScrollRect is null"));
    Make(false);
    center->InitValue(0);
    EXPECT_TRUE(log.Contains("Horizontal ScrollView is using VerticalLayoutGroup"));
    EXPECT_TRUE(center->_childrenPos.empty());
    // With no positions stored, the buttons have nothing to index and must simply do nothing.
    center->Left();
    center->Right();
    EXPECT_EQ(center->CurCenterChildItem(), nullptr);

    SetGlobal("centerObject", view);
    // Checks the default settings as seen from Lua, then calls the methods while the position list
    // is still empty. The drag handlers are given nil and must accept that too.
    Run(R"(
        local c = centerObject:GetComponent("CenterOnChild")
        assert(c.Dir == ScrollDir.Horizontal and c.moveDis == 800 and c.ToCenterTime == 0.5)
        c.CenterScale = 1.2
        c:InitValue(0)
        c:SetCellScale(true)
        c:OnBeginDrag(nil)
        c:OnDrag(nil)
        c:OnEndDrag(nil)
        c:HideAni()
        assert(c.CurCenterChildItem == nil)
    )");
}

}  // namespace
