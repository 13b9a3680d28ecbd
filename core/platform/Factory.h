#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

namespace game::SDK::Scripts::Utils {

/// Creation of objects by type name. A type is found by name once it was
/// registered under its direct base with the constructor arguments it takes.
class Factory {
public:
    /// A new T made with its parameterless constructor.
    template <class T>
    static std::unique_ptr<T> Create() {
        return std::make_unique<T>();
    }

    /// A new object of the type registered as `typeName` under base T, made
    /// with the registered constructor that takes exactly `args` (decayed);
    /// null with the error line "load type error " + typeName + " ==> " + why
    /// for an unknown name, or "type error " + why for any other failure.
    template <class T, class... Args>
    static std::unique_ptr<T> Create(const std::string& typeName, Args&&... args);

    /// The type of simple name `typeName` whose direct base is T, made with its
    /// parameterless constructor; null when there is none.
    template <class T>
    static std::unique_ptr<T> _Create(const std::string& typeName);

    /// Makes Derived known by `typeName` to creations of Base with CtorArgs.
    template <class Base, class Derived, class... CtorArgs>
    static void Register(const std::string& typeName) {
        static_assert(std::is_base_of_v<Base, Derived>);
        std::function<std::unique_ptr<Base>(CtorArgs...)> make = [](CtorArgs... a) -> std::unique_ptr<Base> {
            return std::make_unique<Derived>(std::forward<CtorArgs>(a)...);
        };
        Add(typeName, typeid(Base), typeid(std::tuple<CtorArgs...>), std::any(std::move(make)));
    }

    /// Tests: forgets every registration.
    static void Clear();

private:
    enum class Found { Unknown, OtherBase, OtherArguments, Match };
    static void Add(const std::string& name, std::type_index base, std::type_index args, std::any make);
    static Found Find(const std::string& name, std::type_index base, std::type_index args, std::any& make);
    static void LogError(const std::string& message);
    static std::string Describe(Found found, const std::string& name);
};

template <class T, class... Args>
std::unique_ptr<T> Factory::Create(const std::string& typeName, Args&&... args) {
    using Make = std::function<std::unique_ptr<T>(std::decay_t<Args>...)>;
    std::any make;
    const Found found = Find(typeName, typeid(T), typeid(std::tuple<std::decay_t<Args>...>), make);
    if (found == Found::Unknown) {
        LogError("load type error " + typeName + " ==> " + Describe(found, typeName));
        return nullptr;
    }
    if (found != Found::Match) {
        LogError("type error " + Describe(found, typeName));
        return nullptr;
    }
    try {
        return std::any_cast<const Make&>(make)(std::forward<Args>(args)...);
    } catch (const std::exception& e) {
        LogError(std::string("type error ") + e.what());
    } catch (...) {
        LogError("type error unknown failure creating " + typeName);
    }
    return nullptr;
}

template <class T>
std::unique_ptr<T> Factory::_Create(const std::string& typeName) {
    std::any make;
    if (Find(typeName, typeid(T), typeid(std::tuple<>), make) != Found::Match) return nullptr;
    return std::any_cast<const std::function<std::unique_ptr<T>()>&>(make)();
}

}  // namespace game::SDK::Scripts::Utils
