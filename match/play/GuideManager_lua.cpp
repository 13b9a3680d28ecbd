/*
 * Publishes the tutorial to Lua in one pass over the given state. The two enums are registered
 * first, then the step record that refers to them, then the manager that hands such records out.
 * Scripts reach the single manager through the static "Ins", give it step data as a string, start
 * a guide in one of three forms and ask it what the board may do. No state is kept here: each
 * entry forwards to the C++ object.
 */
#include <string>
#include <utility>
#include <vector>

#include "engine/RectTransform.h"
#include "engine/lua/Binding.h"
#include "match/board/Square.h"
#include "match/level/GuideData.h"
#include "match/play/GuideManager.h"
#include "match/play/PlayLua.h"

namespace game {

void RegisterGuideManagerLua(engine::lua::LuaState& lua) {
    // The quoted names are what scripts write, so renaming an enumerator in C++ leaves scripts
    // working only while its string stays the same. An enumerator missing from this list has no
    // name in Lua.
    lua.Enum<HighlightType>("HighlightType", {{"None", HighlightType::None},
                                              {"Step", HighlightType::Step},
                                              {"Target", HighlightType::Target},
                                              {"Board", HighlightType::Board},
                                              {"Element", HighlightType::Element},
                                              {"PlayBtn", HighlightType::PlayBtn},
                                              {"PreLevelProp", HighlightType::PreLevelProp},
                                              {"GameProp", HighlightType::GameProp},
                                              {"Streak", HighlightType::Streak},
                                              {"JewelryBox", HighlightType::JewelryBox}});
    lua.Enum<FingerEvent>("FingerEvent", {{"None", FingerEvent::None},
                                          {"ElemSlide", FingerEvent::ElemSlide},
                                          {"ElemClick", FingerEvent::ElemClick},
                                          {"PlayBtn", FingerEvent::PlayBtn},
                                          {"PreLevelProp", FingerEvent::PreLevelProp},
                                          {"GameProp", FingerEvent::GameProp},
                                          {"Streak", FingerEvent::Streak}});
    // Fields are bound by member pointer, so a changed type in GuideData reaches Lua without an
    // edit here, while a new field stays unknown to scripts until it gets a line.
    lua.Class<GuideData>("GuideData")
        .Constructor<>()
        .Field("id", &GuideData::id)
        .Field("scene", &GuideData::scene)
        .Field("highlightType", &GuideData::highlightType)
        .Field("highlightIds", &GuideData::highlightIds)
        .Field("fingerEvent", &GuideData::fingerEvent)
        .Field("fingerParam", &GuideData::fingerParam)
        .Field("guideText", &GuideData::guideText)
        .Field("guidePos", &GuideData::guidePos)
        .Field("endCond", &GuideData::endCond)
        .Field("nsCond", &GuideData::nsCond)
        .Method("OnDestroy", &GuideData::OnDestroy);

    // The lambdas choose one C++ overload by their parameter lists, since a bare
    // &GuideManager::StartGuide would be ambiguous. Methods bound by plain address, such as
    // SkipGuide, stop compiling here once they gain an overload. "Ins" turns the returned
    // reference into a pointer.
    lua.Class<GuideManager>("GuideManager")
        .Constructor<>()
        .StaticProperty("Ins", [] { return &GuideManager::Ins(); })
        .Property("IsGuiding", &GuideManager::IsGuiding, &GuideManager::SetIsGuiding)
        .Method("SetGuideData", [](GuideManager& self, const std::string& dataStr, GuideManager::Callback completeCall,
                                   bool replace) { self.SetGuideData(dataStr, std::move(completeCall), replace); })
        .Method("GetCurGuideData", [](GuideManager& self) { return self.GetCurGuideData(); })
        .Method("StartGuide", [](GuideManager& self) { return self.StartGuide(); })
        .Method("StartGuide",
                [](GuideManager& self, GuideManager::Callback callback, engine::RectTransform* rectTrans) {
                    // The callback arrives by value and is moved on, so this wrapper keeps nothing
                    // of it after the call.
                    return self.StartGuide(std::move(callback), rectTrans);
                })
        .Method("StartGuide",
                [](GuideManager& self, GuideManager::IndexCallback callback, std::vector<engine::RectTransform*> btns,
                   engine::RectTransform* highlight) { return self.StartGuide(std::move(callback), btns, highlight); })
        .Method("CanMoveItem", &GuideManager::CanMoveItem)
        .Method("DoGuideAction", &GuideManager::DoGuideAction)
        .Method("IsSquareHighlight", &GuideManager::IsSquareHighlight)
        .Method("SkipGuide", &GuideManager::SkipGuide)
        .Method("FixupGuide", &GuideManager::FixupGuide);
}

}  // namespace game
