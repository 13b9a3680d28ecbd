#pragma once

#include <string>
#include <typeinfo>

#include "core/log/LogCtrl.h"
#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/Object.h"
#include "engine/World.h"

namespace game {

namespace detail {
/// The unqualified name of a type ("ObjectPooler" for game::ObjectPooler).
std::string SimpleTypeName(const std::type_info& type);
}  // namespace detail

/// A scene component reached as a single instance. Derive as
/// `class Foo : public SingletonMono<Foo>`. Main thread only.
template <class T>
class SingletonMono : public engine::MonoBehaviour {
public:
    /// The live instance: the one already known, else an active T found in the
    /// loaded scenes, else a new T on a new object "_Singleton(<T>)" that is kept
    /// across scene loads. Valid until its object is destroyed. A tear-down (a
    /// destroy, a scene unload or a world reset, with the OnDisable and
    /// OnDestroy calls they make) never makes one: there, with no T alive, the
    /// call logs an error and returns null; tear-down code asks `Existing()`.
    static T* Ins() {
        if (T* live = Existing()) return live;
        const std::string name = detail::SimpleTypeName(typeid(T));
        if (engine::World::Get().TearingDown()) {
            LogCtrl::LogError(name + ".Ins during a tear-down with none alive: none is made");
            return nullptr;
        }
        engine::GameObject* go = engine::GameObject::Create("_Singleton(" + name + ")");
        T* made = go->AddComponent<T>();
        engine::DontDestroyOnLoad(go);
        instance = made;
        return made;
    }
    /// The instance already known or found in the loaded scenes, without making
    /// one; null when there is none.
    static T* Existing() {
        if (T* known = instance.Get()) return known;
        T* found = engine::FindObjectOfType<T>();
        if (found) instance = found;
        return found;
    }

protected:
    SingletonMono() = default;
    SingletonMono(const SingletonMono&) = default;

private:
    // A handle: reads empty once the component's object is gone, so a found
    // instance dies with its scene and the next Ins finds or makes another.
    inline static engine::Ref<T> instance;
};

}  // namespace game
