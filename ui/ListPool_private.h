#pragma once
// Helpers the recycling lists share: object pools and listener bookkeeping.

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/Button.h"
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

/// Adds, once per object, a click listener on `go`'s button that calls
/// `list->OnClickExpand(go)` for a header (moved first among its siblings)
/// or `list->OnClickCell(go)` for a cell. Nothing without a button.
template <class List>
void ListenOnce(List* list, std::map<std::uint64_t, bool>& added, engine::GameObject* go, bool header) {
    bool& done = added[KeyOf(go)];
    if (done) return;
    auto* button = go->GetComponent<engine::Button>();
    if (!button) return;
    done = true;
    const engine::Ref<List> self(list);
    const engine::Ref<engine::GameObject> target(go);
    button->onClick.AddListener([self, target, header] {
        List* l = self.Get();
        if (!l) return;
        if (header)
            l->OnClickExpand(target.Get());
        else
            l->OnClickCell(target.Get());
    });
    if (header) go->transform()->SetAsFirstSibling();
}

/// A header's child "background": `origin`, grown by `grow` on y (or x) when `open`.
inline void SizeBackground(engine::GameObject* header, glm::vec2 origin, bool open, glm::vec2 grow) {
    engine::Transform* background = header ? header->transform()->Find("background") : nullptr;
    if (!background) return;
    engine::RectTransform::Of(background->gameObject())->sizeDelta = open ? origin + grow : origin;
}

}  // namespace game::listpool
