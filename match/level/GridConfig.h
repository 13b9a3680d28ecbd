#pragma once

#include <deque>
#include <string>
#include <unordered_map>

#include "match/level/Element.h"
#include "match/level/ElementID.h"

namespace game {

/// The element table: the record of every element the game can place,
/// built once in code at start-up.
class GridConfig {
public:
    /// Every record, in build order. A deque, so records never move.
    inline static std::deque<Element> gridKindList;
    /// Id → its record in `gridKindList`.
    inline static std::unordered_map<int, Element*> gridKindDic;
    inline static const std::string iconPath = "Modules/Match/Altas/";
    inline static const std::string MatchPath = "Modules/Match/";

    /// Builds the table; a second call does nothing. Start-up calls it on its
    /// first frame, before any level loads.
    static void Init();
    /// The record of `id`, owned by the table for the whole run; null (and an
    /// error line) for an id without a record.
    static Element* GetElementById(int id);
    static Element* GetElementById(ElementID eId);

    /// Tests only: forgets the table, as before `Init`.
    static void Reset();
};

}  // namespace game
