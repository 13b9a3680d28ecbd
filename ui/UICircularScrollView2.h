#pragma once

#include <optional>
#include <string>

#include "engine/AnimationCurve.h"
#include "ui/CircularListCore.h"

namespace game {

/// The recycling list with slides: cells can slide into place one after the
/// other, an entry can be removed with the following cells sliding up, a
/// short single-row horizontal list is centred, and the cells go back to the
/// pool when the component is disabled (unless `IsUnDisable`).
class UICircularScrollView2 : public CircularListCore {
public:
    UICircularScrollView2() = default;
    UICircularScrollView2(const UICircularScrollView2&) = default;

    bool IsUnDisable = false;
    float m_beginPosX = 0.0f;
    bool m_IsTw = false;
    bool m_bRemoveCell = false;
    float m_twTime = 0.2f;
    int m_tempCount = 0;
    std::optional<engine::AnimationCurve> TwCurve;
    int m_Sequence = 0;

    using CircularListCore::ShowList;
    void ShowList(int num) override { ShowList(num, false, m_twTime); }
    /// Lays out `num` entries; with `bTw` the cells in view slide in from the
    /// right, each 0.1 s after the one before, in `twTime` seconds.
    void ShowList(int num, bool bTw, float twTime);
    /// Removes entry `index` (1-based); the following cells slide up.
    void RemoveCell(int index);
    /// True while slides are pending.
    bool IsMoveing() const { return m_IsTw; }

    engine::GameObject* GetPoolsObj() override;
    void UpdateCheck() override;
    void Deserialize(const engine::SerializedObject& fields) override;

protected:
    void OnDisable() override;
    void PlaceCell(engine::GameObject* cell, glm::vec3 pos, int index) override;
    void BeforeLayoutCells() override;
    void OnEntryOutOfView() override;
    void PrepareKeptCell(engine::GameObject* cell) override;

private:
    void Park(engine::GameObject* cell) const;
    void SlideDone();
    /// A cell that scrolls into view while slides are pending adds its own slide.
    bool scrolling_ = false;
};

}  // namespace game
