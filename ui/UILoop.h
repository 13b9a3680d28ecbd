#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "engine/Component.h"
#include "engine/Delegate.h"
#include "engine/Object.h"

namespace engine {
class GameObject;
class RectTransform;
class ScrollRect;
}  // namespace engine

namespace game {

/// A recycling grid on a scroll view's content: a fixed set of item objects,
/// whole lines of which move from one end to the other while the content
/// scrolls. The screen sets the entry count and the callbacks.
class UILoop : public engine::Behaviour {
public:
    enum class Direction : int { Horizontal = 0, Vertical = 1 };
    using ItemCallback = engine::Delegate<void(int, engine::GameObject*)>;

    UILoop() = default;
    UILoop(const UILoop&) = default;

    engine::Ref<engine::RectTransform> m_Cell;
    glm::vec2 m_CellGap{0.0f};
    /// Visible rows and columns.
    glm::vec2 m_Page{1.0f, 1.0f};
    Direction direction = Direction::Vertical;
    int m_BufferNo = 1;
    int m_ItemsCount = 0;
    std::vector<engine::Ref<engine::RectTransform>> m_InstantiateItems;
    float m_PrevPos = 0.0f;
    int m_CurrentIndex = 0;
    ItemCallback onUpdate;
    ItemCallback onCreate;
    ItemCallback onRemove;
    glm::vec2 m_InstantiateSize{0.0f};
    engine::Ref<engine::ScrollRect> m_ScrollRect;
    engine::Ref<engine::RectTransform> m_Rect;

    /// Removes and destroys item `index` of the item list, reporting it to `onRemove`.
    void RemoveItem(int index);
    /// Destroys every content child but the template; a new item list follows.
    void ClearAll();
    /// Scrolls the content back to its start.
    void Reset();

    void Deserialize(const engine::SerializedObject& fields) override;
    void OnCloned(const engine::CloneMap& map) override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    bool Vertical() const { return direction == Direction::Vertical; }
    glm::vec2 CellSize() const;
    int PerLine() const;
    int ItemLines() const;
    glm::vec2 EntryPosition(int i) const;
    void UpdateItem(int i, engine::RectTransform* item);
    /// Gives the `PerLine()` items from `first` the entries of content line `line`.
    void FillLine(std::size_t first, int line);
};

}  // namespace game
