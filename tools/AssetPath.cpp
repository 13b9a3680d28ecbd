/*
 * Joins strings into the paths of level files and touches no disk itself. Template paths start at
 * "Assets/", while the text paths start at the application's data folder.
 */
#include "tools/AssetPath.h"

#include "engine/Application.h"

namespace game {

std::string AssetPath::LocalPath(int index) {
    return "Assets/FindDifferEditor/Prefabs/Level_" + std::to_string(index + 1) + kTemplateExtension;
}

std::string AssetPath::FindLevelTemplatePath(int index) {
    return "Assets/Res/DifferenLevel/Level_" + std::to_string(index + 1) + kTemplateExtension;
}

std::string AssetPath::PuzzleLevelTemplatePath(int index) {
    return "Assets/Res/PuzzleLevel/Level_" + std::to_string(index + 1) + kTemplateExtension;
}

std::string AssetPath::PuzzleTextPath() {
    return engine::Application::dataPath + "/Res/PuzzleLevel/PuzzleTxt";
}

std::string AssetPath::PuzzleLevelNamePath(int index) {
    // The index is used as given: 3 yields Level_3.txt here but Level_4 in the template paths.
    return PuzzleTextPath() + "/Level_" + std::to_string(index) + ".txt";
}

std::string AssetPath::SavePath() {
    // Ends in a slash, unlike PuzzleTextPath.
    return engine::Application::dataPath + "/Res/DifferenLevel/LevelTxt/";
}

}  // namespace game
