/*
 * Makes the tweens callable from Lua: the class of tween functions, the easing names and three
 * updater components a script can hold. For Parabola and Swing a lambda stands between script and
 * C++, one per argument list, and passes its arguments straight through, with {} in the callback
 * slots a short form does not offer. The remaining functions are bound directly by address. The
 * code keeps no state of its own; it all runs inside one registration call on the Lua state it is
 * given.
 */
#include "engine/GameObject.h"
#include "engine/lua/Binding.h"
#include "ui/BTween.h"
#include "ui/ParabolaUpdate.h"
#include "ui/SwingUpdate.h"
#include "ui/UiLua.h"
#include "ui/ValueUpdate.h"

namespace game {

namespace {

using engine::GameObject;
using Action = BTween::Action;
using TweenEvent = BTween::TweenEvent;

}  // namespace

// Parabola is registered with 5, 6, 7, 8, 9 and 11 arguments and Swing with 6, 7 and 8, so no two
// forms of a name share a count and the count alone tells them apart; a new form should keep to
// that. StopParabola, StopSwing and Value are named by address, which needs a single function
// behind each name: a C++ overload would make the address ambiguous.
void RegisterBTweenLua(engine::lua::LuaState& lua) {
    // A Lua callback cannot tell the plain form from the one with the object:
    // the short forms pass the object (an extra argument Lua ignores).
    lua.Class<BTween>("LuaFramework.BTween")
        .Constructor<>()
        .Method("Linear", &BTween::Linear)
        .Method("Ease", &BTween::Ease)
        .Static("Parabola", [](float delay, GameObject* go, glm::vec3 to, float height,
                               float delta) { BTween::Parabola(delay, go, to, height, delta); })
        .Static("Parabola", [](float delay, GameObject* go, glm::vec3 to, float height, float delta,
                               bool world) { BTween::Parabola(delay, go, to, height, delta, world); })
        .Static("Parabola", [](float delay, GameObject* go, glm::vec3 to, float height, float delta, bool world,
                               float bounce) { BTween::Parabola(delay, go, to, height, delta, world, bounce); })
        .Static("Parabola",
                [](float delay, GameObject* go, glm::vec3 to, float height, float delta, bool world, float bounce,
                   TweenEvent landing) { BTween::Parabola(delay, go, to, height, delta, world, bounce, {}, landing); })
        .Static("Parabola",
                [](float delay, GameObject* go, glm::vec3 to, float height, float delta, bool world, float bounce,
                   TweenEvent landing, TweenEvent end) {
                    // The C++ order is landing, landing with object, end, end with object. The
                    // script's two functions go to the second and fourth slot, and {} leaves the
                    // two plain slots default-constructed.
                    BTween::Parabola(delay, go, to, height, delta, world, bounce, {}, landing, {}, end);
                })
        .Static("Parabola",
                [](float delay, GameObject* go, glm::vec3 to, float height, float delta, bool world, float bounce,
                   Action landing, TweenEvent landingWithParam, Action end, TweenEvent endWithParam) {
                    // All four callbacks go by position, so a script that wants just the last one
                    // still has to supply something for the three before it.
                    BTween::Parabola(delay, go, to, height, delta, world, bounce, landing, landingWithParam, end,
                                     endWithParam);
                })
        .Static("StopParabola", engine::lua::Fn<&BTween::StopParabola>)
        .Static("Swing", [](float delay, GameObject* go, float angle, float speed, float time,
                            bool damping) { BTween::Swing(delay, go, angle, speed, time, damping); })
        .Static("Swing", [](float delay, GameObject* go, float angle, float speed, float time, bool damping,
                            TweenEvent end) { BTween::Swing(delay, go, angle, speed, time, damping, {}, end); })
        .Static(
            "Swing",
            [](float delay, GameObject* go, float angle, float speed, float time, bool damping, Action end,
               TweenEvent endWithParam) { BTween::Swing(delay, go, angle, speed, time, damping, end, endWithParam); })
        .Static("StopSwing", engine::lua::Fn<&BTween::StopSwing>)
        .Static("Value", engine::lua::Fn<&BTween::Value>);

    // Scripts go by the name on the left, which is tied to the enumerator and not to a number, so
    // reordering the C++ enum does not disturb them. A new easing has no name in Lua until it gets
    // a row here.
    lua.Enum<BEaseType>("BEaseType", {{"Linear", BEaseType::Linear},
                                      {"ExpoIn", BEaseType::ExpoIn},
                                      {"ExpoOut", BEaseType::ExpoOut},
                                      {"ExpoInOut", BEaseType::ExpoInOut},
                                      {"SineIn", BEaseType::SineIn},
                                      {"SineOut", BEaseType::SineOut},
                                      {"SineInOut", BEaseType::SineInOut},
                                      {"ElasticIn", BEaseType::ElasticIn},
                                      {"ElasticOut", BEaseType::ElasticOut},
                                      {"ElasticInOut", BEaseType::ElasticInOut},
                                      {"BackIn", BEaseType::BackIn},
                                      {"BackOut", BEaseType::BackOut},
                                      {"BackInOut", BEaseType::BackInOut},
                                      {"BounceIn", BEaseType::BounceIn},
                                      {"BounceOut", BEaseType::BounceOut},
                                      {"BounceInOut", BEaseType::BounceInOut}});

    // Plain fields can be assigned from a script that holds the component; the read-only ones,
    // here the target and the delay flag, can just be looked at.
    lua.Class<ParabolaUpdate>("ParabolaUpdate")
        .Base<engine::Behaviour>()
        .Field("t", &ParabolaUpdate::t)
        .Field("delta", &ParabolaUpdate::delta)
        .Field("elasticity", &ParabolaUpdate::elasticity)
        .Field("worldSpace", &ParabolaUpdate::worldSpace)
        .ReadOnlyField("delayFinished", &ParabolaUpdate::delayFinished)
        .ReadOnlyField("toPos", &ParabolaUpdate::toPos)
        .Method("IsDowning", &ParabolaUpdate::IsDowning);
    // Speed, time and damping are open to scripts, while the delay flag and the default angle stay
    // under C++ control.
    lua.Class<SwingUpdate>("SwingUpdate")
        .Base<engine::Behaviour>()
        .Field("speed", &SwingUpdate::speed)
        .Field("swingTime", &SwingUpdate::swingTime)
        .Field("useDamping", &SwingUpdate::useDamping)
        .ReadOnlyField("delayFinished", &SwingUpdate::delayFinished)
        .ReadOnlyField("defaultAngle", &SwingUpdate::defaultAngle);
    // No field can be written from Lua here; scripts read the progress and may call Destroy.
    lua.Class<ValueUpdate>("ValueUpdate")
        .Base<engine::Behaviour>()
        .ReadOnlyField("t", &ValueUpdate::t)
        .ReadOnlyField("d", &ValueUpdate::d)
        .ReadOnlyField("toValue", &ValueUpdate::toValue)
        .Method("Destroy", &ValueUpdate::Destroy);
}

}  // namespace game
