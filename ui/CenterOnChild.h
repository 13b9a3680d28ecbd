#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/PointerEventData.h"

namespace engine {
class Button;
class GameObject;
class LayoutGroup;
class RectTransform;
class ScrollRect;
class Transform;
}  // namespace engine

namespace game {

enum class ScrollDir : int { Horizontal = 0, Vertical = 1 };

/// A scroll view whose content children sit in a layout group: after a drag
/// the content snaps so that one child is centred (scaled up, the others
/// down); toggles show the centred child and two arrows page one child at a time.
class CenterOnChild : public engine::Behaviour,
                      public engine::IBeginDragHandler,
                      public engine::IDragHandler,
                      public engine::IEndDragHandler {
public:
    CenterOnChild() = default;
    CenterOnChild(const CenterOnChild&) = default;

    ScrollDir Dir = ScrollDir::Horizontal;
    float ToCenterTime = 0.5f;
    float _centerSpeed = 10.0f;
    float CenterScale = 1.0f;
    float UnCenterScale = 0.8f;
    engine::Ref<engine::ScrollRect> _scrollView;
    engine::Ref<engine::Transform> _content;
    engine::Ref<engine::RectTransform> _content_recttsf;
    std::vector<float> _childrenPos;
    float _targetPos = 0.0f;
    engine::Ref<engine::Button> leftBtn;
    engine::Ref<engine::Button> rightBtn;
    engine::Ref<engine::Transform> toggleGroup;
    engine::Ref<engine::LayoutGroup> layoutGroup;
    bool isInit = false;
    float moveDis = 800.0f;
    int _curCenterChildIndex = -1;
    bool ToLeft = false;
    float moveDir = 0.0f;
    bool isLog = false;
    int oldCurrentIndex = -1;
    bool isEnterOrExit = false;

    /// Computes the child positions (once) and centres child `value` at once.
    void InitValue(int value);
    void SetCellScale(bool flash);
    void HideAni();
    /// The next child.
    void Left();
    /// The previous child.
    void Right();
    /// The centred child's object; null when the index lies outside the children.
    engine::GameObject* CurCenterChildItem() const;

    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;

    void Deserialize(const engine::SerializedObject& fields) override;
    void OnCloned(const engine::CloneMap& map) override;
    /// Creation (scripts may run it again): takes the content and its layout group.
    void Awake() override;
    /// First frame: the arrow buttons page.
    void Start() override;

protected:
    void Update() override;

private:
    bool Vertical() const { return Dir == ScrollDir::Vertical; }
    void ComputePositions();
    void Place(int k);
    /// The child nearest to `x`, biased towards the drag direction; sets the index and target.
    void FindNearest(float x);
    float ContentAxis() const;
    void SlideContent(float to, float seconds, bool endsEnterOrExit);
    void ShowToggles() const;
    void SetArrowColours() const;
};

}  // namespace game
