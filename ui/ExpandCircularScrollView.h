#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "ui/UICircularScrollView.h"

namespace game {

/// The older expandable list: group sizes come as one text ("3|5|2"), all
/// groups share the list's cell template and pool, and it works in both
/// directions. Headers are named after their 0-based group, cells "group-cell".
class ExpandCircularScrollView : public UICircularScrollView {
public:
    using GroupCallback = engine::Delegate<void(engine::GameObject*, engine::GameObject*, int, int)>;

    struct ExpandInfo {
        engine::Ref<engine::GameObject> button;
        bool isExpand = false;
        std::vector<CellInfo> cellInfos;
        float size = 0.0f;
        int cellCount = 0;
    };

    ExpandCircularScrollView() = default;
    ExpandCircularScrollView(const ExpandCircularScrollView&) = default;

    engine::Ref<engine::GameObject> m_ExpandButton;
    float m_BackgroundMargin = 0.0f;
    bool m_IsExpand = false;
    float m_ExpandButtonX = 0.0f;
    float m_ExpandButtonY = 0.0f;
    float m_ExpandButtonWidth = 0.0f;
    float m_ExpandButtonHeight = 0.0f;
    glm::vec2 m_BackgroundOriginSize{0.0f};
    std::vector<ExpandInfo> m_ExpandInfos;
    std::map<std::uint64_t, bool> m_IsAddedListener;
    GroupCallback m_FuncCallBackFunc;
    GroupCallback m_FuncOnClickCallBack;
    std::vector<engine::Ref<engine::GameObject>> buttonPoolsObj;

    using UICircularScrollView::Init;
    using UICircularScrollView::ShowList;
    void Init(GroupCallback callBack, GroupCallback onClickCallBack);
    void Init1(GroupCallback callBack) { Init(std::move(callBack), GroupCallback{}); }
    void Init2(GroupCallback callBack, GroupCallback onClickCallBack, ButtonCallback onButtonClickCallBack);
    /// Shows groups of the counts in `numStr` ("3|5|2"); a text that is not
    /// such a list is logged and changes nothing.
    void ShowList(const std::string& numStr) override;
    void OnClickCell(engine::GameObject* cell) override;
    void OnClickExpand(engine::GameObject* header);
    void OnClickExpand(int index) override;
    void ScrollRectListener(glm::vec2 value) override;

    void Deserialize(const engine::SerializedObject& fields) override;
    void OnCloned(const engine::CloneMap& map) override;

private:
    bool shown_ = false;
    bool Vertical() const { return m_Direction == e_Direction::Vertical; }
    int Rows(int count) const;
    glm::vec3 HeaderPos(int j, int rowsBefore) const;
    glm::vec3 CellPos(int j, int i, int rowsBefore) const;
    /// Gives cell `i` of group `j` a cell when in view, or takes it back.
    void PlaceGroupCell(int j, int i, glm::vec3 p, bool fillKept);
    /// Places headers and cells from group `from` on.
    void LayOut(int from, bool fillKept);
    void Listen(engine::GameObject* go, bool header);
    void CallHeader(int j);
    void AdjustBackground(int g);
};

}  // namespace game
