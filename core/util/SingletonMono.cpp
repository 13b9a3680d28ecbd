/*
 * Turns a type's runtime name into readable text without its namespaces, using the Itanium C++ ABI
 * demangler.
 */
#include "core/util/SingletonMono.h"

#include <cstdlib>
#include <memory>

#include <cxxabi.h>

namespace game::detail {

std::string SimpleTypeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer, hence free as the deleter.
    std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                          &std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    // Drop the namespaces, but not inside template arguments.
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        if (c == '<') ++depth;
        if (c == '>') --depth;
        // For "game::Pool<game::Item>" start becomes 6, and the inner "::" at depth 1 is passed
        // over, giving "Pool<game::Item>".
        if (depth == 0 && c == ':' && i + 1 < name.size() && name[i + 1] == ':') start = i + 2;
    }
    return name.substr(start);
}

}  // namespace game::detail
