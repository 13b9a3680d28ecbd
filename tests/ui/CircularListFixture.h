#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/ScrollRect.h"
#include "tests/ui/UiFixture.h"
#include "ui/CircularListCore.h"

namespace test {

// A list of type L with a 400 x 300 visible area on a scroll view whose
// content holds one 100 x 100 cell template; spacing 10.
template <class L>
class CircularListTest : public UiLuaTest {
protected:
    engine::GameObject* root = nullptr;
    engine::GameObject* content = nullptr;
    engine::GameObject* cellTemplate = nullptr;
    engine::ScrollRect* scroll = nullptr;
    L* list = nullptr;
    std::vector<std::pair<std::string, int>> fills;

    /// Builds the list; `beforeInit` sets its fields before Init runs.
    template <class F = void (*)(L&)>
    void Make(
        game::e_Direction direction, int row, engine::GameObject* firstArrow = nullptr,
        engine::GameObject* endArrow = nullptr, F beforeInit = [](L&) {}) {
        root = engine::GameObject::Create("List");
        engine::RectTransform::Of(root)->sizeDelta = {400.0f, 300.0f};
        content = engine::GameObject::Create("Content");
        content->transform()->SetParent(root->transform());
        engine::RectTransform::Of(content)->sizeDelta = {400.0f, 300.0f};
        cellTemplate = engine::GameObject::Create("Cell");
        cellTemplate->transform()->SetParent(content->transform());
        engine::RectTransform* cell = engine::RectTransform::Of(cellTemplate);
        cell->sizeDelta = {100.0f, 100.0f};
        cell->anchorMin = cell->anchorMax = {0.0f, 1.0f};
        scroll = root->AddComponent<engine::ScrollRect>();
        scroll->content = engine::RectTransform::Of(content);
        list = root->template AddComponent<L>();
        list->m_Direction = direction;
        list->m_Row = row;
        list->m_Spacing = 10.0f;
        list->m_PointingFirstArrow = firstArrow;
        list->m_PointingEndArrow = endArrow;
        beforeInit(*list);
        list->Init([this](engine::GameObject* go, int index) { fills.emplace_back(go->name, index); });
    }
    /// The names of the shown cells under the content, in entry order.
    std::vector<std::string> Shown() const {
        std::vector<std::string> names;
        for (int i = 0; i < content->transform()->childCount(); ++i) {
            const engine::GameObject* go = content->transform()->GetChild(i)->gameObject();
            if (go->activeSelf() && go != Extra()) names.push_back(go->name);
        }
        std::sort(names.begin(), names.end(),
                  [](const std::string& a, const std::string& b) { return std::stoi(a) < std::stoi(b); });
        return names;
    }
    static std::vector<std::string> Names(int first, int last) {
        std::vector<std::string> out;
        for (int i = first; i <= last; ++i) out.push_back(std::to_string(i));
        return out;
    }
    /// The local position of entry `i`'s cell.
    glm::vec3 CellAt(int i) const {
        const engine::GameObject* go = list->m_CellInfos[static_cast<std::size_t>(i)].obj.Get();
        EXPECT_NE(go, nullptr) << "entry " << i << " has no cell";
        return go ? go->transform()->localPosition() : glm::vec3(-9999.0f);
    }
    /// A content child that is no cell (a tips panel), left out of Shown.
    virtual const engine::GameObject* Extra() const { return nullptr; }
};

}  // namespace test
