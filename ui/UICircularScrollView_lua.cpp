/*
 * Exposes the recycling lists to Lua. CoreMembers binds the shared members onto each of the two
 * main list classes, and the two special lists name the first of these as their base and add their
 * own members. Small lambdas pick between C++ overloads, turn enums into integers and fill in
 * defaults. Bad script values are raised as ScriptError before the list is changed.
 */
#include "engine/GameObject.h"
#include "engine/Sprite.h"
#include "engine/Transform.h"
#include "engine/lua/Binding.h"
#include "engine/lua/LuaState.h"
#include "ui/ExpandTipsCircularScrollView.h"
#include "ui/FlipPageCircularScrollView.h"
#include "ui/UICircularScrollView.h"
#include "ui/UICircularScrollView2.h"
#include "ui/UIUtils.h"
#include "ui/UiLua.h"

namespace game {

namespace {

using engine::GameObject;
using List = UICircularScrollView;
using List2 = UICircularScrollView2;
using Tips = ExpandTipsCircularScrollView;
using Flip = FlipPageCircularScrollView;
using Core = CircularListCore;

// A drag event from a script, with or without event data; the call is virtual.
void Deliver(Core& l, engine::PointerEventData* data, void (Core::*method)(engine::PointerEventData&)) {
    // A script may pass no event data; handlers take a reference, so they get this default event.
    // It lives only for this call, so a handler must not keep its address.
    engine::PointerEventData none;
    (l.*method)(data ? *data : none);
}

// Members both lists show, bound on the registered class itself: the shared
// core is no class of its own for the scripts.
template <class L>
void CoreMembers(engine::lua::ClassBuilder<L>& c) {
    // Properties read and write the list's fields directly, and nothing here lays the list out
    // again after a change. For m_Direction, 1 means vertical and every other number horizontal,
    // so a wrong number raises no error. Init and ShowList appear here in forms shared by both
    // lists; each class adds its own ShowList that takes a number.
    c.Property(
         "m_PointingFirstArrow", [](const L& l) { return l.m_PointingFirstArrow; },
         [](L& l, engine::Ref<GameObject> v) { l.m_PointingFirstArrow = v; })
        .Property(
            "m_PointingEndArrow", [](const L& l) { return l.m_PointingEndArrow; },
            [](L& l, engine::Ref<GameObject> v) { l.m_PointingEndArrow = v; })
        .Property(
            "m_Direction", [](const L& l) { return static_cast<int>(l.m_Direction); },
            [](L& l, int v) { l.m_Direction = v == 1 ? e_Direction::Vertical : e_Direction::Horizontal; })
        .Property(
            "m_IsShowArrow", [](const L& l) { return l.m_IsShowArrow; }, [](L& l, bool v) { l.m_IsShowArrow = v; })
        .Property(
            "m_AnimateSmoothly", [](const L& l) { return l.m_AnimateSmoothly; },
            [](L& l, bool v) { l.m_AnimateSmoothly = v; })
        .Property(
            "m_Row", [](const L& l) { return l.m_Row; },
            [](L& l, int v) {
                // Thrown before the assignment, so a script that passes 0 gets an error and the
                // list keeps its former row count.
                if (v < 1) throw engine::lua::ScriptError("m_Row must be at least 1, got " + std::to_string(v));
                l.m_Row = v;
            })
        .Property(
            "m_Spacing", [](const L& l) { return l.m_Spacing; }, [](L& l, float v) { l.m_Spacing = v; })
        .Property(
            "m_CellGameObject", [](const L& l) { return l.m_CellGameObject; },
            [](L& l, engine::Ref<GameObject> v) { l.m_CellGameObject = v; })
        .Method("Init", [](L& l, Core::CellCallback fill) { l.Init(std::move(fill)); })
        .Method("Init", [](L& l, Core::CellCallback fill,
                           Core::CellCallback click) { l.Init(std::move(fill), std::move(click)); })
        .Method("Init",
                [](L& l, Core::CellCallback fill, Core::CellCallback click, Core::ButtonCallback button) {
                    // The longest of three forms of Init: fill alone, fill with click, or fill
                    // with click and button. The callbacks arrive by value, so they can be moved
                    // on.
                    l.Init(std::move(fill), std::move(click), std::move(button));
                })
        .Method("UpdateList", [](L& l) { l.UpdateList(); })
        .Method("UpdateCell", [](L& l, int index) { l.UpdateCell(index); })
        .Method("ShowList", [](L& l, const std::string& numStr) { l.ShowList(numStr); })
        .Method("UpdateSize", [](L& l) { l.UpdateSize(); })
        .Method("GetMaxIndex", [](const L& l) { return l.GetMaxIndex(); })
        .Method("DisposeAll", [](L& l) { l.DisposeAll(); })
        .Method("OnClickCell", [](L& l, GameObject* cell) { l.OnClickCell(cell); })
        .Method("OnClickExpand", [](L& l, int index) { l.OnClickExpand(index); })
        .Method("SetToPageIndex", [](L& l, int index) { l.SetToPageIndex(index); })
        .Method("OnBeginDrag", [](L& l, engine::PointerEventData* d) { Deliver(l, d, &Core::OnBeginDrag); })
        .Method("OnDrag", [](L& l, engine::PointerEventData* d) { Deliver(l, d, &Core::OnDrag); })
        .Method("OnEndDrag", [](L& l, engine::PointerEventData* d) { Deliver(l, d, &Core::OnEndDrag); });
}

// A flat list t0, v0, t1, v1, ... of the curve's keys.
std::vector<float> CurveKeys(const List2& l) {
    // Without a curve the list stays empty, which SetCurveKeys takes as the order to clear it, so
    // a value read by a script can be written back unchanged.
    std::vector<float> out;
    if (l.TwCurve)
        for (const glm::vec2 k : l.TwCurve->keys()) out.insert(out.end(), {k.x, k.y});
    return out;
}

void SetCurveKeys(List2& l, const std::vector<float>& keys) {
    // An empty list removes the curve, and slides then use the tween module's default ease.
    // Deserialize differs: there an empty list changes nothing.
    if (keys.empty()) {
        l.TwCurve.reset();
        return;
    }
    // An odd count would leave a time without its value, and the loop below would read past the
    // end. The throw leaves the old curve in place.
    if (keys.size() % 2 != 0) throw engine::lua::ScriptError("TwCurve takes pairs of time and value");
    std::vector<glm::vec2> points;
    // Each step takes one pair: {0, 0, 0.5, 1.2} gives the keys (0, 0) and (0.5, 1.2).
    for (std::size_t i = 0; i < keys.size(); i += 2) points.emplace_back(keys[i], keys[i + 1]);
    l.TwCurve = engine::AnimationCurve(std::move(points));
}

}  // namespace

// The recycling scroll lists and their helpers.
void RegisterUICircularScrollViewLua(engine::lua::LuaState& lua) {
    lua.Class<UIUtils>("CircularScrollView.UIUtils").Static("SetActive", engine::lua::Fn<&UIUtils::SetActive>);

    auto list = lua.Class<List>("CircularScrollView.UICircularScrollView");
    list.template Base<engine::Behaviour>();
    CoreMembers(list);
    // The number form of ShowList joins the string form from CoreMembers under one name. A lambda
    // is needed because the address of an overloaded method is ambiguous.
    list.Field("DragCallBack", &List::DragCallBack)
        .Method("ShowList", [](List& l, int num) { l.ShowList(num); })
        .Method("InitDragCallBack", &List::InitDragCallBack);

    auto list2 = lua.Class<List2>("CircularScrollView.UICircularScrollView2");
    // This list derives from the shared core and not from the first list, so it has no
    // DragCallBack to bind and takes Behaviour as its base.
    list2.template Base<engine::Behaviour>();
    CoreMembers(list2);
    // The shorter forms of ShowList pass m_twTime, which each call also stores. After a call with
    // a time of 0.5, a later one without a time slides in 0.5 s too; RemoveCell likewise leaves
    // 0.3 behind. The form with only a number turns sliding off.
    list2.Field("IsUnDisable", &List2::IsUnDisable)
        .Property("TwCurve", &CurveKeys, &SetCurveKeys)
        .Method("ShowList", [](List2& l, int num) { l.ShowList(num, false, l.m_twTime); })
        .Method("ShowList", [](List2& l, int num, bool tw) { l.ShowList(num, tw, l.m_twTime); })
        .Method("ShowList", [](List2& l, int num, bool tw, float time) { l.ShowList(num, tw, time); })
        .Method("RemoveCell", &List2::RemoveCell)
        .Method("IsMoveing", &List2::IsMoveing);

    // Init, ShowList and OnClickCell are bound again through a Tips reference, so that C++ looks
    // them up in that class first and finds any overloads declared there.
    lua.Class<Tips>("CircularScrollView.ExpandTipsCircularScrollView")
        .Base<List>()
        .Field("m_ExpandTips", &Tips::m_ExpandTips)
        .Field("m_Arrow", &Tips::m_Arrow)
        .Field("m_TipsSpacing", &Tips::m_TipsSpacing)
        .Method("Init", [](Tips& l, Core::CellCallback fill,
                           Core::CellCallback click) { l.Init(std::move(fill), std::move(click)); })
        .Method("ShowList", [](Tips& l, int num) { l.ShowList(num); })
        .Method("OnClickCell", [](Tips& l, GameObject* cell) { l.OnClickCell(cell); });

    // The drag methods go through Deliver again, which accepts missing event data and still
    // reaches this class's overrides by virtual call. Page changes are called on a Flip reference
    // for the same lookup reason as above.
    lua.Class<Flip>("CircularScrollView.FlipPageCircularScrollView")
        .Base<List>()
        .Field("m_OnePageCount", &Flip::m_OnePageCount)
        .Field("m_SlideSpeed", &Flip::m_SlideSpeed)
        .Field("m_IsMaxRange", &Flip::m_IsMaxRange)
        .Field("m_isOpNavIcon", &Flip::m_isOpNavIcon)
        .Field("m_IconSize", &Flip::m_IconSize)
        .Field("m_IconSpacing", &Flip::m_IconSpacing)
        .Field("m_SelectIcon", &Flip::m_SelectIcon)
        .Field("m_NormalIcon", &Flip::m_NormalIcon)
        .Field("m_ObjNavigation", &Flip::m_ObjNavigation)
        .Method("ShowList", [](Flip& l, int num) { l.ShowList(num); })
        .Method("SetToPageIndex", [](Flip& l, int index) { l.SetToPageIndex(index); })
        .Method("OnBeginDrag", [](Flip& l, engine::PointerEventData* d) { Deliver(l, d, &Core::OnBeginDrag); })
        .Method("OnEndDrag", [](Flip& l, engine::PointerEventData* d) { Deliver(l, d, &Core::OnEndDrag); });
    // These numbers must agree with the m_Direction property in CoreMembers, which tests for 1.
    lua.Enum("CircularScrollView.e_Direction", {{"Horizontal", 0}, {"Vertical", 1}});
}

}  // namespace game
