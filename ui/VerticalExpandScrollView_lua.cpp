/*
 * Exposes the two expandable group lists, and the group and cell records they work with, to Lua.
 * RegisterExpandListsLua registers the records first, then the two list classes on top of
 * UICircularScrollView. Where a C++ method is overloaded, a small lambda picks the version a
 * script gets, and scripts choose between same-named entries by the arguments they pass. In
 * VerticalExpandScrollView, showing groups can fail; the C++ side reports that with false and a
 * message, which the bindings turn into a ScriptError.
 */
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/Transform.h"
#include "engine/lua/Binding.h"
#include "engine/lua/LuaState.h"
#include "ui/ExpandCircularScrollView.h"
#include "ui/UiLua.h"
#include "ui/VerticalExpandScrollView.h"

namespace game {

namespace {

using engine::GameObject;
using engine::lua::ScriptError;
using Vertical = VerticalExpandScrollView;
using Older = ExpandCircularScrollView;
using Group = Vertical::GroupCallback;

// Scripts get no bool back, so a failed refresh surfaces as an exception carrying the list's own
// message, for instance when a group names an unknown template. The groups shown before the call
// stay as they were. Both the Refresh method and ShowList with a non-empty list go through here.
void Refresh(Vertical& l, const std::vector<ExpandVerticalInfo>& list) {
    std::string error;
    if (!l.Refresh(list, &error)) throw ScriptError(error);
}

}  // namespace

// The expandable group lists and their records.
void RegisterExpandListsLua(engine::lua::LuaState& lua) {
    // No constructor takes the expanded flag, so a script sets isExpand on the record afterwards;
    // AddData takes it as its last argument instead.
    lua.Class<ExpandVerticalInfo>("CircularScrollView.ExpandVerticalInfo")
        .Constructor<>()
        .Constructor<std::string>()
        .Constructor<std::string, float, int, int>()
        .Field("itemName", &ExpandVerticalInfo::itemName)
        .Field("SpacingWidth", &ExpandVerticalInfo::SpacingWidth)
        .Field("itemCount", &ExpandVerticalInfo::itemCount)
        .Field("row", &ExpandVerticalInfo::row)
        .Field("isExpand", &ExpandVerticalInfo::isExpand);
    lua.Class<VerticalCellInfo>("CircularScrollView.VerticalCellInfo")
        .Constructor<>()
        .Field("pos", &VerticalCellInfo::pos)
        .Field("obj", &VerticalCellInfo::obj);
    // These strings are the exact keys scripts use, and Lua is case-sensitive: ItemName and
    // itemName are two separate fields, as are Count and cellCount. Respelling a key, even
    // buttongRecTransform, breaks scripts that read it.
    lua.Class<VerticalExpandInfo>("CircularScrollView.VerticalExpandInfo")
        .Constructor<>()
        .Field("ItemName", &VerticalExpandInfo::ItemName)
        .Field("Count", &VerticalExpandInfo::Count)
        .Field("XSpacing", &VerticalExpandInfo::XSpacing)
        .Field("Row", &VerticalExpandInfo::Row)
        .Field("YSpacing", &VerticalExpandInfo::YSpacing)
        .Field("InitXSpacing", &VerticalExpandInfo::InitXSpacing)
        .Field("button", &VerticalExpandInfo::button)
        .Field("cell", &VerticalExpandInfo::cell)
        .Field("isExpand", &VerticalExpandInfo::isExpand)
        .Field("cellInfos", &VerticalExpandInfo::cellInfos)
        .Field("cellCount", &VerticalExpandInfo::cellCount)
        .Field("itemName", &VerticalExpandInfo::itemName)
        .Field("m_ExpandButtonWidth", &VerticalExpandInfo::m_ExpandButtonWidth)
        .Field("m_ExpandButtonHeight", &VerticalExpandInfo::m_ExpandButtonHeight)
        .Field("m_CellObjectHeight", &VerticalExpandInfo::m_CellObjectHeight)
        .Field("m_CellObjectWidth", &VerticalExpandInfo::m_CellObjectWidth)
        .Field("buttongRecTransform", &VerticalExpandInfo::buttongRecTransform)
        .Method("Init", &VerticalExpandInfo::Init)
        .Method("SetButtonPos", &VerticalExpandInfo::SetButtonPos)
        .Method("GetButtonHeight", &VerticalExpandInfo::GetButtonHeight)
        .Method("GetAllCellHeight", &VerticalExpandInfo::GetAllCellHeight)
        .Method("GetCellHeight", &VerticalExpandInfo::GetCellHeight)
        .Method("AllHeight", &VerticalExpandInfo::AllHeight)
        .Method("GetCellPos", &VerticalExpandInfo::GetCellPos);

    // AddData returns a copy, so changing the returned record in a script leaves the collected
    // group as it was. OnClickExpand by number counts from 1 while headers are named from 0: the
    // group whose header is named "2" is toggled with 3. Passing the header object also reports
    // the click to the group-button callback, so the two forms are not interchangeable.
    lua.Class<Vertical>("CircularScrollView.VerticalExpandScrollView")
        .Base<UICircularScrollView>()
        .Field("m_ExpandButton", &Vertical::m_ExpandButton)
        .Field("m_BackgroundMargin", &Vertical::m_BackgroundMargin)
        .Field("m_IsExpand", &Vertical::m_IsExpand)
        .Field("CellItemList", &Vertical::CellItemList)
        .Method("Init", [](Vertical& l, Group fill, Group click) { l.Init(std::move(fill), std::move(click)); })
        .Method("Init1", [](Vertical& l, Group fill, Group click) { l.Init1(std::move(fill), std::move(click)); })
        .Method("Init2",
                [](Vertical& l, Group fill, Group click, Vertical::ButtonCallback button) {
                    // The callbacks arrive by value, so moving them hands over the wrapper's own
                    // copies without copying them again.
                    l.Init2(std::move(fill), std::move(click), std::move(button));
                })
        .Method("ClearData", &Vertical::ClearData)
        .Method("AddData", &Vertical::AddData)
        // A list shows those groups; nil (or an empty list) the ones collected by AddData.
        .Method("ShowList",
                [](Vertical& l, const std::vector<ExpandVerticalInfo>& list) {
                    // An empty list cannot be used to blank the display, since it falls through to
                    // the collected groups just as nil does.
                    if (!list.empty()) return Refresh(l, list);
                    // The null pointer selects the collected groups; passing the empty list's
                    // address would ask for zero groups instead. Showing them also empties the
                    // collection: after two AddData calls the first ShowList(nil) shows two
                    // groups, and a second one no longer has them to show.
                    std::string error;
                    if (!l.ShowList(nullptr, &error)) throw ScriptError(error);
                })
        .Method("ShowList", [](Vertical&, const std::string&) {})
        .Method("Refresh", &Refresh)
        .Method("OnClickCell", [](Vertical& l, GameObject* cell) { l.OnClickCell(cell); })
        .Method("OnClickExpand", [](Vertical& l, int index) { l.OnClickExpand(index); })
        .Method("OnClickExpand", [](Vertical& l, GameObject* header) { l.OnClickExpand(header); });

    // This list takes its groups as a string of counts rather than as records, so it has no
    // AddData, ClearData or Refresh. Its Init1 accepts just the fill callback, where the one above
    // takes two.
    lua.Class<Older>("CircularScrollView.ExpandCircularScrollView")
        .Base<UICircularScrollView>()
        .Field("m_ExpandButton", &Older::m_ExpandButton)
        .Field("m_BackgroundMargin", &Older::m_BackgroundMargin)
        .Field("m_IsExpand", &Older::m_IsExpand)
        .Method("Init", [](Older& l, Group fill, Group click) { l.Init(std::move(fill), std::move(click)); })
        .Method("Init1", [](Older& l, Group fill) { l.Init1(std::move(fill)); })
        .Method("Init2",
                [](Older& l, Group fill, Group click, Older::ButtonCallback button) {
                    l.Init2(std::move(fill), std::move(click), std::move(button));
                })
        .Method("ShowList", [](Older& l, const std::string& counts) { l.ShowList(counts); })
        .Method("OnClickCell", [](Older& l, GameObject* cell) { l.OnClickCell(cell); })
        .Method("OnClickExpand", [](Older& l, int index) { l.OnClickExpand(index); })
        .Method("OnClickExpand", [](Older& l, GameObject* header) { l.OnClickExpand(header); });
}

}  // namespace game
