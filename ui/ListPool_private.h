#pragma once
// Helpers the recycling lists share: object pools and listener bookkeeping.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/RectTransform.h"
#include "engine/Transform.h"
#include "ui/UIUtils.h"

namespace game::listpool {

using Pool = std::vector<engine::Ref<engine::GameObject>>;

/// A map key for an object's identity.
inline std::uint64_t KeyOf(const engine::GameObject* go) {
    const engine::ObjectId id = go->Id();
    return (static_cast<std::uint64_t>(id.index) << 32) | id.generation;
}

/// The last pooled object, else a copy of `templ`; parented to `content`
/// (world position kept), scale 1, shown. Null without either.
inline engine::GameObject* Take(Pool& pool, engine::GameObject* templ, engine::GameObject* content) {
    engine::GameObject* go = nullptr;
    while (!go && !pool.empty()) {
        go = pool.back().Get();
        pool.pop_back();
    }
    if (!go && templ) go = engine::Instantiate(templ);
    if (!go) return nullptr;
    if (content) go->transform()->SetParent(content->transform(), true);
    go->transform()->SetLocalScale(glm::vec3(1.0f));
    UIUtils::SetActive(go, true);
    return go;
}

/// Pushes `go` onto the pool and hides it; nothing for null.
inline void GiveBack(Pool& pool, engine::GameObject* go) {
    if (!go) return;
    pool.emplace_back(go);
    UIUtils::SetActive(go, false);
}

/// Places an element at (x, y) in its parent: layout state and Transform alike.
inline void PlaceAt(engine::GameObject* go, float x, float y) {
    engine::RectTransform::Of(go)->anchoredPosition = {x, y};
    const glm::vec3 at = go->transform()->localPosition();
    go->transform()->SetLocalPosition({x, y, at.z});
}

/// The number before the first '-' of a name ("2-4" gives 2), and the one after (4, or -1).
inline std::pair<int, int> IndicesOf(const std::string& name) {
    const std::size_t dash = name.find('-');
    const int first = std::atoi(name.substr(0, dash).c_str());
    const int second = dash == std::string::npos ? -1 : std::atoi(name.c_str() + dash + 1);
    return {first, second};
}

}  // namespace game::listpool
