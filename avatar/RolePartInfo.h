#pragma once

#include <string>
#include <vector>

#include "engine/MonoBehaviour.h"

namespace game {

/// The slots a dress part can cover.
enum class BODY_PART {
    脸型_Head = 1,
    发型_Hairstyle = 2,
    眉毛_Eyebrows = 3,
    胡子_Mustache = 4,
    眼影_EyeShadow = 5,
    美瞳_Eye = 6,
    手环_Bracelet = 7,
    项链_Necklace = 8,
    包包_Bags = 9,
    耳环_Earrings = 10,
    眼镜_Glasses = 11,
    发饰_Headwear = 12,
    上身_Body = 13,
    手臂_Arm = 14,
    手_Hand = 15,
    下身_Shorts = 16,
    腿_Leg = 17,
    脚_Foot = 18,
};

/// Shoe kinds: none and three kinds of high heels.
enum class SHOE_TYPE { None = 0, 高跟鞋1 = 1, 高跟鞋2 = 2, 高跟鞋3 = 3 };

/// Editor data of a dress-part template: the slots it covers, its clip and
/// its shoe kind. Template fields: "ContainPart" (numbers), "Anim" (a clip
/// name), "ShoeType". Scene type name "RolePartInfo".
class RolePartInfo : public engine::MonoBehaviour {
public:
    RolePartInfo() = default;
    RolePartInfo(const RolePartInfo&) = default;

    static void Register();

    std::vector<BODY_PART> ContainPart;
    std::string Anim;
    SHOE_TYPE ShoeType = SHOE_TYPE::None;

    void Deserialize(const engine::SerializedObject& fields) override;
};

}  // namespace game
