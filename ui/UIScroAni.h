#pragma once

#include <map>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/Component.h"
#include "engine/GUI.h"
#include "engine/Object.h"

namespace engine {
class Button;
class RectTransform;
class ScrollRect;
class Transform;
}  // namespace engine

namespace game {

/// A carousel of its children: items shrink with their distance from the
/// current one and slide between fixed places on both sides of it, paged by
/// the arrow buttons and by horizontal swipes.
class UIScroAni : public engine::GUIBehaviour {
public:
    /// A place: world position and local scale.
    using Place = std::pair<glm::vec3, glm::vec3>;

    UIScroAni() = default;
    UIScroAni(const UIScroAni&) = default;

    std::vector<engine::Ref<engine::Transform>> allInfos;
    float gaps = 0.0f;
    float reduceSize = 0.0f;
    engine::Ref<engine::RectTransform> prefab;
    engine::Ref<engine::Transform> prefabParent;
    std::vector<engine::Ref<engine::Transform>> allItemPrefab;
    std::map<int, Place> rightPos;
    std::map<int, Place> leftPos;
    engine::Ref<engine::Button> leftBtn;
    engine::Ref<engine::Button> rightBtn;
    engine::Ref<engine::Transform> toggleGroup;
    glm::vec2 firstTouch{0.0f};
    glm::vec2 secondTouch{0.0f};
    engine::Ref<engine::ScrollRect> mScrollRect;
    bool isInit = false;
    bool isCantouch = false;
    bool isLoad = false;

    int CurrentItem() const { return currentItem_; }
    /// Sets the current item and refreshes the toggles only.
    void SetCurrentItem(int value);
    /// Takes the children as items, places them, and lets the arrows page.
    void InitScrvoValue();
    /// The next item.
    void Left();
    /// The previous item.
    void Right();

    void Deserialize(const engine::SerializedObject& fields) override;
    void OnCloned(const engine::CloneMap& map) override;

protected:
    /// Swipes: a release left of the press pages on, one right of it back.
    void OnGUI() override;

    void OnEnable() override;
    void OnDisable() override;

private:
    int currentItem_ = 0;
    void SetUp();
    void Listen();
    void Slide();
    void ShowToggles() const;
    void SetArrowColours(bool initColor) const;
};

}  // namespace game
