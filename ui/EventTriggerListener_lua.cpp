/*
 * Exposes the pointer-event relays to Lua: the listener with its callbacks, static helpers and
 * event handlers, and two simpler components with little more than their settings. Scripts can
 * assign most callbacks as fields or use the static helpers, which find or add the listener first.
 * Handlers can also be called from scripts, through one shared adapter template.
 */
#include "engine/lua/Binding.h"
#include "ui/EventTriggerListener.h"
#include "ui/PressGapEvent.h"
#include "ui/UIEventTrigger.h"
#include "ui/UiLua.h"
#include "ui/UiLua_private.h"

namespace game {

namespace {

using engine::PointerEventData;
using Listener = EventTriggerListener;

// Names the EventEntry instantiation for one handler, so that each row below gives only the
// handler. The handler is a template argument, so the result is a plain function address with no
// state.
template <void (Listener::*Method)(PointerEventData&)>
constexpr auto Entry = &EventEntry<Listener, Method>;

}  // namespace

// The pointer-event relays: EventTriggerListener with its statics, and the
// two template components whose callbacks no script sets.
void RegisterEventTriggerListenerLua(engine::lua::LuaState& lua) {
    // onClick2 and eventCallback are not fields here; scripts set them through AddClick and
    // AddEvent. Get and DelClick are overloaded in C++, so lambdas choose the overload by
    // parameter type.
    lua.Class<Listener>("EventTriggerListener")
        .Base<engine::EventTrigger>()
        .Field("onClick", &Listener::onClick)
        .Field("onDown", &Listener::onDown)
        .Field("onUp", &Listener::onUp)
        .Field("onEnter", &Listener::onEnter)
        .Field("onExit", &Listener::onExit)
        .Field("onSelect", &Listener::onSelect)
        .Field("onUpdateSelect", &Listener::onUpdateSelect)
        .Field("IsRaycastTarget", &Listener::IsRaycastTarget)
        .Static("Get", [](engine::GameObject* go) { return Listener::Get(go); })
        .Static("Get", [](engine::Component* c) { return Listener::Get(c); })
        .Static("AddClick", [](engine::Component* c, Listener::VoidDelegate fn) { return Listener::AddClick(c, fn); })
        .Static("AddEvent", [](engine::Component* c, Listener::EventDelegate fn) { return Listener::AddEvent(c, fn); })
        .Static("DelClick", [](engine::Component* c) { Listener::DelClick(c); })
        .Method("DelClick", [](Listener& l) { l.DelClick(); })
        .Method("DoCallback", &Listener::DoCallback)
        .Method("OnPointerClick", Entry<&Listener::OnPointerClick>)
        .Method("OnPointerDown", Entry<&Listener::OnPointerDown>)
        .Method("OnPointerUp", Entry<&Listener::OnPointerUp>)
        .Method("OnPointerEnter", Entry<&Listener::OnPointerEnter>)
        .Method("OnPointerExit", Entry<&Listener::OnPointerExit>)
        .Method("OnBeginDrag", Entry<&Listener::OnBeginDrag>)
        .Method("OnEndDrag", Entry<&Listener::OnEndDrag>)
        .Method("OnSelect", Entry<&Listener::OnSelect>)
        .Method("OnUpdateSelected", Entry<&Listener::OnUpdateSelected>);

    lua.Class<UIEventTrigger>("UIEventTrigger").Base<engine::Behaviour>().Static("Get", [](engine::GameObject* go) {
        return UIEventTrigger::Get(go);
    });
    // Only the settings are bound; a script can change the timing but has no callback to assign.
    lua.Class<PressGapEvent>("PressGapEvent")
        .Base<engine::Behaviour>()
        .Field("available", &PressGapEvent::available)
        .Field("gap", &PressGapEvent::gap)
        .Field("startDelay", &PressGapEvent::startDelay);
}

}  // namespace game
