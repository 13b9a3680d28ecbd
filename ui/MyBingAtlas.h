#pragma once

#include <vector>

#include "engine/MonoBehaviour.h"
#include "engine/SpriteAtlas.h"

namespace game {

/// Keeps sprite atlases referenced while its element lives.
class MyBingAtlas : public engine::MonoBehaviour {
public:
    MyBingAtlas() = default;
    MyBingAtlas(const MyBingAtlas&) = default;

    std::vector<engine::Ref<engine::SpriteAtlas>> list;

protected:
    void OnDestroy() override { list.clear(); }
};

}  // namespace game
