#include "engine/GameObject.h"
#include "engine/lua/Binding.h"
#include "engine/lua/LuaState.h"
#include "ui/UICircularScrollView.h"
#include "ui/UIUtils.h"
#include "ui/UiLua.h"
#include "ui/UiLua_private.h"

namespace game {

namespace {

using engine::GameObject;
using List = UICircularScrollView;

int DirectionOf(const List& list) { return static_cast<int>(list.m_Direction); }
void SetDirection(List& list, int value) {
    list.m_Direction = value == 1 ? e_Direction::Vertical : e_Direction::Horizontal;
}

}  // namespace

// The recycling scroll lists and their helpers.
void RegisterUICircularScrollViewLua(engine::lua::LuaState& lua) {
    lua.Class<UIUtils>("CircularScrollView.UIUtils").Static("SetActive", engine::lua::Fn<&UIUtils::SetActive>);
    lua.Class<List>("CircularScrollView.UICircularScrollView")
        .Base<engine::Behaviour>()
        .Field("m_PointingFirstArrow", &List::m_PointingFirstArrow)
        .Field("m_PointingEndArrow", &List::m_PointingEndArrow)
        .Property("m_Direction", &DirectionOf, &SetDirection)
        .Field("m_IsShowArrow", &List::m_IsShowArrow)
        .Field("m_AnimateSmoothly", &List::m_AnimateSmoothly)
        .Field("m_Row", &List::m_Row)
        .Field("m_Spacing", &List::m_Spacing)
        .Field("m_CellGameObject", &List::m_CellGameObject)
        .Field("DragCallBack", &List::DragCallBack)
        .Method("Init", [](List& l, List::CellCallback fill) { l.Init(std::move(fill)); })
        .Method("Init", [](List& l, List::CellCallback fill, List::CellCallback click) {
            l.Init(std::move(fill), std::move(click));
        })
        .Method("Init", [](List& l, List::CellCallback fill, List::CellCallback click, List::ButtonCallback button) {
            l.Init(std::move(fill), std::move(click), std::move(button));
        })
        .Method("UpdateList", [](List& l) { l.UpdateList(); })
        .Method("UpdateCell", &List::UpdateCell)
        .Method("ShowList", [](List& l, int num) { l.ShowList(num); })
        .Method("ShowList", [](List& l, const std::string& numStr) { l.ShowList(numStr); })
        .Method("UpdateSize", &List::UpdateSize)
        .Method("GetMaxIndex", &List::GetMaxIndex)
        .Method("InitDragCallBack", &List::InitDragCallBack)
        .Method("DisposeAll", &List::DisposeAll)
        .Method("OnClickCell", [](List& l, GameObject* cell) { l.OnClickCell(cell); })
        .Method("OnClickExpand", [](List& l, int index) { l.OnClickExpand(index); })
        .Method("SetToPageIndex", [](List& l, int index) { l.SetToPageIndex(index); })
        .Method("OnBeginDrag", &EventEntry<List, &List::OnBeginDrag>)
        .Method("OnDrag", &EventEntry<List, &List::OnDrag>)
        .Method("OnEndDrag", &EventEntry<List, &List::OnEndDrag>);
    lua.Enum("CircularScrollView.e_Direction", {{"Horizontal", 0}, {"Vertical", 1}});
}

}  // namespace game
