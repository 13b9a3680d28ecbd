#pragma once

#include <string>
#include <typeinfo>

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
    /// across scene loads. Never null; valid until its object is destroyed.
    static T* Ins() {
        if (T* known = instance.Get()) return known;
        T* found = engine::FindObjectOfType<T>();
        if (!found) {
            engine::GameObject* go =
                engine::GameObject::Create("_Singleton(" + detail::SimpleTypeName(typeid(T)) + ")");
            found = go->AddComponent<T>();
            engine::DontDestroyOnLoad(go);
        }
        instance = found;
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
