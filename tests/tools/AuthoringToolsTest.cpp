/*
 * Checks the level-authoring helpers: numbering an object's children, building asset paths and
 * saving level text to disk. The fixture swaps the two process-wide data folders for known values
 * before each test and puts them back afterwards. The path expectations can therefore be written
 * as literals, and the saves land in a temporary directory. The save tests read the file back from
 * disk and also use the captured log to tell which branch ran.
 */
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestSupport.h"
#include "tools/AssetPath.h"
#include "tools/CreatFindLevelText.h"
#include "tools/RenameChildByIndex.h"

namespace {

namespace fs = std::filesystem;
using game::AssetPath;
using game::CreatFindLevelText;

class AuthoringToolsTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        dataPath_ = engine::Application::dataPath;
        persistent_ = engine::Application::persistentDataPath;
        // A fixed string is enough here: the tests compare paths built from it and write nothing
        // below it.
        engine::Application::dataPath = "/game/Assets";
        // One level below the temporary directory, so a test can place a sibling folder that is on
        // disk but outside the data folder.
        engine::Application::persistentDataPath = (dir_.Path() / "data").string();
    }
    void TearDown() override {
        engine::Application::dataPath = dataPath_;
        engine::Application::persistentDataPath = persistent_;
        EngineTest::TearDown();
    }
    test::TempDir dir_;
    std::string dataPath_;
    std::string persistent_;
    engine::LogCapture log_;
};

TEST_F(AuthoringToolsTest, ReNameNumbersTheDirectChildrenAfterTheObject) {
    auto* shelf = engine::GameObject::Create("shelf");
    for (int i = 0; i < 12; ++i) {
        auto* child = engine::GameObject::Create("x");
        child->transform()->SetParent(shelf->transform());
        // Only the first child gets a child of its own; its unchanged name at the end shows that
        // the renaming does not descend.
        if (i == 0) engine::GameObject::Create("deep")->transform()->SetParent(child->transform());
    }
    auto* renamer = shelf->AddComponent<game::RenameChildByIndex>();
    EXPECT_EQ(renamer->PreName, "item_");
    renamer->ReName();
    // ReName replaces the preset prefix with the object's own name and an underscore, so "item_"
    // is not used for the numbering.
    EXPECT_EQ(renamer->PreName, "shelf_");
    EXPECT_EQ(shelf->transform()->GetChild(0)->gameObject()->name, "shelf_01");
    EXPECT_EQ(shelf->transform()->GetChild(1)->gameObject()->name, "shelf_02");
    EXPECT_EQ(shelf->transform()->GetChild(2)->gameObject()->name, "shelf_03");
    // Numbers start at one and are padded to two digits: index 0 becomes 01 and index 11 becomes
    // 12.
    EXPECT_EQ(shelf->transform()->GetChild(11)->gameObject()->name, "shelf_12");
    EXPECT_EQ(shelf->transform()->GetChild(0)->GetChild(0)->gameObject()->name, "deep");
}

TEST_F(AuthoringToolsTest, PathBuildersNameTheLevelFiles) {
    // The prefab builders take a zero-based index and add one, so 3 gives Level_4, while
    // PuzzleLevelNamePath uses its number unchanged, so 3 gives Level_3.
    const std::pair<std::string, std::string> cases[] = {
        {AssetPath::LocalPath(0), "Assets/FindDifferEditor/Prefabs/Level_1.prefab"},
        {AssetPath::FindLevelTemplatePath(3), "Assets/Res/DifferenLevel/Level_4.prefab"},
        {AssetPath::PuzzleLevelTemplatePath(9), "Assets/Res/PuzzleLevel/Level_10.prefab"},
        {AssetPath::PuzzleTextPath(), "/game/Assets/Res/PuzzleLevel/PuzzleTxt"},
        {AssetPath::PuzzleLevelNamePath(3), "/game/Assets/Res/PuzzleLevel/PuzzleTxt/Level_3.txt"},
        {AssetPath::SavePath(), "/game/Assets/Res/DifferenLevel/LevelTxt/"},
    };
    for (const auto& [path, want] : cases) EXPECT_EQ(path, want);
}

TEST_F(AuthoringToolsTest, SavingWritesTheTextAndSavingAgainReplacesIt) {
    CreatFindLevelText writer;
    EXPECT_EQ(writer.savepath,
              engine::Application::persistentDataPath + "/Res/DifferenLevel/FindTxt/FinLevelConfig.txt");
    ASSERT_TRUE(writer.SaveLevelText("{\"levels\":[1,2]}"));
    EXPECT_EQ(test::ReadFile(writer.savepath), "{\"levels\":[1,2]}");
    EXPECT_TRUE(log_.Contains("dataStr{\"levels\":[1,2]}"));
    // The message ending in 2 belongs to a save that creates the file, the one ending in 1 to a
    // save over an existing file.
    EXPECT_TRUE(log_.Contains("保存成功2"));
    EXPECT_FALSE(log_.Contains("保存成功1"));
    log_.Clear();
    // Much shorter than the first text, so any bytes left over from the old file would show in the
    // comparison.
    ASSERT_TRUE(writer.SaveLevelText("短"));
    EXPECT_EQ(test::ReadFile(writer.savepath), "短");
    EXPECT_TRUE(log_.Contains("保存成功1"));
}

TEST_F(AuthoringToolsTest, APathOutsideTheDataFolderIsRefusedAndNothingIsTouched) {
    const fs::path outside = dir_.Write("outside/FinLevelConfig.txt", "precious");
    // The data folder must exist before a link can be created inside it.
    fs::create_directories(engine::Application::persistentDataPath);
    fs::create_symlink(dir_.Path() / "outside", fs::path(engine::Application::persistentDataPath) / "link");
    CreatFindLevelText writer;
    // Five refusals: an absolute path elsewhere, a climb through "..", a link leading out, the
    // data folder itself and an empty path. The middle two begin with the data folder's name, so
    // comparing prefixes would not be enough.
    for (const std::string& path :
         {outside.string(), engine::Application::persistentDataPath + "/../outside/FinLevelConfig.txt",
          engine::Application::persistentDataPath + "/link/FinLevelConfig.txt", engine::Application::persistentDataPath,
          std::string()}) {
        writer.savepath = path;
        EXPECT_FALSE(writer.SaveLevelText("x")) << path;
    }
    EXPECT_EQ(test::ReadFile(outside), "precious");
    EXPECT_TRUE(log_.Contains(engine::LogType::Error, "is outside the data folder; nothing saved"));
    // The text is logged during an accepted save, so its absence shows that the refusal comes
    // first.
    EXPECT_FALSE(log_.Contains("dataStr"));
}

TEST_F(AuthoringToolsTest, TheSingleInstanceIsMadeOnce) {
    EXPECT_EQ(&CreatFindLevelText::Instance(), &CreatFindLevelText::Instance());
}

}  // namespace
