#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "engine/Object.h"
#include "engine/Sprite.h"

namespace game {

/// Authoring record of one spot-the-difference stage. Nothing at run time
/// reads it.
struct DiffereData {
    engine::Ref<engine::Sprite> Sprite1;
    engine::Ref<engine::Sprite> Sprite2;
    std::vector<engine::Ref<engine::Sprite>> findImageList;
    std::vector<glm::vec2> posList;
    std::vector<glm::vec2> sizeList;
    std::vector<bool> HideItem;
};

/// Authoring asset holding the stages; made with one empty stage.
struct DifferenDataConfig {
    std::vector<DiffereData> CustomsPassDataList = std::vector<DiffereData>(1);
};

}  // namespace game
