#pragma once

#include <string>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/Component.h"
#include "engine/Delegate.h"
#include "engine/Object.h"
#include "engine/PointerEventData.h"

namespace engine {
class CloneMap;
class GameObject;
class SerializedObject;
class RectTransform;
class ScrollRect;
}  // namespace engine

namespace game {

/// Scroll axis of a recycling list.
enum class e_Direction : int { Horizontal = 0, Vertical = 1 };

/// What both recycling lists share: on the scroll view of the same object it
/// lays out entries in rows (vertical) or columns (horizontal) and keeps
/// cells, copies of one template, only for the entries in view. Cells are
/// named after their 0-based entry index; the callbacks get the 1-based index.
class CircularListCore : public engine::Behaviour,
                         public engine::IBeginDragHandler,
                         public engine::IEndDragHandler,
                         public engine::IDragHandler {
public:
    using CellCallback = engine::Delegate<void(engine::GameObject*, int)>;
    using ButtonCallback = engine::Delegate<void(int, bool, engine::GameObject*)>;

    struct CellInfo {
        glm::vec3 pos{0.0f};
        engine::Ref<engine::GameObject> obj;
    };

    CircularListCore() = default;
    CircularListCore(const CircularListCore&) = default;

    engine::Ref<engine::GameObject> m_PointingFirstArrow;
    engine::Ref<engine::GameObject> m_PointingEndArrow;
    e_Direction m_Direction = e_Direction::Horizontal;
    bool m_IsShowArrow = true;
    bool m_AnimateSmoothly = false;
    int m_Row = 1;
    float m_Spacing = 0.0f;
    engine::Ref<engine::GameObject> m_CellGameObject;
    CellCallback m_FuncCallBackFunc;
    CellCallback m_FuncOnClickCallBack;
    ButtonCallback m_FuncOnButtonClickCallBack;
    engine::Ref<engine::RectTransform> rectTrans;
    float m_PlaneWidth = 0.0f;
    float m_PlaneHeight = 0.0f;
    float m_ContentWidth = 0.0f;
    float m_ContentHeight = 0.0f;
    float m_CellObjectWidth = 0.0f;
    float m_CellObjectHeight = 0.0f;
    engine::Ref<engine::GameObject> m_Content;
    engine::Ref<engine::RectTransform> m_ContentRectTrans;
    bool m_isInited = false;
    std::vector<CellInfo> m_CellInfos;
    bool m_IsInited = false;
    engine::Ref<engine::ScrollRect> m_ScrollRect;
    int m_MaxCount = -1;
    int m_MinIndex = -1;
    int m_MaxIndex = -1;
    bool m_IsClearList = false;
    std::vector<engine::Ref<engine::GameObject>> poolsObj;

    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    virtual void Init(CellCallback callBack);
    virtual void Init(CellCallback callBack, CellCallback onClickCallBack, ButtonCallback onButtonClickCallBack);
    virtual void Init(CellCallback callBack, CellCallback onClickCallBack);
    virtual void UpdateList();
    virtual void ShowList(const std::string& numStr);
    virtual void ShowList(int num);
    virtual void ScrollRectListener(glm::vec2 value);
    virtual void UpdateCheck();
    virtual bool IsOutRange(float pos);
    virtual engine::GameObject* GetPoolsObj();
    virtual void SetPoolsObj(engine::GameObject* cell);
    virtual void OnClickCell(engine::GameObject* cell);
    virtual void OnClickExpand(int index);
    virtual void SetToPageIndex(int index);

    /// Fills the cell of entry `index` (1-based) again when it has one in view.
    void UpdateCell(int index);
    /// Re-reads the size of the visible area.
    void UpdateSize();
    /// The highest 0-based entry number among the cells in use; 0 for none.
    int GetMaxIndex() const;
    /// Clears the fill and click callbacks.
    void DisposeAll();

    void Deserialize(const engine::SerializedObject& fields) override;
    void OnCloned(const engine::CloneMap& map) override;

protected:
    void OnDestroy() override;
    /// Lays out `num` entries; `keepScroll` leaves the scroll position even when the count changes.
    void Layout(int num, bool keepScroll);
    /// Called once the new records exist, before any cell is placed.
    virtual void BeforeLayoutCells() {}
    /// Called for each entry that the layout leaves without a cell.
    virtual void OnEntryOutOfView() {}
    /// Called for a cell that a kept entry already had, before it is placed again.
    virtual void PrepareKeptCell(engine::GameObject*) {}
    /// Gives every record's cell back to the pool.
    void ReleaseCells();
    /// After cells were given to records outside a layout or scroll: the next
    /// scroll looks at every record once.
    void ForgetCellWindow();
    /// Calls `fn` with the cell and the entry number read from its name, plus one.
    static void CallWithIndex(const CellCallback& fn, engine::GameObject* cell);
    /// Places a cell at its position relative to the content's top-left corner.
    virtual void PlaceCell(engine::GameObject* cell, glm::vec3 pos, int index);
    void UpdateArrows();
    glm::vec2 VisibleSize() const;
    /// The layout position of entry `i`.
    glm::vec3 PositionOf(int i) const;
    /// A layout position along the scroll axis.
    float AxisOf(glm::vec3 pos) const { return m_Direction == e_Direction::Vertical ? pos.y : pos.x; }

private:
    /// -1 before the visible area, 0 in it, 1 after it (as IsOutRange decides).
    int SideOfView(float pos) const;
    /// The run [first, last) of records in view.
    std::pair<std::size_t, std::size_t> ViewWindow() const;
    /// The same, found by stepping from the run `last`.
    std::pair<std::size_t, std::size_t> ViewWindowFrom(std::pair<std::size_t, std::size_t> last) const;
    /// Records that may hold cells, [first, last).
    std::pair<std::size_t, std::size_t> cellWindow_{0, 0};
    void ApplyAnchorRule(engine::RectTransform* rect) const;
    void ScrollArrowListener(glm::vec2 value);
    /// Gives entry `i` a cell: placed, named, shown and filled.
    void AttachCell(CellInfo& info, engine::GameObject* cell, int i);
};

}  // namespace game
