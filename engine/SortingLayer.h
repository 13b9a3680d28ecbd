#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The project's sorting layers, in drawing order (later layers draw above
/// earlier ones). Renderers hold a layer by name; ids are positions in this
/// list, so `Default` is 0.
class SortingLayer {
public:
    /// The layer names in drawing order.
    static const std::vector<std::string>& Names();
    /// The canonical spelling of `name`: a known layer or one of its other
    /// spellings ("Item Mask" for "Item mask") gives the list's name; an
    /// unknown name is returned as it is.
    static std::string Canonical(std::string_view name);
    /// Id of a layer by name (other spellings accepted); 0 (Default) for an unknown name.
    static int NameToID(std::string_view name);
    /// Name of a layer id; "" for an id outside the list.
    static std::string IDToName(int id);
    /// Whether `name` (or another spelling of it) is a layer of the list.
    static bool IsValid(std::string_view name);
};

}  // namespace engine
