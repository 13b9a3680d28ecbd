/*
 * Shows dialogs, answers them by button or by id, and checks how they move between the shown and
 * hidden lists, when a hidden one is reused and when they are destroyed. The lists and the parent
 * are static, so SetUp and TearDown have to set and clear them around each test. The last test
 * drives the dialog from the start-up coroutine, where the answer takes effect one frame after the
 * click.
 */
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/boot/StartGame.h"
#include "core/content/Assets.h"
#include "core/panels/MessageBox.h"
#include "engine/Application.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/ComponentRegistry.h"
#include "engine/EngineComponents.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestSupport.h"

using game::MessageBox;

namespace {

class MessageBoxTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Registered before any test calls Show, since Press expects to find a Button component on
        // the template's nodes.
        engine::RegisterEngineComponents();
        engine::ComponentRegistry::Register<engine::Button>("Button");
        engine::Resources::SetRoot((test::ContentDir() / "Resources").string());
        canvas = engine::GameObject::Create("Canvas");
        MessageBox::parent = canvas->transform();
    }
    void TearDown() override {
        // Runs while the engine is still up, as the dialogs own scene objects. The parent is
        // cleared because it is static and would otherwise refer to this test's canvas.
        MessageBox::Dispose();
        MessageBox::parent = nullptr;
        engine::Resources::UnloadAll();
        EngineTest::TearDown();
    }

    // Clicks through onClick, so the link from the button to the dialog is tested too, which a
    // direct OnClick call skips. A failed ASSERT here leaves this helper but not the test that
    // called it.
    static void Press(const MessageBox& box, const char* button) {
        engine::Transform* t = box.gameObject()->transform()->Find(std::string("Content/Buttons/") + button);
        ASSERT_NE(t, nullptr) << button;
        t->gameObject()->GetComponent<engine::Button>()->onClick.Invoke();
    }

    // TearDown does not use this pointer, so a test may destroy the canvas itself.
    engine::GameObject* canvas = nullptr;
};

TEST_F(MessageBoxTest, ShowFillsTheTemplateUnderTheParent) {
    auto box = MessageBox::Show("Tips", "Something failed", "OK", "Cancel");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->gameObject()->transform()->parent(), canvas->transform());
    EXPECT_TRUE(box->gameObject()->activeSelf());
    EXPECT_TRUE(box->visible());
    EXPECT_EQ(box->title()->text, "Tips");
    EXPECT_EQ(box->content()->text, "Something failed");
    EXPECT_EQ(box->okText()->text, "OK");
    EXPECT_EQ(box->noText()->text, "Cancel");
    EXPECT_EQ(MessageBox::shown().size(), 1u);
}

TEST_F(MessageBoxTest, EachButtonClosesTheDialogAndReportsItsId) {
    struct Case {
        const char* button;
        int id;
        bool isOk, isNo;
    };
    for (const Case& c : {Case{"Ok", 0, true, false}, Case{"No", 1, false, true}}) {
        auto box = MessageBox::Show("t", "c", "y", "n");
        ASSERT_TRUE(box);
        std::vector<int> ids;
        box->onComplete = [&ids](int id) { ids.push_back(id); };
        Press(*box, c.button);
        EXPECT_EQ(ids, std::vector<int>{c.id}) << c.button;
        EXPECT_EQ(box->isOk, c.isOk) << c.button;
        EXPECT_EQ(box->isNo, c.isNo) << c.button;
        EXPECT_FALSE(box->keepWaiting()) << c.button;
        EXPECT_FALSE(box->gameObject()->activeSelf()) << c.button;
        EXPECT_EQ(MessageBox::shown().size(), 0u);
        EXPECT_EQ(MessageBox::hidden().size(), 1u);
        // Empties the hidden list, so the second button gets a newly built dialog instead of the
        // one just answered.
        MessageBox::Dispose();
    }
}

TEST_F(MessageBoxTest, UnknownButtonIdIsRefusedAndTheDialogStaysOpen) {
    auto box = MessageBox::Show("t", "c", "y", "n");
    ASSERT_TRUE(box);
    int calls = 0;
    box->onComplete = [&calls](int) { ++calls; };
    // The valid ids are 0 and 1, so 2 and -1 test both ends. The check has to come before the
    // callback and before the dialog is hidden.
    EXPECT_THROW(box->OnClick(2), std::out_of_range);
    EXPECT_THROW(box->OnClick(-1), std::out_of_range);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(box->visible());
    EXPECT_EQ(MessageBox::shown().size(), 1u);
}

TEST_F(MessageBoxTest, HiddenDialogIsReusedAndRefilled) {
    auto first = MessageBox::Show("a", "b", "c", "d");
    auto second = MessageBox::Show("e", "f", "g", "h");
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->gameObject(), second->gameObject());
    MessageBox::CloseAll();
    EXPECT_EQ(MessageBox::shown().size(), 0u);
    EXPECT_EQ(MessageBox::hidden().size(), 2u);
    EXPECT_FALSE(first->gameObject()->activeSelf());

    auto again = MessageBox::Show("Again", "x", "y", "z");
    // The same object comes back, not a copy, and the dialog that was shown first is reused first.
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->title()->text, "Again");
    EXPECT_TRUE(again->gameObject()->activeSelf());
    EXPECT_EQ(MessageBox::hidden().size(), 1u);
}

TEST_F(MessageBoxTest, ReusedDialogStartsWithoutTheLastAnswerOrCallback) {
    int firstCalls = 0;
    std::shared_ptr<MessageBox> reopened;
    auto box = MessageBox::Show("Tips", "1", "ok", "no");
    box->onComplete = [&](int) {
        ++firstCalls;
        // Showing from the callback reuses the very dialog being answered.
        reopened = MessageBox::Show("Tips", "2", "ok", "no");
    };
    box->OnClick(MessageBox::kOk);
    // Getting the same dialog back means OnClick hides it before it runs the callback. Show then
    // clears the flags and the callback, so OnClick must not write either of them after the
    // callback returns, or the reopened dialog would start out answered.
    ASSERT_EQ(reopened, box);
    EXPECT_EQ(firstCalls, 1);
    EXPECT_FALSE(reopened->isOk);
    EXPECT_FALSE(reopened->isNo);
    EXPECT_FALSE(reopened->onComplete);
    reopened->OnClick(MessageBox::kNo);
    EXPECT_EQ(firstCalls, 1);
    EXPECT_TRUE(reopened->isNo);
    EXPECT_FALSE(reopened->isOk);
}

TEST_F(MessageBoxTest, DisposeDestroysEveryDialog) {
    auto shown = MessageBox::Show("a", "b", "c", "d");
    auto hidden = MessageBox::Show("e", "f", "g", "h");
    hidden->OnClick(MessageBox::kNo);
    MessageBox::Dispose();
    // Lets a frame pass before the checks, so that destruction has taken effect. The shared
    // pointers keep the dialog objects alive, but gameObject() is then null.
    Frames(1);
    EXPECT_EQ(shown->gameObject(), nullptr);
    EXPECT_EQ(hidden->gameObject(), nullptr);
    EXPECT_FALSE(shown->keepWaiting());
    EXPECT_EQ(MessageBox::shown().size() + MessageBox::hidden().size(), 0u);
    EXPECT_EQ(canvas->transform()->childCount(), 0);
}

TEST_F(MessageBoxTest, HiddenDialogDestroyedWithItsParentIsNotReused) {
    auto old = MessageBox::Show("a", "b", "c", "d");
    old->OnClick(MessageBox::kOk);
    engine::Destroy(canvas);
    Frames(1);
    // Show has to work without a parent as well. The hidden entry whose object died with the
    // canvas must be dropped, not handed out.
    MessageBox::parent = nullptr;
    auto fresh = MessageBox::Show("new", "b", "c", "d");
    ASSERT_TRUE(fresh);
    EXPECT_NE(fresh, old);
    EXPECT_TRUE(fresh->gameObject()->activeSelf());
    EXPECT_EQ(MessageBox::hidden().size(), 0u);
}

TEST_F(MessageBoxTest, MissingTemplateIsLoggedAndGivesNoDialog) {
    test::TempDir empty;
    engine::Resources::SetRoot(empty.Path().string());
    engine::LogCapture log;
    EXPECT_FALSE(MessageBox::Show("a", "b", "c", "d"));
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "no dialog template"));
    EXPECT_EQ(MessageBox::shown().size(), 0u);
}

// The start-up's bundle failure: the "Tips" dialog waits for a button, and either one quits.
TEST_F(MessageBoxTest, StartUpFailureShowsTipsAndQuitsOnEitherButton) {
    for (const char* button : {"Ok", "No"}) {
        // The quit flag is shared by the whole process; left set by the first button, it would
        // fail the second round's check.
        engine::Player::Reset();
        engine::Application::ResetQuit();
        test::TempDir nowhere;
        // Neither directory exists, which makes the start-up fail and show its dialog.
        game::Assets::basePath = (nowhere.Path() / "packaged").string() + "/";
        game::Assets::updatePath = (nowhere.Path() / "dlc").string() + "/";
        engine::LogCapture log;
        engine::GameObject* root = engine::GameObject::Create("StartGame");
        engine::GameObject* ui = engine::GameObject::Create("UIRoot");
        ui->transform()->SetParent(root->transform());
        ui->AddComponent<engine::Canvas>();
        auto* start = root->AddComponent<game::StartGame>();
        // Adding StartGame already sets the parent, so the Canvas child has to be in place before
        // that.
        EXPECT_EQ(MessageBox::parent.Get(), ui->transform());
        start->StartCoroutine(start->InitZarvet());
        Frames(3);
        ASSERT_EQ(MessageBox::shown().size(), 1u) << button;
        EXPECT_TRUE(log.Contains(engine::LogType::Error, "Initialization exception error:"));
        const std::shared_ptr<MessageBox> box = MessageBox::shown().front();
        EXPECT_EQ(box->gameObject()->transform()->parent(), ui->transform());
        EXPECT_EQ(box->title()->text, "Tips");
        EXPECT_EQ(box->content()->text.rfind("Initialization exception error:", 0), 0u) << box->content()->text;
        EXPECT_EQ(box->okText()->text, "确定");
        EXPECT_EQ(box->noText()->text, "取消");
        EXPECT_FALSE(engine::Application::QuitRequested()) << button;
        Press(*box, button);
        // The click just records the answer. The waiting coroutine notices it when it resumes in
        // the next frame, and then asks to quit.
        EXPECT_FALSE(engine::Application::QuitRequested()) << "quits once the routine resumes";
        Frames(1);
        EXPECT_TRUE(engine::Application::QuitRequested()) << button;
        // Takes the dialogs with it at once, so the next round again finds exactly one shown.
        engine::DestroyImmediate(root);
        EXPECT_TRUE(MessageBox::shown().empty() && MessageBox::hidden().empty()) << "disposed with the start-up";
    }
    game::Assets::basePath.clear();
    game::Assets::updatePath.clear();
}

}  // namespace
