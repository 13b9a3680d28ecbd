#pragma once

#include <string>

namespace game {

/// Stores the spot-the-difference configuration text built by the Lua level
/// editor, unchanged, at `savepath`. The path must lie inside the persistent
/// data folder; any other is refused with an error line and left alone.
class CreatFindLevelText {
public:
    CreatFindLevelText();

    /// The single instance, created on first use.
    static CreatFindLevelText& Instance();

    /// Default: the persistent data folder + "/Res/DifferenLevel/FindTxt/FinLevelConfig.txt".
    std::string savepath;

    /// Replaces the file with `str`; logs "dataStr" + `str`, then "保存成功1"
    /// when a file was replaced or "保存成功2" when there was none.
    /// False (nothing changed) for a refused path or a failed write.
    bool SaveLevelText(const std::string& str);
};

}  // namespace game
