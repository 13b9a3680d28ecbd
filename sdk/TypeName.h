#pragma once

#include <string>
#include <typeinfo>

namespace game {

/// Readable names of C++ types, for event names and messages.
class TypeName {
public:
    /// The demangled name ("game::GFW_Table", "int").
    static std::string Of(const std::type_info& type);
    /// The class name without its namespaces ("GFW_Table").
    static std::string Short(const std::type_info& type);
};

}  // namespace game
