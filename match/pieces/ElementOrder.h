#pragma once

#include "match/board/BaseElement.h"
#include "match/level/GridConfig.h"

namespace game {

/// The piece's element order: its record's, else the table's for its id, else the default.
inline int ElementOrderOf(const BaseElement& piece) {
    if (piece.elemInfo) return piece.elemInfo->order;
    const Element* element = GridConfig::GetElementById(piece.elementIntId);
    return element ? element->order : Element{}.order;
}

}  // namespace game
