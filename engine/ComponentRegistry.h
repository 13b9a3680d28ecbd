#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/Component.h"

namespace engine {

/// Maps component type names (as scene and template files write them) to
/// factories, and concrete types to cloners used by Instantiate.
class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;
    using Cloner = std::function<std::unique_ptr<Component>(const Component&)>;

    /// Registers T under `name` so files can name it. T must be default- and
    /// copy-constructible (the copy is what Instantiate makes).
    template <class T>
    static void Register(const std::string& name) {
        static_assert(std::is_base_of_v<Component, T>);
        AddFactory(name, std::type_index(typeid(T)), [name] {
            auto c = std::make_unique<T>();
            if constexpr (std::is_base_of_v<Behaviour, T>) Behaviour::NoteFrameHooks(*c);
            SetTypeName(*c, name);
            return std::unique_ptr<Component>(std::move(c));
        });
        EnsureCloner<T>();
    }

    /// Records how to copy T (done by AddComponent for copyable types).
    template <class T>
    static void EnsureCloner() {
        if constexpr (std::is_copy_constructible_v<T>) {
            AddCloner(std::type_index(typeid(T)), [](const Component& c) {
                return std::unique_ptr<Component>(std::make_unique<T>(static_cast<const T&>(c)));
            });
        }
    }

    /// A new component of the named type, or null when no such type is registered.
    static std::unique_ptr<Component> Create(const std::string& name);
    /// A copy of `component`, or null when its type cannot be copied.
    static std::unique_ptr<Component> Clone(const Component& component);
    static bool Has(const std::string& name);
    static std::vector<std::string> Names();

private:
    static void AddFactory(const std::string& name, std::type_index type, Factory factory);
    static void AddCloner(std::type_index type, Cloner cloner);
    static void SetTypeName(Component& c, const std::string& name);
};

}  // namespace engine
