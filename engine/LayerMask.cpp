/*
 * Maps layer numbers to names and back by scanning one small constant table, and builds bit masks
 * through the same name lookup.
 */
#include "engine/LayerMask.h"

#include <array>
#include <utility>

namespace engine {

namespace {

// The layers the project defines; the rest of the 32 are unnamed.
constexpr std::array<std::pair<int, std::string_view>, 9> kLayers{{
    {0, "Default"},
    {1, "TransparentFX"},
    {2, "Ignore Raycast"},
    {4, "Water"},
    {5, "UI"},
    {8, "Item"},
    {9, "Scene"},
    {10, "UnUI"},
    {11, "guochang"},
}};

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    for (const auto& [layer, layerName] : kLayers)
        if (layerName == name) return layer;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    for (const auto& [number, layerName] : kLayers)
        if (number == layer) return std::string(layerName);
    return {};
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    int mask = 0;
    for (std::string_view name : names) {
        const int layer = NameToLayer(name);
        // The check keeps the −1 of an unknown name out of the shift, where a negative count is
        // undefined. {"Water", "UI"} gives 16 | 32 = 48.
        if (layer >= 0) mask |= 1 << layer;
    }
    return mask;
}

}  // namespace engine
