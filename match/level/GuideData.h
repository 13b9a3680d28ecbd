#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/util/JsonRecord.h"

namespace game {

enum class GuideScene : int { Start = 0, Game = 1 };

enum class HighlightType : int {
    None = 0,
    Step = 1,
    Target = 2,
    Board = 3,
    Element = 4,
    PlayBtn = 5,
    PreLevelProp = 6,
    GameProp = 7,
    Streak = 8,
    JewelryBox = 9,
};

enum class FingerEvent : int {
    None = 0,
    ElemSlide = 1,
    ElemClick = 2,
    PlayBtn = 3,
    PreLevelProp = 4,
    GameProp = 5,
    Streak = 6,
};

enum class EndCondition : int { None = 0, ClickNext = 1, FingerEvent = 2 };

enum class NextStartCondition : int { BoardStable = 0, RightNow = 1 };

/// One tutorial step, as the step script and the level file write it.
struct GuideData {
    int id = 0;
    GuideScene scene = GuideScene::Start;
    HighlightType highlightType = HighlightType::None;
    /// Board: 1-based cell numbers; Element: element ids.
    std::vector<int> highlightIds;
    FingerEvent fingerEvent = FingerEvent::None;
    /// Cell numbers: where the hand goes and the only cells the player may use.
    std::vector<int> fingerParam;
    std::string guideText;
    /// Local (x, y) of the text box; two entries.
    std::vector<int> guidePos{0, 0};
    EndCondition endCond = EndCondition::None;
    NextStartCondition nsCond = NextStartCondition::BoardStable;

    /// The JSON field list (core/util/JsonRecord.h).
    template <class Self, class V>
    static void JsonFields(Self& d, V& v) {
        v("id", d.id);
        v("scene", d.scene);
        v("highlightType", d.highlightType);
        v("highlightIds", d.highlightIds);
        v("fingerEvent", d.fingerEvent);
        v("fingerParam", d.fingerParam);
        v("guideText", d.guideText);
        v("guidePos", d.guidePos, JsonRecord::Fill::Replace);
        v("endCond", d.endCond);
        v("nsCond", d.nsCond);
    }

    /// The first field out of range (an enumeration beyond its values, a
    /// `guidePos` without two entries), or empty.
    std::string FirstBadField() const;

    /// Empties both lists and `guidePos`.
    void OnDestroy() {
        highlightIds.clear();
        fingerParam.clear();
        guidePos.clear();
    }

    /// Reads a step script (a JSON array of steps; numbers and texts convert).
    /// A text that is not such an array, or a step with an unknown enumeration
    /// value or a `guidePos` without two entries, is logged once naming
    /// `source` and gives none.
    static std::optional<std::vector<GuideData>> ReadList(std::string_view text, const std::string& source);
};

}  // namespace game
