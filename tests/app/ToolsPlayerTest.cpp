/*
 * Tests the developer tools at three levels. The script test and the template tools run as child
 * processes and are judged by their output and the files they leave. The ToolsPlayerTest cases
 * boot the player inside the test process, so they can set switches, find components and send taps
 * directly. Those cases change settings reached through GameConfig::Instance() and put them back
 * before they finish.
 */
#include <filesystem>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/AutoPlay.h"
#include "core/config/GameConfig.h"
#include "core/events/MessageCenter.h"
#include "core/record/LocalDataManager.h"
#include "engine/Button.h"
#include "engine/EventSystem.h"
#include "engine/GUI.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/InputField.h"
#include "engine/Renderer.h"
#include "engine/SceneManager.h"
#include "engine/Text.h"
#include "engine/Transform.h"
#include "match/level/LevelData.h"
#include "match/play/LevelManager.h"
#include "tests/app/PlayerFixture.h"
#include "tests/app/PlayerProcess.h"
#include "tests/support/TestSupport.h"
#include "tools/DebuggerComponent.h"
#include "tools/FPSShow.h"
#include "tools/TestMain.h"

namespace {

namespace fs = std::filesystem;

// The authoring writer as a level-editor script reaches it through the
// player's start-up: a save, a replacing save, and a path outside the data
// folder that is refused.
TEST(ToolsScriptTest, TheLevelEditorScriptSavesItsConfigurationInTheDataFolder) {
    test::TempDir dir;
    const fs::path data = dir.Path() / "data";
    // The file lies beside the data folder, not in it, and its known content shows later whether
    // the refused save touched it.
    const fs::path outside = dir.Write("outside.txt", "precious");
    // The refused path is set on a separate writer made with New, so the shared Instance keeps its
    // default savepath for the final print.
    dir.Write("lua/Main.lua", R"(
function Main()
    LogCtrl.Log("Main.lua: Main runs")
    local writer = CreatFindLevelText.Instance
    local first = writer:SaveLevelText("{\"levels\":[3]}")
    local second = writer:SaveLevelText("{\"levels\":[3,4]}")
    local own = CreatFindLevelText.New()
    own.savepath = ")" + outside.string() +
                                  R"("
    local refused = own:SaveLevelText("x")
    print("tools: " .. tostring(first) .. " " .. tostring(second) .. " " .. tostring(refused) .. " " ..
          string.sub(writer.savepath, -50))
end
)");
    const test::PlayerRun run =
        test::RunPlayer("--content '" + test::ContentDir().string() + "' --data '" + data.string() +
                        "' --frames 5 --lua '" + (dir.Path() / "lua").string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // The script prints the last 50 characters of the path, exactly the length of the part from
    // "/data" on, so the random temporary folder name stays out of the match.
    EXPECT_NE(run.output.find("tools: true true false /data/Res/DifferenLevel/FindTxt/FinLevelConfig.txt"),
              std::string::npos)
        << run.output;
    // Both success messages must appear, but their order is not checked.
    EXPECT_NE(run.output.find("保存成功2"), std::string::npos);
    EXPECT_NE(run.output.find("保存成功1"), std::string::npos);
    EXPECT_NE(run.output.find("is outside the data folder; nothing saved"), std::string::npos);
    // Only the second text remains, so the second save replaced the file rather than adding to it.
    EXPECT_EQ(test::ReadFile(data / "Res/DifferenLevel/FindTxt/FinLevelConfig.txt"), "{\"levels\":[3,4]}");
    EXPECT_EQ(test::ReadFile(outside), "precious");
    EXPECT_EQ(run.output.find("Lua error"), std::string::npos) << run.output;
}

// Runs the player in this process, which lets the tests hold pointers to its objects.
class ToolsPlayerTest : public test::PlayerTest {};

// The boot scene carries the debug window (off as shipped) and the start-up
// adds the frame-rate overlay when the configuration asks for it.
TEST_F(ToolsPlayerTest, TheBootSceneCarriesTheDebugWindowAndTheOverlay) {
    // The scene is loaded here so that the debug window can be switched on before the first frame.
    // Boot is then called with false, since loading again would bring in a fresh, switched-off
    // window.
    ASSERT_TRUE(engine::SceneManager::LoadScene("Boot").IsValid());
    auto* debugger = engine::FindObjectOfType<game::DebuggerComponent>(true);
    ASSERT_NE(debugger, nullptr);
    EXPECT_FALSE(debugger->AllowDebugging);
    debugger->AllowDebugging = true;  // what a developer build sets
    // This must be set before Boot, because start-up decides then whether to add the overlay.
    game::GameConfig::Instance()->ShowFps = true;
    // These steps repeat BootOfflineWith, which can't be used here because it loads the scene
    // itself.
    data.Write("lua/Main.lua", "function Main() LogCtrl.Log('Main.lua: Main runs') end\n");
    game::LuaManager::developmentFolder = (data.Path() / "lua").string();
    engine::Application::internetReachability = engine::NetworkReachability::NotReachable;
    ASSERT_TRUE(Boot("", false));
    game::GameConfig::Instance()->ShowFps = false;
    TickWeb();  // the overlay added at start-up draws from its first frame on

    // It subscribed on the first frame: what the game logs from then on is listed.
    const std::size_t heard = debugger->logInformations.size();
    engine::Debug::LogWarning("after the boot");
    // This is an assertion that stops the test, because back() on an empty list would be
    // undefined.
    ASSERT_EQ(debugger->logInformations.size(), heard + 1);
    EXPECT_EQ(debugger->logInformations.back().type, "Warning");
    // The count is exact, so a warning heard during the boot would fail it too.
    EXPECT_EQ(debugger->warningLogCount, 1);
    EXPECT_NE(engine::FindObjectOfType<game::FPSShow>(), nullptr);
    bool window = false;
    bool overlay = false;
    for (const engine::GUICall& call : engine::GUI::Calls()) {
        window = window || (call.kind == engine::GUICallKind::Window && call.text == "DEBUGGER");
        // rfind with position 0 matches only at the start of the text, so this tests for the
        // prefix "FPS: ".
        overlay = overlay || call.text.rfind("FPS: ", 0) == 0;
    }
    EXPECT_TRUE(window);
    EXPECT_TRUE(overlay);
}

// With the spot-the-difference screen open, the test panel's level jumps go to
// the running scripts' functions.
TEST_F(ToolsPlayerTest, TheTestPanelHandsLevelJumpsToTheScriptsWhileTheFindScreenIsOpen) {
    ASSERT_TRUE(
        BootOfflineWith("function Main() LogCtrl.Log('Main.lua: Main runs') end\n"
                        "function GoToFindLevel(n) LogCtrl.Log('find level ' .. n) end\n"
                        "function SkipFindLevel() LogCtrl.Log('find level skipped') end\n"));
    // An empty object with this name is all the test provides as the open screen.
    engine::GameObject::Create("FindDifferGamePanel(Clone)");
    auto* input = engine::GameObject::Create("Level")->AddComponent<engine::InputField>();
    auto* panelObject = engine::GameObject::Create("TestPanel");
    // The panel is built while inactive, so its input field is already assigned when activation
    // starts it.
    panelObject->SetActive(false);
    auto* panel = panelObject->AddComponent<game::TestMain>();
    panel->ifLevelChange = input;
    panelObject->SetActive(true);
    // Ending the edit with "7" should call GoToFindLevel(7) in the running script.
    input->onEndEdit.Invoke("7");
    input->onEndEdit.Invoke("0");  // levels start at 1
    panel->OnClickNext();
    EXPECT_TRUE(log.Contains("find level 7"));
    // Only the entry "0" can lead to this line, so it shows that the number was raised to 1 before
    // reaching the script.
    EXPECT_TRUE(log.Contains("find level 1"));
    EXPECT_TRUE(log.Contains("find level skipped"));
    EXPECT_FALSE(log.Contains("Lua error"));
}

// The match screen of the shipped content carries the test panel: nothing
// of it takes a press in normal play; with the test switch on, its buttons'
// template calls reach the panel's handlers by name.
TEST_F(ToolsPlayerTest, TheMatchScreensTestPanelAnswersItsButtonsInTestMode) {
    engine::Application::internetReachability = engine::NetworkReachability::NotReachable;
    // Unlike BootOfflineWith, this sets no development folder, so the shipped scripts run.
    ASSERT_TRUE(Boot(""));
    std::string error;
    const auto level = game::ReadPlayableLevel({1, ""}, error);
    ASSERT_NE(level, nullptr) << error;
    std::ostringstream out;
    game::AutoPlayer::Settings settings;
    settings.printBoards = false;
    game::AutoPlayer player(out, settings);
    // Playing level 1 brings up the match screen, which the lookups below depend on.
    player.Play(*level, 1, false, "level 1");
    game::LevelManager* lm = game::LevelManager::Ins();
    ASSERT_NE(lm, nullptr);
    ASSERT_EQ(lm->levelData->id, 1);

    auto* panel = engine::FindObjectOfType<game::TestMain>();
    ASSERT_NE(panel, nullptr) << "the match screen carries the panel";
    engine::Transform* root = panel->transform();
    // The position is read anew at each call, so it follows layout changes. The path must exist
    // under the panel, since the result of Find is used directly.
    const auto at = [root](const char* path) { return glm::vec2(root->Find(path)->position()); };
    const auto tap = [](glm::vec2 point) {
        // Press and release each get their own frame, so the event system sees two separate
        // changes and can form a click.
        for (const bool down : {true, false}) {
            engine::Input::SetMousePosition(point);
            engine::Input::SetMouseButton(0, down);
            TickWeb();
        }
    };
    const char* const buttons[] = {"BtnConfig", "GmRoot/BtnGM", "GmRoot/SettingRoot/BtnMask",
                                   "GmRoot/GMRoot/GmPanel/BtnNext"};
    // The raycast must hit nothing at all at these points, which also rules out an invisible
    // object that would swallow presses.
    for (const char* path : buttons)
        EXPECT_TRUE(engine::EventSystem::RaycastAll(at(path)).empty()) << path << " is hidden in normal play";

    // What a developer script does when it switches test mode on.
    game::GameConfig::Instance()->UseTestModel = true;
    // The panel reacts to the message, so setting the switch has to be followed by this dispatch.
    game::MessageCenter::Dispatch("TestModelChange", engine::lua::ValueArray{});
    EXPECT_TRUE(panel->btnConfig->gameObject()->activeInHierarchy());
    // Test mode reveals the buttons only; the panel itself stays closed until BtnGM is tapped.
    EXPECT_FALSE(panel->gmPanel->activeSelf());
    tap(at("GmRoot/BtnGM"));
    EXPECT_TRUE(panel->GMOn);
    EXPECT_TRUE(panel->gmPanel->activeSelf());

    // One tap moves three things from level 1 to 2: the saved user record, the loaded level and
    // the number in the input field.
    tap(at("GmRoot/GMRoot/GmPanel/BtnNext"));
    EXPECT_EQ(game::LocalDataManager::instance()->UserInfo()->Level(), 2);
    ASSERT_NE(lm->levelData, nullptr);
    EXPECT_EQ(lm->levelData->id, 2);
    EXPECT_EQ(panel->ifLevelChange->text(), "2");

    tap(at("GmRoot/GMRoot/GmPanel/Items/Item2"));
    EXPECT_EQ(lm->ChooseId, 1103);
    // The selection image is moved under the tapped item, so its parent tells which item is
    // chosen.
    EXPECT_EQ(panel->imgSelect->transform()->parent(), root->Find("GmRoot/GMRoot/GmPanel/Items/Item2"));
    tap(at("GmRoot/SettingRoot/BtnMask"));
    EXPECT_FALSE(lm->srMask->enabled);
    // The label now offers to turn the mask on, because the tap has just turned it off.
    EXPECT_EQ(panel->txtBtn1->text, "开启遮罩");
    game::GameConfig::Instance()->UseTestModel = false;
    EXPECT_EQ(log.Count(engine::LogType::Error), 0u);
    EXPECT_FALSE(log.Contains("has a method"));
}

}  // namespace

namespace {

// The editor's commands, run by the tool set on a content folder's templates.
TEST(GameToolsTest, ExportsTheBoneListAndNumbersChildrenInTheTemplateFile) {
    // The template holds a nested child under "b" to test how deep renaming goes, and a skinned
    // mesh whose bones are references starting with the root's name.
    test::TempDir dir;
    const fs::path content = dir.Path() / "content";
    dir.Write("content/Resources/Shop/Shelf.prefab", R"({
  "name": "Room",
  "children": [
    {"name": "shelf", "children": [{"name": "a"}, {"name": "b", "children": [{"name": "inner"}]}, {"name": "c"}]},
    {"name": "Hips", "children": [{"name": "Spine"}]},
    {"name": "Body", "components": [{"type": "SkinnedMeshRenderer",
      "fields": {"rootBone": {"ref": "Room/Hips"}, "bones": [{"ref": "Room/Hips"}, {"ref": "Room/Hips/Spine"}]}}]}
  ]
})");
    const std::string where = "--content '" + content.string() + "' ";
    test::PlayerRun run = test::RunPlayer(where + "export-bones Shop/Shelf", GAME_TOOLS);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // Each reference is reduced to its last name: "Room/Hips" becomes "Hips" and "Room/Hips/Spine"
    // becomes "Spine". The comparison covers the whole file, including the comma after the last
    // bone.
    EXPECT_EQ(test::ReadFile(content / "Lua/Config/avatar_part.lua"),
              "local avatar_part = {\nBody={root=\"Hips\",bones = {\"Hips\",\"Spine\",}},\n}\n return avatar_part\n");

    run = test::RunPlayer(where + "rename-children Shop/Shelf --object shelf", GAME_TOOLS);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // Numbering starts at 1 with two digits, so a, b and c become shelf_01, shelf_02 and shelf_03.
    EXPECT_NE(run.output.find("shelf_01\nshelf_02\nshelf_03\n"), std::string::npos) << run.output;
    const nlohmann::json saved = nlohmann::json::parse(test::ReadFile(content / "Resources/Shop/Shelf.prefab"));
    const nlohmann::json& shelf = saved["children"][0];
    EXPECT_EQ(shelf["children"][0]["name"], "shelf_01");
    EXPECT_EQ(shelf["children"][1]["name"], "shelf_02");
    // Only direct children are renamed; "inner", one level further down, keeps its name.
    EXPECT_EQ(shelf["children"][1]["children"][0]["name"], "inner");
    EXPECT_EQ(shelf["children"][2]["name"], "shelf_03");
    // The command rewrites the whole file, so this checks that an unrelated component survives.
    EXPECT_EQ(saved["children"][2]["components"][0]["type"], "SkinnedMeshRenderer");

    // These cover a path that climbs out of the resources folder, a template that does not exist
    // and an object name not in the template. Each must end with a non-zero exit code.
    for (const char* bad :
         {"export-bones ../Shelf", "export-bones Shop/Missing", "rename-children Shop/Shelf --object nope"}) {
        run = test::RunPlayer(where + bad, GAME_TOOLS);
        EXPECT_NE(run.exitCode, 0) << bad << "\n" << run.output;
    }
}

}  // namespace
