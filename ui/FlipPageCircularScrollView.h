#pragma once

#include <vector>

#include "engine/Delegate.h"
#include "ui/UICircularScrollView.h"

namespace engine {
class Image;
class Sprite;
class Transform;
}  // namespace engine

namespace game {

/// A recycling list that glides to a page after a drag instead of stopping
/// where it was released, with one navigation icon per entry.
class FlipPageCircularScrollView : public UICircularScrollView {
public:
    FlipPageCircularScrollView() = default;
    FlipPageCircularScrollView(const FlipPageCircularScrollView&) = default;

    int m_OnePageCount = 1;
    float m_SlideSpeed = 5.0f;
    bool m_IsMaxRange = false;
    bool m_isOpNavIcon = false;
    float m_IconSize = 20.0f;
    float m_IconSpacing = 5.0f;
    engine::Ref<engine::Sprite> m_SelectIcon;
    engine::Ref<engine::Sprite> m_NormalIcon;
    engine::Ref<engine::Transform> m_ObjNavigation;
    int m_AllPageCount = 0;
    int m_NowIndex = 0;
    int m_LastIndex = -1;
    bool m_IsDrag = false;
    float m_TargetPos = 0.0f;
    std::vector<float> m_ListPageValue{0.0f};
    std::vector<engine::Ref<engine::Image>> m_NavigationList;
    /// The page callback, given the 1-based page index.
    engine::Delegate<void(int)> m_FuncOnClickCallBack;

    using UICircularScrollView::ShowList;
    void ShowList(int num) override;
    /// Goes to page `index` (1-based).
    void SetToPageIndex(int index) override;
    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;

    void Deserialize(const engine::SerializedObject& fields) override;
    void OnCloned(const engine::CloneMap& map) override;

protected:
    void Update() override;

private:
    float AxisPosition() const;
    void ShowPageIcons(int page);
    void ReportPage(int page);
};

}  // namespace game
