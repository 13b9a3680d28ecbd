/*
 * Maps sorting layer names to ids and back, where an id is a position in the fixed list from
 * Names. The name lookups go through Find, which ignores case and tries the other spellings once
 * the list itself has no match.
 */
#include "engine/SortingLayer.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace engine {

namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The casts matter because tolower is undefined for negative char values other than
               // EOF.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Spellings met in content and scripts besides the list's own.
constexpr std::array<std::pair<std::string_view, std::string_view>, 2> kOtherSpellings{{
    {"ItemMask", "Item mask"},
    {"Item_mask", "Item mask"},
}};

int Find(std::string_view name) {
    const auto& names = SortingLayer::Names();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (SameIgnoringCase(names[i], name)) return static_cast<int>(i);
    // "itemmask" matches no listed name, is translated to "Item mask" and found at 3. The second
    // call ends at once because the canonical name is in the list; new pairs need the same.
    for (const auto& [other, canonical] : kOtherSpellings)
        if (SameIgnoringCase(other, name)) return Find(canonical);
    return -1;
}

}  // namespace

const std::vector<std::string>& SortingLayer::Names() {
    // Inserting or reordering names changes the ids after that point.
    static const std::vector<std::string> names{"Default", "Rug", "Obstacle", "Item mask", "FlyItem", "UI", "Board"};
    return names;
}

std::string SortingLayer::Canonical(std::string_view name) {
    const int id = Find(name);
    return id < 0 ? std::string(name) : Names()[static_cast<std::size_t>(id)];
}

int SortingLayer::NameToID(std::string_view name) {
    const int id = Find(name);
    // Unknown names share 0 with Default; IsValid tells the two apart.
    return id < 0 ? 0 : id;
}

std::string SortingLayer::IDToName(int id) {
    const auto& names = Names();
    if (id < 0 || id >= static_cast<int>(names.size())) return {};
    return names[static_cast<std::size_t>(id)];
}

bool SortingLayer::IsValid(std::string_view name) {
    return Find(name) >= 0;
}

}  // namespace engine
