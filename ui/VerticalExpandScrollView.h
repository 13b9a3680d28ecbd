#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/Delegate.h"
#include "ui/UICircularScrollView.h"
#include "ui/VerticalExpandInfo.h"

namespace game {

/// A vertical list of groups: a header per group and, while the group is
/// expanded, a grid of recycled cells; each group names its own cell template.
/// Headers are named after their 0-based group, cells "group-cell".
class VerticalExpandScrollView : public UICircularScrollView {
public:
    using GroupCallback = engine::Delegate<void(engine::GameObject*, engine::GameObject*, int, int)>;

    VerticalExpandScrollView() = default;
    VerticalExpandScrollView(const VerticalExpandScrollView&) = default;

    engine::Ref<engine::GameObject> m_ExpandButton;
    float m_BackgroundMargin = 0.0f;
    bool m_IsExpand = false;
    glm::vec2 m_BackgroundOriginSize{0.0f};
    std::vector<engine::Ref<engine::GameObject>> CellItemList;
    std::vector<VerticalExpandInfo> m_ExpandInfos;
    std::map<std::uint64_t, bool> m_IsAddedListener;
    GroupCallback m_FuncCallBackFunc;
    GroupCallback m_FuncOnClickCallBack;
    std::map<std::string, engine::Ref<engine::GameObject>> m_CellMap;
    std::vector<ExpandVerticalInfo> m_showData;
    std::vector<engine::Ref<engine::GameObject>> buttonPoolsObj;
    std::map<std::string, std::vector<engine::Ref<engine::GameObject>>> poolMap;

    using UICircularScrollView::Init;
    /// Prepares the list and stores the fill callback (not the click callback).
    void Init(GroupCallback callBack, GroupCallback onClickCallBack);
    void Init1(GroupCallback callBack, GroupCallback onClickCallback);
    void Init2(GroupCallback callBack, GroupCallback onClickCallBack, ButtonCallback onButtonClickCallBack);
    void ClearData() { m_showData.clear(); }
    /// Appends a group to the collected ones and returns a copy of it.
    ExpandVerticalInfo AddData(const std::string& name, float width, int count, int row, bool bExpand);
    /// Shows `list`, or (null) the collected groups, which are then emptied.
    bool ShowList(const std::vector<ExpandVerticalInfo>* list, std::string* error = nullptr);
    using UICircularScrollView::ShowList;
    /// Shows the groups; false (list unchanged, `error` set) when one names an unknown template.
    bool Refresh(const std::vector<ExpandVerticalInfo>& list, std::string* error = nullptr);
    void OnClickCell(engine::GameObject* cell) override;
    /// A header click: toggles its group, then reports it to the group-button callback.
    void OnClickExpand(engine::GameObject* header);
    /// Toggles group `index` (1-based) and lays the groups out again.
    void OnClickExpand(int index) override;
    void ScrollRectListener(glm::vec2 value) override;

    void Deserialize(const engine::SerializedObject& fields) override;
    void OnCloned(const engine::CloneMap& map) override;

private:
    bool shown_ = false;
    void ClearGroups();
    engine::GameObject* TakeCell(const std::string& itemName);
    void GiveCell(const std::string& itemName, engine::GameObject* cell);
    /// Gives record `i` of group `j` a cell when it is in view, or takes it back.
    void PlaceGroupCell(int j, int i, glm::vec3 p, bool fillKept);
    void Listen(engine::GameObject* go, bool header);
    void AdjustBackground(int g);
    void CallHeader(int j);
};

}  // namespace game
