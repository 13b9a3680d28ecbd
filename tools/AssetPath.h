#pragma once

#include <string>

namespace game {

/// Paths of the spot-the-difference and puzzle level files, for the
/// authoring tools. Level numbers are index + 1 except in PuzzleLevelNamePath.
class AssetPath {
public:
    /// The template file extension of the editor in use.
    static constexpr const char* kTemplateExtension = ".prefab";

    /// The editor's working copy of spot-the-difference level index + 1.
    static std::string LocalPath(int index);
    static std::string FindLevelTemplatePath(int index);
    static std::string PuzzleLevelTemplatePath(int index);
    static std::string PuzzleTextPath();
    static std::string PuzzleLevelNamePath(int index);
    static std::string SavePath();

    std::string dataAssetPath;
};

}  // namespace game
