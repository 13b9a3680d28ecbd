/*
 * Makes three paging components, ShopSlideCtrl, CenterOnChild and UIScroAni, usable from Lua under
 * their C++ names. Most members are bound directly; small adapters stand where a script value
 * needs converting, such as the direction enum, the drag event data and the maps of places. The
 * registration works on the LuaState it is given and keeps no state of its own.
 */
#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/ScrollRect.h"
#include "engine/Transform.h"
#include "engine/lua/Binding.h"
#include "engine/lua/LuaState.h"
#include "ui/CenterOnChild.h"
#include "ui/ShopSlideCtrl.h"
#include "ui/UIScroAni.h"
#include "ui/UiLua.h"

namespace game {

// The paging views and carousels.
void RegisterShopSlideCtrlLua(engine::lua::LuaState& lua) {
    // Only the setup calls are bound here; drag state and paging stay on the C++ side.
    lua.Class<ShopSlideCtrl>("ShopSlideCtrl")
        .Base<engine::Behaviour>()
        .Method("InitScroll", &ShopSlideCtrl::InitScroll)
        .Method("SetMaskArea", &ShopSlideCtrl::SetMaskArea);
    using C = CenterOnChild;
    // Wraps a drag handler that takes a reference so that a script may pass nil: a null pointer is
    // replaced by a default event, which lives only for the duration of the call.
    const auto drag = [](void (C::*method)(engine::PointerEventData&)) {
        return [method](C& c, engine::PointerEventData* data) {
            engine::PointerEventData none;
            (c.*method)(data ? *data : none);
        };
    };
    // Dir crosses as an integer: 1 means vertical and every other number horizontal, so an unknown
    // value still gives a valid direction. CurCenterChildItem is bound with a getter alone.
    lua.Class<C>("CenterOnChild")
        .Base<engine::Behaviour>()
        .Property(
            "Dir", [](const C& c) { return static_cast<int>(c.Dir); },
            [](C& c, int v) { c.Dir = v == 1 ? ScrollDir::Vertical : ScrollDir::Horizontal; })
        .Field("ToCenterTime", &C::ToCenterTime)
        .Field("_centerSpeed", &C::_centerSpeed)
        .Field("CenterScale", &C::CenterScale)
        .Field("UnCenterScale", &C::UnCenterScale)
        .Field("_scrollView", &C::_scrollView)
        .Field("leftBtn", &C::leftBtn)
        .Field("rightBtn", &C::rightBtn)
        .Field("toggleGroup", &C::toggleGroup)
        .Field("moveDis", &C::moveDis)
        .Field("ToLeft", &C::ToLeft)
        .Field("moveDir", &C::moveDir)
        .Property("CurCenterChildItem", &C::CurCenterChildItem)
        .Method("SetCellScale", &C::SetCellScale)
        .Method("InitValue", &C::InitValue)
        .Method("HideAni", &C::HideAni)
        .Method("Awake", [](C& c) { c.Awake(); })
        .Method("Start", [](C& c) { c.Start(); })
        .Method("OnBeginDrag", drag(&C::OnBeginDrag))
        .Method("OnDrag", drag(&C::OnDrag))
        .Method("OnEndDrag", drag(&C::OnEndDrag));
    // These numbers must agree with the Dir property above, which tests for 1.
    lua.Enum("ScrollDir", {{"Horizontal", 0}, {"Vertical", 1}});

    // The places show as lists of world positions, nearest place first.
    const auto positions = [](const std::map<int, UIScroAni::Place>& places) {
        std::vector<glm::vec3> out;
        // std::map iterates by ascending key, which gives the list its order; only the position of
        // each place is taken. The list is a copy, so changing it leaves the component's map
        // alone.
        for (const auto& [i, place] : places) out.push_back(place.first);
        return out;
    };
    // leftPos and rightPos build a new list at each read and have no setter, while CurrentItem is
    // written through SetCurrentItem.
    lua.Class<UIScroAni>("UIScroAni")
        .Base<engine::Behaviour>()
        .Method("InitScrvoValue", &UIScroAni::InitScrvoValue)
        .Method("Left", &UIScroAni::Left)
        .Method("Right", &UIScroAni::Right)
        .Field("gaps", &UIScroAni::gaps)
        .Field("reduceSize", &UIScroAni::reduceSize)
        .Field("prefab", &UIScroAni::prefab)
        .Field("prefabParent", &UIScroAni::prefabParent)
        .Property("leftPos", [positions](const UIScroAni& s) { return positions(s.leftPos); })
        .Property("rightPos", [positions](const UIScroAni& s) { return positions(s.rightPos); })
        .Field("leftBtn", &UIScroAni::leftBtn)
        .Field("rightBtn", &UIScroAni::rightBtn)
        .Field("toggleGroup", &UIScroAni::toggleGroup)
        .Property("CurrentItem", &UIScroAni::CurrentItem, &UIScroAni::SetCurrentItem);
}

}  // namespace game
