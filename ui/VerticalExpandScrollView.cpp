/*
 * Shows groups of cells under clickable headers, on top of UICircularScrollView. Init collects the
 * header and cell templates and must come before ShowList, whose Refresh turns descriptions into
 * laid-out groups. Clicks and scrolling then go through PlaceGroupCell, which takes cells from a
 * pool per template name and gives them back when they leave the view. Object names carry
 * zero-based indices, such as "2" for a header and "2-5" for a cell; click handlers read them
 * back, and callbacks receive them plus one.
 */
#include "ui/VerticalExpandScrollView.h"

#include <algorithm>
#include <set>

#include "core/log/LogCtrl.h"
#include "engine/Button.h"
#include "engine/CloneMap.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/SerializedObject.h"
#include "engine/Transform.h"
#include "ui/ListPool_private.h"
#include "ui/UIUtils.h"

namespace game {

using engine::GameObject;

void VerticalExpandScrollView::Init(GroupCallback callBack, GroupCallback) {
    m_Direction = e_Direction::Vertical;
    // The base gets empty callbacks because cells are filled here through a callback that also
    // takes the header and group number.
    UICircularScrollView::Init(CellCallback{}, CellCallback{});
    m_FuncCallBackFunc = std::move(callBack);
    GameObject* content = m_Content.Get();
    // A header set in the serialized fields wins over a child named "Button".
    if (!m_ExpandButton && content) {
        if (engine::Transform* button = content->transform()->Find("Button")) m_ExpandButton = button->gameObject();
    }
    GameObject* header = m_ExpandButton.Get();
    // Leaving here adds no cell templates, and Refresh refuses a group whose template is not in
    // the map.
    if (!header) return;
    // The header template itself joins the pool that Refresh takes headers from.
    listpool::GiveBack(buttonPoolsObj, header);
    if (engine::Transform* background = header->transform()->Find("background"))
        m_BackgroundOriginSize = engine::RectTransform::Of(background->gameObject())->rect().size();
    for (const engine::Ref<GameObject>& ref : CellItemList) {
        GameObject* templ = ref.Get();
        if (!templ) continue;
        // Keyed by object name, which a group's itemName must match; of two templates with one
        // name, the later wins.
        m_CellMap[templ->name] = templ;
        UIUtils::SetActive(templ, false);
    }
}

void VerticalExpandScrollView::Init1(GroupCallback callBack, GroupCallback onClickCallback) {
    Init(std::move(callBack), GroupCallback{});
    // Init does not keep its second callback, so the click callback is stored here.
    m_FuncOnClickCallBack = std::move(onClickCallback);
}

void VerticalExpandScrollView::Init2(GroupCallback callBack, GroupCallback onClickCallBack,
                                     ButtonCallback onButtonClickCallBack) {
    m_FuncOnButtonClickCallBack = std::move(onButtonClickCallBack);
    Init(std::move(callBack), std::move(onClickCallBack));
}

// Queues a group for the next ShowList without a list. The returned value is a copy, so changing
// it does not affect the queued one.
ExpandVerticalInfo VerticalExpandScrollView::AddData(const std::string& name, float width, int count, int row,
                                                     bool bExpand) {
    ExpandVerticalInfo info(name, width, count, row);
    info.isExpand = bExpand;
    m_showData.push_back(info);
    return info;
}

bool VerticalExpandScrollView::ShowList(const std::vector<ExpandVerticalInfo>* list, std::string* error) {
    if (list) return Refresh(*list, error);
    const bool ok = Refresh(m_showData, error);
    // The queue is emptied even when Refresh fails, so the groups must be added again. A list
    // passed in directly leaves the queue alone.
    m_showData.clear();
    return ok;
}

GameObject* VerticalExpandScrollView::TakeCell(const std::string& itemName) {
    // An unknown name passes a null template on to the pool, and PlaceGroupCell copes with getting
    // no cell.
    const auto templ = m_CellMap.find(itemName);
    return listpool::Take(poolMap[itemName], templ == m_CellMap.end() ? nullptr : templ->second.Get(), m_Content.Get());
}

void VerticalExpandScrollView::GiveCell(const std::string& itemName, GameObject* cell) {
    if (cell) listpool::GiveBack(poolMap[itemName], cell);
}

void VerticalExpandScrollView::Listen(GameObject* go, bool header) {
    listpool::ListenOnce(this, m_IsAddedListener, go, header);
}

// Returns headers and cells to their pools but keeps the group records, whose expand states
// Refresh may reuse.
void VerticalExpandScrollView::ClearGroups() {
    if (!shown_) return;
    for (VerticalExpandInfo& group : m_ExpandInfos) {
        listpool::GiveBack(buttonPoolsObj, group.button.Get());
        group.button = nullptr;
        for (VerticalCellInfo& cell : group.cellInfos) {
            GiveCell(group.itemName, cell.obj.Get());
            cell.obj = nullptr;
        }
    }
}

bool VerticalExpandScrollView::Refresh(const std::vector<ExpandVerticalInfo>& list, std::string* error) {
    // Every template is checked first, so a bad description leaves the list as it was.
    for (const ExpandVerticalInfo& info : list) {
        // The count test comes first so that looking up an unknown name does not insert an empty
        // entry. A template that no longer exists is refused as well.
        if (m_CellMap.count(info.itemName) && m_CellMap[info.itemName]) continue;
        const std::string message = "VerticalExpandScrollView.Refresh: no cell template named '" + info.itemName + "'";
        if (error) *error = message;
        engine::Debug::LogError(message);
        return false;
    }
    // Has to run before the groups are refilled: a cell goes back to the pool of its group's old
    // itemName, and the assignment of cellInfos below drops the references to it.
    ClearGroups();
    const std::size_t n = list.size();
    // With an unchanged group count, the groups keep the expand state the user gave them and the
    // description's isExpand is ignored. Refreshing three groups with three keeps an opened one
    // open; refreshing with four starts from the descriptions.
    const bool reuse = shown_ && m_ExpandInfos.size() == n;
    if (!reuse) m_ExpandInfos.assign(n, VerticalExpandInfo{});

    float pos = 0.0f;
    for (std::size_t j = 0; j < n; ++j) {
        const ExpandVerticalInfo& info = list[j];
        VerticalExpandInfo& group = m_ExpandInfos[j];
        GameObject* header = listpool::Take(buttonPoolsObj, m_ExpandButton.Get(), m_Content.Get());
        if (header) {
            header->name = std::to_string(j);
            Listen(header, true);
        }
        // Measures first, because the button position and cell positions below use the stored
        // rectangle and sizes.
        group.Init(header, m_CellMap[info.itemName].Get());
        group.cellCount = std::max(info.itemCount, 0);
        group.button = header;
        group.cellInfos.assign(static_cast<std::size_t>(group.cellCount), VerticalCellInfo{});
        group.itemName = info.itemName;
        group.Row = std::max(info.row, 1);
        group.XSpacing = info.SpacingWidth;
        if (!reuse) group.isExpand = info.isExpand;
        group.SetButtonPos(pos);
        if (group.isExpand) {
            for (int i = 0; i < group.cellCount; ++i)
                PlaceGroupCell(static_cast<int>(j), i, group.GetCellPos(i, pos), true);
        }
        // The header's call follows those for its cells and is told apart by a null cell and the
        // index -1.
        CallHeader(static_cast<int>(j));
        // Each group starts where the previous one ends. With header height 40 and spacing 3,
        // collapsed groups start at 0, 46 and 92.
        pos += group.AllHeight();
    }
    // The content follows the groups on every refresh, not only the first.
    if (engine::RectTransform* content = m_ContentRectTrans.Get()) content->sizeDelta.y = pos;
    shown_ = true;
    return true;
}

// Brings one cell in line with the view: out of range it is given back, in range it is taken if
// needed and placed. The fill callback runs for a newly taken cell, or for a kept one when
// fillKept is set, as Refresh does because the data may have changed.
void VerticalExpandScrollView::PlaceGroupCell(int j, int i, glm::vec3 p, bool fillKept) {
    VerticalExpandInfo& group = m_ExpandInfos[static_cast<std::size_t>(j)];
    VerticalCellInfo& record = group.cellInfos[static_cast<std::size_t>(i)];
    // Stored even for a cell out of view, since ScrollRectListener later tests this position to
    // bring the cell in.
    record.pos = p;
    if (IsOutRange(p.y)) {
        GiveCell(group.itemName, record.obj.Get());
        record.obj = nullptr;
        return;
    }
    GameObject* cell = record.obj.Get();
    const bool taken = !cell;
    if (taken) cell = TakeCell(group.itemName);
    if (!cell) return;
    listpool::PlaceAt(cell, p.x, p.y);
    cell->name = std::to_string(j) + "-" + std::to_string(i);
    Listen(cell, false);
    record.obj = cell;
    if ((taken || fillKept) && m_FuncCallBackFunc) m_FuncCallBackFunc(group.button.Get(), cell, j + 1, i + 1);
}

void VerticalExpandScrollView::CallHeader(int j) {
    if (m_FuncCallBackFunc)
        m_FuncCallBackFunc(m_ExpandInfos[static_cast<std::size_t>(j)].button.Get(), nullptr, j + 1, -1);
}

// Takes the one-based group number that the callbacks use.
void VerticalExpandScrollView::OnClickExpand(int index) {
    const int g = index - 1;
    if (g < 0 || g >= static_cast<int>(m_ExpandInfos.size())) {
        engine::Debug::LogError("VerticalExpandScrollView.OnClickExpand: no group " + std::to_string(index));
        return;
    }
    VerticalExpandInfo& clicked = m_ExpandInfos[static_cast<std::size_t>(g)];
    clicked.isExpand = !clicked.isExpand;
    if (engine::RectTransform* content = m_ContentRectTrans.Get()) {
        // The height is forced because the state has already flipped: a group just closed would
        // report 0, and the content would not shrink. Rows worth 159 add 159 on opening and take
        // off 159 on closing.
        const float h = clicked.GetAllCellHeight(true);
        content->sizeDelta.y += clicked.isExpand ? h : -h;
    }
    float pos = 0.0f;
    for (std::size_t k = 0; k < m_ExpandInfos.size(); ++k) {
        VerticalExpandInfo& group = m_ExpandInfos[k];
        // Groups above the clicked one do not move, but their heights still count towards the
        // start of those below.
        if (static_cast<int>(k) >= g) {
            group.SetButtonPos(pos);
            for (int i = 0; i < group.cellCount; ++i) {
                if (group.isExpand) {
                    PlaceGroupCell(static_cast<int>(k), i, group.GetCellPos(i, pos), false);
                } else {
                    // A collapsed group holds no cells, so they return to the pool whether or not
                    // they were in view.
                    VerticalCellInfo& record = group.cellInfos[static_cast<std::size_t>(i)];
                    GiveCell(group.itemName, record.obj.Get());
                    record.obj = nullptr;
                }
            }
        }
        pos += group.AllHeight();
    }
    AdjustBackground(g);
    CallHeader(g);
}

void VerticalExpandScrollView::OnClickExpand(GameObject* header) {
    if (!header) return;
    // A header named "2" gives g = 2 and is toggled as group 3.
    const int g = listpool::IndicesOf(header->name).first;
    OnClickExpand(g + 1);
    // The call above has already logged a bad index; this return keeps it from being used on the
    // vector.
    if (g < 0 || g >= static_cast<int>(m_ExpandInfos.size())) return;
    if (m_FuncOnButtonClickCallBack)
        m_FuncOnButtonClickCallBack(g + 1, m_ExpandInfos[static_cast<std::size_t>(g)].isExpand, header);
}

void VerticalExpandScrollView::OnClickCell(GameObject* cell) {
    if (!cell) return;
    // A cell named "1-4" is reported as group 2, item 5.
    const auto [g, i] = listpool::IndicesOf(cell->name);
    if (g < 0 || g >= static_cast<int>(m_ExpandInfos.size())) return;
    if (m_FuncOnClickCallBack)
        m_FuncOnClickCallBack(m_ExpandInfos[static_cast<std::size_t>(g)].button.Get(), cell, g + 1, i + 1);
}

void VerticalExpandScrollView::AdjustBackground(int g) {
    const VerticalExpandInfo& group = m_ExpandInfos[static_cast<std::size_t>(g)];
    // Forced so that the full height is known in both states; the condition below passes false for
    // a collapsed group.
    const float h = group.GetAllCellHeight(true);
    listpool::SizeBackground(group.button.Get(), m_BackgroundOriginSize, group.isExpand && h > 3.0f,
                             {0.0f, h + m_BackgroundMargin});
}

void VerticalExpandScrollView::ScrollRectListener(glm::vec2) {
    if (!shown_) return;
    for (std::size_t j = 0; j < m_ExpandInfos.size(); ++j) {
        // Collapsed groups are skipped because their stored positions may be unset or outdated,
        // and placing them would bring hidden cells back.
        if (!m_ExpandInfos[j].isExpand) continue;
        // Scrolling moves the content, not the cells within it, so the stored positions are reused
        // and kept cells are not filled again.
        for (std::size_t i = 0; i < m_ExpandInfos[j].cellInfos.size(); ++i)
            PlaceGroupCell(static_cast<int>(j), static_cast<int>(i), m_ExpandInfos[j].cellInfos[i].pos, false);
    }
}

void VerticalExpandScrollView::Deserialize(const engine::SerializedObject& fields) {
    UICircularScrollView::Deserialize(fields);
    if (GameObject* go = fields.ReadObject("m_ExpandButton")) m_ExpandButton = go;
    fields.Read("m_BackgroundMargin", m_BackgroundMargin);
    fields.Read("m_IsExpand", m_IsExpand);
    // Appends to the templates already in the list.
    for (GameObject* go : fields.ReadObjects("CellItemList")) CellItemList.emplace_back(go);
}

void VerticalExpandScrollView::OnCloned(const engine::CloneMap& map) {
    UICircularScrollView::OnCloned(map);
    // Points the copy at its own header and templates where these were cloned along with it.
    m_ExpandButton = map.Remap(m_ExpandButton);
    for (engine::Ref<GameObject>& ref : CellItemList) ref = map.Remap(ref);
}

}  // namespace game
