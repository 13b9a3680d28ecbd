#include "match/level/GuideData.h"

#include "engine/Log.h"

namespace game {

namespace {

template <class E>
bool InRange(E value, E last) {
    const int v = static_cast<int>(value);
    return v >= 0 && v <= static_cast<int>(last);
}

// The first problem of a step that was read, or empty.
std::string StepProblem(const GuideData& d) {
    if (!InRange(d.scene, GuideScene::Game)) return "scene";
    if (!InRange(d.highlightType, HighlightType::JewelryBox)) return "highlightType";
    if (!InRange(d.fingerEvent, FingerEvent::Streak)) return "fingerEvent";
    if (!InRange(d.endCond, EndCondition::FingerEvent)) return "endCond";
    if (!InRange(d.nsCond, NextStartCondition::RightNow)) return "nsCond";
    if (d.guidePos.size() != 2) return "guidePos";
    return {};
}

}  // namespace

std::optional<std::vector<GuideData>> GuideData::ReadList(std::string_view text, const std::string& source) {
    JsonRecord::Json document;
    JsonReadResult read = JsonRecord::Parse(text, document);
    if (read && !document.is_array()) read = {"", "expected an array of steps"};
    std::vector<GuideData> steps;
    if (read) read = JsonRecord::Read(document, steps, JsonRecord::Policy::Loose);
    for (std::size_t i = 0; read && i < steps.size(); ++i)
        if (std::string field = StepProblem(steps[i]); !field.empty())
            read = {"[" + std::to_string(i) + "]." + field,
                    field == "guidePos" ? "needs two entries (x, y)" : "value out of range"};
    if (!read) {
        engine::Debug::LogError("GuideData: tutorial script " + source + " refused: " + read.Message());
        return std::nullopt;
    }
    return steps;
}

}  // namespace game
