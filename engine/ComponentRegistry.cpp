/*
 * Keeps one shared set of tables that turns a type name into a new component and an existing
 * component into a copy. Registration fills the tables; Create looks up by name, Clone by concrete
 * type, and both return null on a miss.
 */
#include "engine/ComponentRegistry.h"

#include <algorithm>
#include <mutex>

namespace engine {
namespace {

struct RegistryData {
    std::unordered_map<std::string, ComponentRegistry::Factory> factories;
    std::unordered_map<std::type_index, ComponentRegistry::Cloner> cloners;
    std::unordered_map<std::type_index, std::string> names;
};

// Built on the first call, so a registration that runs during static initialisation still finds
// the maps ready.
RegistryData& Data() {
    static RegistryData data;
    return data;
}

}  // namespace

void ComponentRegistry::AddFactory(const std::string& name, std::type_index type, Factory factory) {
    // Registering a name again replaces its factory, whereas AddCloner keeps the first cloner
    // given for a type.
    Data().factories[name] = std::move(factory);
    Data().names[type] = name;
}

void ComponentRegistry::AddCloner(std::type_index type, Cloner cloner) {
    Data().cloners.try_emplace(type, std::move(cloner));
}

void ComponentRegistry::SetTypeName(Component& c, const std::string& name) {
    c.typeName_ = name;
}

std::unique_ptr<Component> ComponentRegistry::Create(const std::string& name) {
    auto it = Data().factories.find(name);
    if (it == Data().factories.end()) return nullptr;
    return it->second();
}

std::unique_ptr<Component> ComponentRegistry::Clone(const Component& component) {
    // typeid on a reference yields the dynamic type, so a derived component finds its own cloner.
    auto it = Data().cloners.find(std::type_index(typeid(component)));
    if (it == Data().cloners.end()) return nullptr;
    auto copy = it->second(component);
    copy->typeName_ = component.typeName_;
    return copy;
}

bool ComponentRegistry::Has(const std::string& name) {
    return Data().factories.count(name) != 0;
}

std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> out;
    for (const auto& [name, factory] : Data().factories) out.push_back(name);
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace engine
