/*
 * Loads the editor data of a dress part, turning the stored numbers into enum values and logging
 * and dropping those outside the enum range.
 */
#include "avatar/RolePartInfo.h"

#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "engine/SerializedObject.h"

namespace game {

void RolePartInfo::Register() {
    engine::ComponentRegistry::Register<RolePartInfo>("RolePartInfo");
}

void RolePartInfo::Deserialize(const engine::SerializedObject& fields) {
    std::vector<int> parts;
    if (fields.Read("ContainPart", parts)) {
        // Cleared just when the field is present, so a template without it keeps the earlier list.
        // Of 1, 19 and 18, the 19 is logged and the other two are kept in order.
        ContainPart.clear();
        for (int p : parts) {
            if (p < static_cast<int>(BODY_PART::脸型_Head) || p > static_cast<int>(BODY_PART::脚_Foot)) {
                engine::Debug::LogError(fields.Source() + ": ContainPart " + std::to_string(p) + " is not a body part");
                continue;
            }
            ContainPart.push_back(static_cast<BODY_PART>(p));
        }
    }
    fields.Read("Anim", Anim);
    // Starts from the current kind; a missing or out-of-range number leaves ShoeType unchanged.
    int shoe = static_cast<int>(ShoeType);
    if (fields.Read("ShoeType", shoe)) {
        if (shoe >= 0 && shoe <= static_cast<int>(SHOE_TYPE::高跟鞋3))
            ShoeType = static_cast<SHOE_TYPE>(shoe);
        else
            engine::Debug::LogError(fields.Source() + ": ShoeType " + std::to_string(shoe) + " is not a shoe type");
    }
}

}  // namespace game
