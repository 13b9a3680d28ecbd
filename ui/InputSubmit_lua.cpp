/*
 * Binds the components to Lua with one chain per class, listing the members that scripts get.
 * InputDrag and NewItemOnDrag list none of their own and just name their base.
 */
#include "engine/lua/Binding.h"
#include "ui/ButtonCD.h"
#include "ui/InputDrag.h"
#include "ui/InputSubmit.h"
#include "ui/ItemOnDrag.h"
#include "ui/NewItemOnDrag.h"
#include "ui/ToggleExtend.h"
#include "ui/UiLua.h"
#include "ui/UiLua_private.h"

namespace game {

// Text input, toggles and the small drag and cooldown components.
void RegisterInputSubmitLua(engine::lua::LuaState& lua) {
    lua.Class<InputSubmit>("InputSubmit")
        .Base<engine::InputField>()
        .Method("InitEndEditEvent", &InputSubmit::InitEndEditEvent)
        .Method("AddValidateEvent", &InputSubmit::AddValidateEvent)
        .Method("AddValidateCharNumEvent", &InputSubmit::AddValidateCharNumEvent)
        .Method("OnSubmit", &EventEntry<InputSubmit, &InputSubmit::OnSubmit>);
    // The lambda turns the ToggleExtend call, which takes the toggle as an argument, into a method
    // that Lua calls on the toggle itself.
    lua.Class<engine::Toggle>("Toggle").Method(
        "OnValueChanged",
        [](engine::Toggle* t, engine::Delegate<void(bool)> fn) { ToggleExtend::OnValueChanged(t, fn); });
    lua.Class<InputDrag>("InputDrag").Base<engine::Behaviour>();
    // Scripts can read the last pointer position but not set it; the drag handlers own that value.
    lua.Class<ItemOnDrag>("ItemOnDrag").Base<engine::Behaviour>().ReadOnlyField("mCurPos", &ItemOnDrag::mCurPos);
    lua.Class<NewItemOnDrag>("NewItemOnDrag").Base<engine::Behaviour>();
    lua.Class<ButtonCD>("ButtonCD")
        .Base<engine::Behaviour>()
        .Field("CD", &ButtonCD::CD)
        .Field("isChangeColor", &ButtonCD::isChangeColor);
}

}  // namespace game
