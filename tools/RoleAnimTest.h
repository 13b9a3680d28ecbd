#pragma once

#include <string>
#include <vector>

#include "avatar/RoleCtrl.h"
#include "engine/GUI.h"
#include "engine/Object.h"
#include "engine/Rect.h"

namespace game {

/// Test driver for the avatar's animations: a drop-down of the animation
/// names whose entries do nothing.
class RoleAnimTest : public engine::GUIBehaviour {
public:
    enum class AnimType {
        leisure01 = 1,
        leisure02 = 2,
        leisure03 = 3,
        clothes = 4,
        trousers = 5,
        bracelet = 6,
        handbag = 7,
        hat = 8,
        necklace = 9,
        shoes = 10,
        satchel = 11,
        ready = 12,
        beard = 13,
        blush = 14,
        hairstyle = 15,
        lipstick = 16,
        jewelry = 17,
    };
    struct DropItem {
        int value = 0;
        std::string name;
    };

    RoleAnimTest() = default;
    RoleAnimTest(const RoleAnimTest&) = default;

    engine::Rect DropDownInitState{200.0f, 20.0f, 100.0f, 60.0f};
    /// Every AnimType value with its name, in value order (filled on the first frame).
    std::vector<DropItem> dropItems;
    bool showList = false;

    void SetRoleCtr(RoleCtrl* roleCtrl);
    RoleCtrl* roleCtr() const { return roleCtr_.Get(); }

protected:
    void Start() override;
    void OnGUI() override;

private:
    engine::Ref<RoleCtrl> roleCtr_;
};

}  // namespace game
