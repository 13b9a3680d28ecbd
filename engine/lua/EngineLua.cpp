/*
 * Describes engine classes and static services to the Lua binding layer. The entry point makes two
 * passes over one LuaState: first the object classes, where a base is declared ahead of the
 * classes that name it, then the classes that offer only static members. Members bind straight to
 * C++ ones where they can; lambdas adapt those that need a chosen overload, a converted type or an
 * error. Component lookup by name is a raw Lua function that reads the class records these
 * registrations fill in.
 */
#include "engine/lua/EngineLua.h"

#include <string>
#include <typeindex>

#include "engine/Animator.h"
#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/Renderer.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/lua/Binding.h"

namespace engine::lua {
namespace {

// True when the component's registered Lua class, or one of its registered
// bases, is called `name`, or when the component type registry knows it so.
bool IsNamed(lua_State* L, const Component& component, const char* name) {
    if (component.TypeName() == name) return true;
    // Climbing through base lets a request for "Behaviour" match an Animator, which names
    // Behaviour as its base. A null record ends the loop at once, so a type without one can match
    // only by TypeName.
    for (const ClassInfo* cls = detail::FindClass(L, std::type_index(typeid(component))); cls; cls = cls->base) {
        // A record not marked registered cannot match, but the climb still goes on to its bases.
        if (cls->registered && cls->name == name) return true;
    }
    return false;
}

// go:GetComponent(typeName): the first component of that registered type, or nil.
int GetComponentByName(lua_State* L) {
    GameObject* go = detail::GetObjectPointer<GameObject>(L, 1);
    if (!go) return luaL_error(L, "GameObject.GetComponent: expected a GameObject, got %s", luaL_typename(L, 1));
    // Raises a Lua error if the argument is not a string or number. The pointer stays valid
    // through the loop because the string remains in stack slot 2.
    const char* name = luaL_checkstring(L, 2);
    for (const auto& component : go->Components()) {
        if (IsNamed(L, *component, name)) {
            // When several components match, the order of Components() decides. Lua is handed the
            // raw pointer, while the smart pointer in the list keeps its ownership.
            detail::PushObjectPointer<Component>(L, component.get());
            return 1;
        }
    }
    lua_pushnil(L);
    return 1;
}

void RegisterObjects(LuaState& lua) {
    // A property given one accessor has no setter here, so scripts change the active state through
    // SetActive, and a write to tag runs SetTag.
    lua.Class<GameObject>("GameObject")
        .Field("name", &GameObject::name)
        .Field("layer", &GameObject::layer)
        .Property(
            "tag", [](const GameObject& go) { return go.tag(); },
            [](GameObject& go, const std::string& tag) { go.SetTag(tag); })
        .Property("activeSelf", &GameObject::activeSelf)
        .Property("activeInHierarchy", &GameObject::activeInHierarchy)
        .Property("transform", &GameObject::transform)
        .Method("SetActive", &GameObject::SetActive)
        .Raw("GetComponent", &GetComponentByName);

    lua.Class<Component>("Component")
        .Property("gameObject", &Component::gameObject)
        .Property("transform", &Component::transform);

    lua.Class<Behaviour>("Behaviour")
        .Base<Component>()
        .Property("enabled", &Behaviour::enabled, &Behaviour::SetEnabled);

    // Play is registered for one, two and three arguments after self. Each lambda spells out its
    // call, since a member pointer carries no default arguments and cannot by itself choose
    // between overloads.
    lua.Class<Animator>("Animator")
        .Base<Behaviour>()
        .Field("speed", &Animator::speed)
        .Method("Play", [](Animator& a, const std::string& state) { a.Play(state); })
        .Method("Play", [](Animator& a, const std::string& state, int layer) { a.Play(state, layer); })
        .Method("Play", [](Animator& a, const std::string& state, int layer,
                           float normalizedTime) { a.Play(state, layer, normalizedTime); })
        .Method("SetTrigger", &Animator::SetTrigger)
        .Method("ResetTrigger", &Animator::ResetTrigger)
        .Method("SetBool", &Animator::SetBool)
        .Method("SetInteger", &Animator::SetInteger)
        .Method("SetFloat", &Animator::SetFloat)
        .Method("GetBool", &Animator::GetBool)
        .Method("GetInteger", &Animator::GetInteger)
        .Method("GetFloat", &Animator::GetFloat);

    // Assigning parent makes the same one-argument SetParent call as the method of that name, so
    // both forms treat the world position alike.
    lua.Class<Transform>("Transform")
        .Base<Component>()
        .Property("position", &Transform::position, &Transform::SetPosition)
        .Property("localPosition", &Transform::localPosition, &Transform::SetLocalPosition)
        .Property("localScale", &Transform::localScale, &Transform::SetLocalScale)
        .Property("parent", &Transform::parent, [](Transform& t, Transform* parent) { t.SetParent(parent); })
        .Property("childCount", &Transform::childCount)
        .Method("GetChild",
                [](const Transform& t, int index) {
                    // A null child becomes a script error instead of a nil result. If index 5
                    // yields null on a transform with 2 children, the text ends "index 5 is out of
                    // range (childCount 2)". Find has no such check and passes its result on.
                    Transform* child = t.GetChild(index);
                    if (!child) {
                        throw ScriptError("Transform.GetChild: index " + std::to_string(index) +
                                          " is out of range (childCount " + std::to_string(t.childCount()) + ")");
                    }
                    return child;
                })
        .Method("Find", [](const Transform& t, const std::string& path) { return t.Find(path); })
        .Method("SetParent", [](Transform& t, Transform* parent) { t.SetParent(parent); })
        .Method("SetParent", [](Transform& t, Transform* parent, bool worldPositionStays) {
            t.SetParent(parent, worldPositionStays);
        });

    // Passed through to the game's conversions (board to UI positions).
    lua.Class<Camera>("Camera").Base<Behaviour>();
    lua.Class<ParticleSystem>("ParticleSystem").Base<Behaviour>().Property("isPlaying", &ParticleSystem::isPlaying);
    // Even without members of its own, the registration gives the type a name and a base for
    // component lookup to follow.
    lua.Class<RectTransform>("RectTransform").Base<Component>();
}

void RegisterStatics(LuaState& lua) {
    lua.Class<Time>("Time")
        .StaticProperty("deltaTime", &Time::deltaTime)
        .StaticProperty("time", &Time::time)
        .StaticProperty("frameCount", &Time::frameCount)
        .StaticProperty("timeScale", &Time::timeScale, &Time::SetTimeScale);

    // The lambdas read these values when a script asks, not at registration. Scripts see platform
    // as an integer, so changing its numeric values changes what they compare against.
    lua.Class<Application>("Application")
        .StaticProperty("platform", [] { return static_cast<int>(Application::platform); })
        .StaticProperty("version", []() -> std::string { return Application::version; })
        .StaticProperty("persistentDataPath", []() -> std::string { return Application::persistentDataPath; });

    lua.Class<Debug>("Debug").Static("Log", [](const Value& message) { Debug::Log(message.ToString()); });
}

}  // namespace

void RegisterEngineLua(LuaState& lua) {
    RegisterObjects(lua);
    RegisterStatics(lua);
}

}  // namespace engine::lua
