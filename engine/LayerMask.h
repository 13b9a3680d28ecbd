#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

/// The engine's object layers (0 to 31) by name, and masks of them.
class LayerMask {
public:
    /// The layer number of `name`; −1 for an unknown name.
    static int NameToLayer(std::string_view name);
    /// The name of layer `layer`; "" when it has none.
    static std::string LayerToName(int layer);
    /// A mask with the bit of every named layer; unknown names add nothing.
    static int GetMask(std::initializer_list<std::string_view> names);
};

}  // namespace engine
