/*
 * Draws a toggle button and, while showList is set, one button for each entry of dropItems, which
 * Start builds from kAnimNames.
 */
#include "tools/RoleAnimTest.h"

#include <array>

#include "avatar/RoleCtrl.h"

namespace game {
namespace {

// The order must follow AnimType, since Start gives entry i the value i + 1: "shoes" at index 9
// gets 10.
constexpr std::array<const char*, 17> kAnimNames{
    "leisure01", "leisure02", "leisure03", "clothes", "trousers", "bracelet",  "handbag",  "hat",    "necklace",
    "shoes",     "satchel",   "ready",     "beard",   "blush",    "hairstyle", "lipstick", "jewelry"};

}  // namespace

void RoleAnimTest::SetRoleCtr(RoleCtrl* roleCtrl) {
    roleCtr_ = roleCtrl;
}

void RoleAnimTest::Start() {
    dropItems.clear();
    for (std::size_t i = 0; i < kAnimNames.size(); ++i) dropItems.push_back({static_cast<int>(i) + 1, kAnimNames[i]});
}

void RoleAnimTest::OnGUI() {
    const engine::Rect& at = DropDownInitState;
    if (engine::GUI::Button(at, "动画下拉框")) showList = !showList;
    if (!showList) return;
    for (std::size_t i = 0; i < dropItems.size(); ++i) {
        const float n = static_cast<float>(i + 1);
        // The first ten entries run down below the toggle, the rest to its right. With the default
        // rectangle, entry 1 sits at y 80 and entry 11 at x 300.
        const engine::Rect place = i < 10 ? engine::Rect{at.x, at.y + at.height * n, at.width, at.height}
                                          : engine::Rect{at.x + at.width * (n - 10.0f), at.y, at.width, at.height};
        engine::GUI::Button(place, dropItems[i].name);
    }
}

}  // namespace game
