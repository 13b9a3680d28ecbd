#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "ui/UICircularScrollView.h"

namespace game {

/// A vertical recycling list whose cell clicks open a tips panel under the
/// clicked cell's row, pushing the rows below it down; the same cell again
/// closes it.
class ExpandTipsCircularScrollView : public UICircularScrollView {
public:
    ExpandTipsCircularScrollView() = default;
    ExpandTipsCircularScrollView(const ExpandTipsCircularScrollView&) = default;

    engine::Ref<engine::GameObject> m_ExpandTips;
    engine::Ref<engine::GameObject> m_Arrow;
    float m_TipsSpacing = 0.0f;
    float m_ExpandTipsHeight = 0.0f;
    bool m_IsExpand = false;
    std::string lastClickCellName;
    /// Cells (by object identity) whose click listener was added.
    std::map<std::uint64_t, bool> isAddedListener;

    using UICircularScrollView::Init;
    using UICircularScrollView::ShowList;
    void Init(CellCallback callBack, CellCallback onClickCallBack) override;
    void ShowList(int num) override;
    engine::GameObject* GetPoolsObj() override;
    void OnClickCell(engine::GameObject* cell) override;

    void Deserialize(const engine::SerializedObject& fields) override;
    void OnCloned(const engine::CloneMap& map) override;
};

}  // namespace game
