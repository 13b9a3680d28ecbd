/*
 * Turns a tutorial script's text into a list of steps, all or nothing. ReadList parses and
 * converts the text, then FirstBadField checks each step's values, and the first failure ends the
 * work with one log line and no list.
 */
#include "match/level/GuideData.h"

#include "core/log/LogCtrl.h"
#include "engine/Log.h"
#include "match/level/LevelFile.h"

namespace game {

namespace {

template <class E>
bool InRange(E value, E last) {
    // Compared as int, since an enum with a fixed int type can hold numbers that have no
    // enumerator: scene 2 is above Game (1) and fails, as does -1.
    const int v = static_cast<int>(value);
    return v >= 0 && v <= static_cast<int>(last);
}

}  // namespace

// Each check names its enumeration's last value, so an enumerator added after it is refused until
// the check here changes.
std::string GuideData::FirstBadField() const {
    if (!InRange(scene, GuideScene::Game)) return "scene";
    if (!InRange(highlightType, HighlightType::JewelryBox)) return "highlightType";
    if (!InRange(fingerEvent, FingerEvent::Streak)) return "fingerEvent";
    if (!InRange(endCond, EndCondition::FingerEvent)) return "endCond";
    if (!InRange(nsCond, NextStartCondition::RightNow)) return "nsCond";
    if (guidePos.size() != 2) return "guidePos";
    return {};
}

std::optional<std::vector<GuideData>> GuideData::ReadList(std::string_view text, const std::string& source) {
    JsonRecord::Json document;
    // The size is judged before parsing; each later stage runs only while `read` still holds
    // success.
    JsonReadResult read{"", LevelFile::TooLarge(text.size())};
    if (read) read = JsonRecord::Parse(text, document);
    if (read && !document.is_array()) read = {"", "expected an array of steps"};
    std::vector<GuideData> steps;
    if (read) read = JsonRecord::Read(document, steps, JsonRecord::Policy::Loose);
    // A bad step turns `read` false and stops the loop, so only the first is reported, as
    // "[2].guidePos" for the third step.
    for (std::size_t i = 0; read && i < steps.size(); ++i)
        if (std::string field = steps[i].FirstBadField(); !field.empty())
            read = {"[" + std::to_string(i) + "]." + field,
                    field == "guidePos" ? "needs two entries (x, y)" : "value out of range"};
    if (!read) {
        LogCtrl::EngineError("GuideData: tutorial script " + engine::Debug::Clip(source, 200) +
                             " refused: " + read.Message());
        return std::nullopt;
    }
    return steps;
}

}  // namespace game
