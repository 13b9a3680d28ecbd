#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/util/Singleton.h"
#include "engine/Delegate.h"
#include "engine/Object.h"
#include "match/level/GuideData.h"

namespace engine {
class RectTransform;
}

namespace game {

class Square;

/// The tutorial controller: holds the steps the scripts hand in, shows the
/// current one (through the panel `GuideCtrl`), gates the board's touches
/// while a step is on screen and moves on when the player does what the step
/// asks. A tutorial that ends is remembered in the player record.
class GuideManager : public Singleton<GuideManager> {
public:
    using Callback = engine::Delegate<void()>;
    using IndexCallback = engine::Delegate<void(int)>;

    GuideManager() = default;

    bool isGuiding = false;
    /// A step is on screen.
    bool isInGuideStep = false;
    std::optional<std::vector<GuideData>> curGuideDatas;
    int curStep = 0;
    /// Cells lit on the board by the step on screen.
    std::vector<engine::Ref<Square>> highlightSquares;
    /// Run once when the tutorial ends.
    Callback guideCompleteCall;
    /// Starts are held back.
    bool guideCooling = false;

    /// Reads the step script `dataStr` (a JSON array); `replace` false puts the
    /// steps already held after the new ones.
    void SetGuideData(std::string_view dataStr, Callback completeCall, bool replace);
    /// Takes `guideDatas` unless the player's tutorial level has reached the current level.
    void SetGuideData(std::vector<GuideData> guideDatas);
    /// The current step itself, or null. Steps that were replaced are kept
    /// for the run, so a script holding a step never holds a dangling one.
    const GuideData* GetCurGuideData() const;
    GuideData* GetCurGuideData();

    /// Shows the current step; false when there is nothing to show.
    bool StartGuide();
    bool StartGuide(Callback callback, engine::RectTransform* rectTrans);
    /// The several-button form: `callback` gets the index of the pressed button.
    bool StartGuide(IndexCallback callback, const std::vector<engine::RectTransform*>& btns,
                    engine::RectTransform* highlight);

    /// The touch gate: whether the player may use the cells numbered `sqIndexes`.
    bool CanMoveItem(const std::vector<int>& sqIndexes) const;
    /// Reports a player action; ends the step on screen when it is the one it asks for.
    void DoGuideAction(FingerEvent fEvent, const std::vector<int>& values);
    bool IsSquareHighlight(const Square* square) const;
    void SkipGuide();
    /// Skips the tutorial when an interface step is on screen.
    void FixupGuide();

    bool IsGuiding() const { return isGuiding; }
    void SetIsGuiding(bool value);

    /// Names the scripts may call or read (the scripting API of the class).
    static const std::vector<std::string>& ScriptingApi();

private:
    const GuideData* StepAt(int index) const;
    bool CanStepEnd(const GuideData& step) const;
    void LightCells(const GuideData& step);
    void ResetBoard();
    void FinishStep(bool cool);
    void EndGuide();
    void SaveGuideLevel();
    /// Moves the held steps to `retiredSteps_` (their addresses stay) and holds none.
    void RetireSteps();

    // Step lists replaced during the run, kept whole: the scripts read steps by reference.
    std::vector<std::vector<GuideData>> retiredSteps_;
    // Set by an interface step's cooling, which the next board step may drop.
    bool interfaceCooling_ = false;
};

}  // namespace game
