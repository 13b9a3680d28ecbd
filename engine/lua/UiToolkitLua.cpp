/*
 * Makes the engine's UI components and their pointer event data usable from Lua scripts. One
 * function describes each type to the LuaState through chained calls that give its script name,
 * its base and its members. Fields are bound straight to data members, while properties go through
 * accessor functions.
 */
#include "engine/lua/UiToolkitLua.h"

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/CanvasGroup.h"
#include "engine/EventTrigger.h"
#include "engine/Graphic.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/RawImage.h"
#include "engine/ScrollRect.h"
#include "engine/Text.h"
#include "engine/Toggle.h"
#include "engine/lua/Binding.h"

namespace engine::lua {

// Graphic is registered ahead of Image, RawImage and Text, which name it as their base; keep that
// order when adding types.
void RegisterUiToolkitLua(LuaState& lua) {
    lua.Class<Graphic>("Graphic")
        .Base<Behaviour>()
        .Field("color", &Graphic::color)
        .Field("raycastTarget", &Graphic::raycastTarget);
    lua.Class<Image>("Image")
        .Base<Graphic>()
        .Field("fillAmount", &Image::fillAmount)
        .Method("SetNativeSize", &Image::SetNativeSize);
    // Adds no members of its own; color and raycastTarget are declared on its base, Graphic.
    lua.Class<RawImage>("RawImage").Base<Graphic>();
    lua.Class<Text>("Text").Base<Graphic>().Field("text", &Text::text).Field("fontSize", &Text::fontSize);
    lua.Class<CanvasGroup>("CanvasGroup")
        .Base<Component>()
        .Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    lua.Class<Canvas>("Canvas")
        .Base<Behaviour>()
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("overrideSorting", &Canvas::overrideSorting);
    lua.Class<Button>("Button").Base<Behaviour>().Field("interactable", &Button::interactable);
    // isOn is bound as a property, so a script's assignment runs SetIsOn instead of writing a
    // member directly.
    lua.Class<Toggle>("Toggle")
        .Base<Behaviour>()
        .Field("interactable", &Toggle::interactable)
        .Property("isOn", &Toggle::isOn, &Toggle::SetIsOn);
    // The text property uses lambdas to give the binding one plain getter and one plain setter
    // signature; assignment goes through SetText.
    lua.Class<InputField>("InputField")
        .Base<Behaviour>()
        .Property(
            "text", [](const InputField& f) { return f.text(); },
            [](InputField& f, const std::string& s) { f.SetText(s); })
        .Property("caretPosition", &InputField::caretPosition)
        .Field("interactable", &InputField::interactable)
        .Method("ActivateInputField", &InputField::ActivateInputField);
    lua.Class<ScrollRect>("ScrollRect")
        .Base<Behaviour>()
        .Field("horizontal", &ScrollRect::horizontal)
        .Field("vertical", &ScrollRect::vertical)
        .Property("normalizedPosition", &ScrollRect::normalizedPosition, &ScrollRect::SetNormalizedPosition);
    lua.Class<EventTrigger>("EventTrigger").Base<Behaviour>();
    // Declared without a base, unlike the component types above.
    lua.Class<PointerEventData>("PointerEventData")
        .Field("position", &PointerEventData::position)
        .Field("pressPosition", &PointerEventData::pressPosition)
        .Field("delta", &PointerEventData::delta)
        .Field("dragging", &PointerEventData::dragging);
}

}  // namespace engine::lua
