/*
 * Exposes the masks, guides, effect-order components and small UI helpers to Lua scripts. One
 * function fills the given Lua state: a class gets its script name, a base where one is given, and
 * then the members scripts may use. In the two inheritance chains registered here, from Mask and
 * from SpotlightGuide, the base comes before its derived classes. C++ forms that differ in their
 * parameters share one Lua name, with small lambdas for the shorter ones. A closing Lua chunk adds
 * one more function to a class that is already registered.
 */
#include "engine/lua/Binding.h"
#include "engine/lua/LuaState.h"
#include "ui/EffectUIDepthAnchor.h"
#include "ui/EventPermeate.h"
#include "ui/LabUIMask.h"
#include "ui/MyBingAtlas.h"
#include "ui/MyUIMask.h"
#include "ui/MyUIParticleMask.h"
#include "ui/ResetParticleRange.h"
#include "ui/SingleTipsGuide.h"
#include "ui/TestGraphicRaycaster.h"
#include "ui/TipsGuide.h"
#include "ui/UICommonTool.h"
#include "ui/UIGray.h"
#include "ui/UIUtil.h"
#include "ui/UiLua.h"
#include "ui/UiLua_private.h"

namespace game {

namespace {

using engine::Component;
using engine::GameObject;
using engine::Graphic;
using engine::Transform;

// Lets the Component forms of SetNodeActive and IsActive reuse the GameObject ones; a null
// component becomes a null object, which is passed on to UICommonTool.
GameObject* ObjectOf(Component* c) {
    return c ? c->gameObject() : nullptr;
}

}  // namespace

// Masks, spotlight guides, effect order and the small UI tools.
void RegisterMyUIMaskLua(engine::lua::LuaState& lua) {
    lua.Class<engine::Mask>("Mask").Base<engine::Behaviour>().Field("showMaskGraphic", &engine::Mask::showMaskGraphic);
    // The four bounds are read-only for scripts, because AddChildEff relies on them as a stored
    // measurement; a script changes them by calling SetEff.
    lua.Class<MyUIMask>("MyUIMask")
        .Base<engine::Mask>()
        .ReadOnlyField("minX", &MyUIMask::minX)
        .ReadOnlyField("minY", &MyUIMask::minY)
        .ReadOnlyField("maxX", &MyUIMask::maxX)
        .ReadOnlyField("maxY", &MyUIMask::maxY)
        .Method("SetEff", &MyUIMask::SetEff)
        .Method("AddChildEff", &MyUIMask::AddChildEff);
    // This class is no component, so it has no base and is used through its static SetEff; the
    // rectangle helpers stay on the C++ side.
    lua.Class<MyUIParticleMask>("MyUIParticleMask").Static("SetEff", engine::lua::Fn<&MyUIParticleMask::SetEff>);
    lua.Class<LabUIMask>("LabUIMask").Base<engine::Mask>();
    lua.Class<ResetParticleRange>("ResetParticleRange")
        .Base<engine::Behaviour>()
        .Field("reset", &ResetParticleRange::reset);
    // Scripts may write offset and target, while lastDepth can only be read.
    lua.Class<EffectUIDepthAnchor>("EffectUIDepthAnchor")
        .Base<engine::Behaviour>()
        .Field("offset", &EffectUIDepthAnchor::offset)
        .Field("target", &EffectUIDepthAnchor::target)
        .ReadOnlyField("lastDepth", &EffectUIDepthAnchor::lastDepth)
        .Static("AddAnchor", engine::lua::Fn<&EffectUIDepthAnchor::AddAnchor>);

    lua.Class<SpotlightGuide>("SpotlightGuide")
        .Base<engine::Behaviour>()
        .ReadOnlyField("diameter", &SpotlightGuide::diameter)
        .ReadOnlyField("current", &SpotlightGuide::current)
        .Method("SetShowTarget", &SpotlightGuide::SetShowTarget)
        .Method("WordToCanvasPos", [](const SpotlightGuide&, const engine::Canvas* canvas, glm::vec3 point) {
            // The C++ function is static, but scripts call it on a guide object; the lambda takes
            // that object as its first parameter and ignores it.
            return SpotlightGuide::WordToCanvasPos(canvas, point);
        });
    lua.Class<SingleTipsGuide>("SingleTipsGuide")
        .Base<SpotlightGuide>()
        .ReadOnlyField("isFinal", &SingleTipsGuide::isFinal)
        .Method("SetTarget", &SingleTipsGuide::SetTarget);
    lua.Class<TipsGuide>("TipsGuide").Base<SpotlightGuide>().Method("SetTarget", &TipsGuide::SetTarget);
    // Each pointer handler is bound through its own EventEntry instantiation, not as a plain
    // member function.
    lua.Class<EventPermeate>("EventPermeate")
        .Base<engine::Behaviour>()
        .Field("target", &EventPermeate::target)
        .Field("target1", &EventPermeate::target1)
        .Method("OnPointerDown", &EventEntry<EventPermeate, &EventPermeate::OnPointerDown>)
        .Method("OnPointerUp", &EventEntry<EventPermeate, &EventPermeate::OnPointerUp>)
        .Method("OnPointerClick", &EventEntry<EventPermeate, &EventPermeate::OnPointerClick>);
    // Assigning isGray runs SetIsGray, whereas OnlySelf is a plain field whose assignment runs no
    // setter.
    lua.Class<UIGray>("UIGray")
        .Base<engine::Behaviour>()
        .Field("OnlySelf", &UIGray::OnlySelf)
        .Property("isGray", &UIGray::isGray, &UIGray::SetIsGray);
    // Scripts can name this type, but its atlas list is not bound.
    lua.Class<MyBingAtlas>("MyBingAtlas").Base<engine::Behaviour>();
    // Scripts get the number of raycast results, not the results themselves; resultCount has no
    // setter.
    lua.Class<TestGraphicRaycaster>("TestGraphicRaycaster")
        .Base<engine::Behaviour>()
        .Method("ClearRaycastResults", &TestGraphicRaycaster::ClearRaycastResults)
        .Property("resultCount",
                  [](const TestGraphicRaycaster& r) { return static_cast<int>(r.m_RaycastResults.size()); });

    // A function pointer carries no default arguments, so each shorter form needs a lambda that
    // fills in the rest. Some forms differ in their argument count: SetPos takes 2 with a vector,
    // 4 with three numbers and 5 with a reference transform as well. A new form under an existing
    // name must stay distinguishable from the others by count or type.
    lua.Class<UIUtil>("UIUtil")
        .Static("GetUIEffect", [](const std::string& path, Transform* parent,
                                  Graphic* target) { return UIUtil::GetUIEffect(path, parent, target); })
        .Static("GetUIEffect", engine::lua::Fn<&UIUtil::GetUIEffect>)
        .Static("AddEffectAnchor", [](GameObject* go, int offset) { UIUtil::AddEffectAnchor(go, nullptr, offset); })
        .Static("AddEffectAnchor", engine::lua::Fn<&UIUtil::AddEffectAnchor>)
        .Static("SetLocalPos", engine::lua::Fn<&UIUtil::SetLocalPos>)
        .Static("SetPos", [](Transform* t, float x, float y, float z) { UIUtil::SetPos(t, x, y, z); })
        .Static("SetPos", [](Transform* t, glm::vec3 p) { UIUtil::SetPos(t, p.x, p.y, p.z); })
        .Static("SetPos", [](Transform* t, const Transform* reference, float x, float y,
                             float z) { UIUtil::SetPos(t, reference, x, y, z); })
        .Static("SetLocalRotation", engine::lua::Fn<&UIUtil::SetLocalRotation>)
        .Static("GetChildByName",
                [](const Transform* parent, const std::string& name) { return UIUtil::GetChildByName(parent, name); })
        .Static("GetChildByName",
                [](const Transform* parent, const std::string& typeName, const std::string& name) {
                    // The three-argument form equals the four-argument one with deep set to false.
                    return UIUtil::GetChildByName(parent, typeName, name, false);
                })
        .Static("GetChildByName", [](const Transform* parent, const std::string& typeName, const std::string& name,
                                     bool deep) { return UIUtil::GetChildByName(parent, typeName, name, deep); })
        .Static("ScaleParticleSystem", engine::lua::Fn<&UIUtil::ScaleParticleSystem>)
        .Static("SetLayer", engine::lua::Fn<&UIUtil::SetLayer>)
        .Static("GetMousePosition", engine::lua::Fn<&UIUtil::GetMousePosition>)
        .Static("AsStringArray", engine::lua::Fn<&UIUtil::AsStringArray>);

    // The GameObject and Component forms take the same number of arguments, so only the type of
    // the first tells them apart. The Lua chunk after this registration needs the global
    // UICommonTool to exist already; it uses rawset to store GetComponent directly in the table,
    // past any __newindex handler. That function returns nil for a null component.
    lua.Class<UICommonTool>("UICommonTool")
        .Static("SetNodeActive", [](GameObject* go, bool active) { UICommonTool::SetNodeActive(go, active); })
        .Static("SetNodeActive", [](Component* c, bool active) { UICommonTool::SetNodeActive(ObjectOf(c), active); })
        .Static("IsActive",
                [](const GameObject* go, bool inHierarchy) { return UICommonTool::IsActive(go, inHierarchy); })
        .Static("IsActive",
                [](Component* c, bool inHierarchy) { return UICommonTool::IsActive(ObjectOf(c), inHierarchy); });
    // By the name scripts know a class by, as GameObject:GetComponent does.
    lua.DoString(R"(
        rawset(UICommonTool, "GetComponent", function(component, typeName)
            if IsNull(component) then return nil end
            return component.gameObject:GetComponent(typeName)
        end))",
                 "=UICommonTool");
}

}  // namespace game
