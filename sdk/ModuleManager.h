#pragma once

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "sdk/BaseModule.h"

namespace game {

/// Owns one instance of every SDK module, created in the fixed roster order
/// (which is also the order in which they hear each event).
class ModuleManager {
public:
    /// Creates the roster.
    ModuleManager();
    ModuleManager(const ModuleManager&) = delete;
    ModuleManager& operator=(const ModuleManager&) = delete;

    /// Calls OnInit of every module in roster order.
    void OnInit();

    /// The module whose class is exactly T (a derived class does not match), or null.
    template <class T>
    T* Module() const {
        for (const auto& module : _moduleList) {
            BaseModule& instance = *module;
            if (typeid(instance) == typeid(T)) return static_cast<T*>(module.get());
        }
        return nullptr;
    }
    /// The first module whose class name without namespace is `moduleName`, or null.
    BaseModule* GetModule(const std::string& moduleName) const;
    /// The modules in roster order; valid while the manager lives.
    const std::vector<std::unique_ptr<BaseModule>>& Modules() const { return _moduleList; }

private:
    std::vector<std::unique_ptr<BaseModule>> _moduleList;
};

}  // namespace game
