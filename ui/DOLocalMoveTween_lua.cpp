/*
 * Registers the tweened panel widgets with the Lua state it is given, one chained class
 * description per widget, so that scripts can read fields and start or stop animations by name.
 * The names are plain strings that scripts depend on, so renaming a C++ member leaves scripts
 * working only while its string here stays the same. Members bound by pointer go straight to the
 * C++ class; the overloaded alpha helpers go through small lambdas that also turn ease numbers
 * into the engine's ease values.
 */
#include "engine/lua/Binding.h"
#include "ui/AddSceneObjectTween.h"
#include "ui/AddTaskAnim.h"
#include "ui/CanvasGroupTween.h"
#include "ui/DOLocalMoveTween.h"
#include "ui/InitSpriteRender.h"
#include "ui/TweenExtend.h"
#include "ui/UiLua.h"

namespace game {

namespace {

using engine::Component;
using engine::Tween;

}  // namespace

// The tweened panel widgets. Tweens reach Lua as the tween module's ids
// (0: none); eases as the tweening package's numbers.
void RegisterDOLocalMoveTweenLua(engine::lua::LuaState& lua) {
    lua.Class<CanvasGroupTween>("CanvasGroupTween")
        .Base<engine::Behaviour>()
        .Field("duration", &CanvasGroupTween::duration)
        .Method("SetVisible", &CanvasGroupTween::SetVisible);

    // The fields are bound by member pointer, so a script acts on the live component: a duration
    // or ease it sets is what the C++ code finds when it next reads that field.
    lua.Class<DOLocalMoveTween>("DOLocalMoveTween")
        .Base<engine::Behaviour>()
        .Field("tweenType", &DOLocalMoveTween::tweenType)
        .Field("duration", &DOLocalMoveTween::duration)
        .Field("playOnEnable", &DOLocalMoveTween::playOnEnable)
        .Field("tweenEase", &DOLocalMoveTween::tweenEase)
        .Field("outEase", &DOLocalMoveTween::outEase)
        .Field("inEase", &DOLocalMoveTween::inEase)
        .Field("delay", &DOLocalMoveTween::delay)
        .Method("ResetPos", &DOLocalMoveTween::ResetPos)
        .Method("SetDelayParam", &DOLocalMoveTween::SetDelayParam)
        .Method("BeginMove", &DOLocalMoveTween::BeginMove)
        .Method("DoActiveMove", &DOLocalMoveTween::DoActiveMove)
        .Method("DoMove", &DOLocalMoveTween::DoMove)
        .Method("DoReverseMove", &DOLocalMoveTween::DoReverseMove)
        .Method("StopTweenMove", &DOLocalMoveTween::StopTweenMove);

    // Each row pairs a script name with its enumerator by hand. A new TweenType value needs a row
    // here before scripts can name it.
    lua.Enum<DOLocalMoveTween::TweenType>("DOLocalMoveTween.TweenType",
                                          {{"Top", DOLocalMoveTween::TweenType::Top},
                                           {"Left", DOLocalMoveTween::TweenType::Left},
                                           {"Right", DOLocalMoveTween::TweenType::Right},
                                           {"Bottom", DOLocalMoveTween::TweenType::Bottom},
                                           {"Scale", DOLocalMoveTween::TweenType::Scale},
                                           {"Fade", DOLocalMoveTween::TweenType::Fade}});
    lua.Class<AddTaskAnim>("AddTaskAnim")
        .Base<engine::Behaviour>()
        .Field("tweenEase", &AddTaskAnim::tweenEase)
        .Method("BeginMove", &AddTaskAnim::BeginMove);

    lua.Class<InitSpriteRender>("InitSpriteRender")
        .Base<engine::Behaviour>()
        .Method("InitAlpha", &InitSpriteRender::InitAlpha)
        .Method("ShowAlpha", &InitSpriteRender::ShowAlpha)
        .Method("ShowPanelItemAni", &InitSpriteRender::ShowPanelItemAni);

    // Adds no members of its own: scripts get the type and what it takes from Behaviour.
    lua.Class<AddSceneObjectTween>("AddSceneObjectTween").Base<engine::Behaviour>();

    // DOAlpha is overloaded, so a bare function address would be ambiguous; each lambda picks one
    // overload. The four forms share one script name and differ in argument count, from three to
    // six.
    lua.Class<TweenExtend>("TweenExtend")
        .Static("DOAlpha", [](const Component* target, float endAlpha,
                              bool includeChildren) { return TweenExtend::DOAlpha(target, endAlpha, includeChildren); })
        .Static("DOAlpha",
                [](const Component* target, float endAlpha, float duration, bool includeChildren) {
                    return TweenExtend::DOAlpha(target, endAlpha, duration, includeChildren);
                })
        .Static("DOAlpha",
                [](const Component* target, float endAlpha, float duration, int ease, bool includeChildren) {
                    // This form has no begin alpha, so it passes -1 in that place: (target, 0.5,
                    // 0.3, ease, true) becomes (target, -1, 0.5, 0.3, ease, true).
                    return TweenExtend::DOAlpha(target, -1.0f, endAlpha, duration, Tween::EaseOfNumber(ease),
                                                includeChildren);
                })
        .Static("DOAlpha",
                [](const Component* target, float beginAlpha, float endAlpha, float duration, int ease,
                   bool includeChildren) {
                    return TweenExtend::DOAlpha(target, beginAlpha, endAlpha, duration, Tween::EaseOfNumber(ease),
                                                includeChildren);
                })
        .Static("To", engine::lua::Fn<&TweenExtend::To>);
}

}  // namespace game
