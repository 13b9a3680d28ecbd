/*
 * Decides whether a sorting layer and order fall inside a mask's range, and reads that range from
 * serialized fields on top of the base renderer's own.
 */
#include "engine/SpriteMask.h"

#include "engine/SerializedObject.h"
#include "engine/SortingLayer.h"

namespace engine {

bool SpriteMask::Covers(const std::string& layerName, int order) const {
    if (!isCustomRangeActive) return true;
    const int layer = SortingLayer::NameToID(layerName);
    const int back = SortingLayer::NameToID(backSortingLayerName);
    const int front = SortingLayer::NameToID(frontSortingLayerName);
    // The layer ids decide first, and the order counts only on a tie. The back bound is exclusive
    // and the front one inclusive: on one shared layer with back order 0 and front order 5, orders
    // 1 to 5 are covered and 0 is not.
    const bool aboveBack = layer > back || (layer == back && order > backSortingOrder);
    const bool notAboveFront = layer < front || (layer == front && order <= frontSortingOrder);
    return aboveBack && notAboveFront;
}

void SpriteMask::Deserialize(const SerializedObject& fields) {
    Renderer::Deserialize(fields);
    fields.Read("isCustomRangeActive", isCustomRangeActive);
    // The name is put through Canonical only when Read reports success; otherwise the member is
    // left alone.
    if (fields.Read("frontSortingLayerName", frontSortingLayerName))
        frontSortingLayerName = SortingLayer::Canonical(frontSortingLayerName);
    fields.Read("frontSortingOrder", frontSortingOrder);
    if (fields.Read("backSortingLayerName", backSortingLayerName))
        backSortingLayerName = SortingLayer::Canonical(backSortingLayerName);
    fields.Read("backSortingOrder", backSortingOrder);
}

}  // namespace engine
