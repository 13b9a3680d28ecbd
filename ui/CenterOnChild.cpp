/*
 * Snaps a scroll view to one of its children. Awake finds the content and its layout group, and
 * InitValue then builds a table with the content offset that centres each child; dragging and
 * paging pick an index in that table and slide the content to the stored offset. The current index
 * is the shared state: Update scales the children by it, and the toggles and arrows show it.
 * InitValue has to run after Awake and once the children have their sizes, because without the
 * table drags and arrows move to no child.
 */
#include "ui/CenterOnChild.h"

#include <cmath>
#include <string>

#include "core/log/LogCtrl.h"
#include "engine/Button.h"
#include "engine/CloneMap.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/LayoutGroup.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/ScrollRect.h"
#include "engine/SerializedObject.h"
#include "engine/Time.h"
#include "engine/Toggle.h"
#include "engine/Transform.h"
#include "engine/Tween.h"
#include "ui/UIUtils.h"

namespace game {

using engine::GameObject;

namespace {

constexpr float kGrey = 0.50980395f;  // 130 / 255

// Goes through a Lua value so that the number appears in the log as Lua would print it.
std::string Text(float v) {
    return engine::lua::Value(static_cast<double>(v)).ToString();
}

}  // namespace

void CenterOnChild::Deserialize(const engine::SerializedObject& fields) {
    fields.Read("Dir", Dir);
    fields.Read("ToCenterTime", ToCenterTime);
    fields.Read("_centerSpeed", _centerSpeed);
    fields.Read("CenterScale", CenterScale);
    fields.Read("UnCenterScale", UnCenterScale);
    fields.Read("moveDis", moveDis);
    // These fields name game objects, and the wanted component is looked up on each. A field
    // without an object leaves the reference as it was.
    if (GameObject* go = fields.ReadObject("_scrollView")) _scrollView = go->GetComponent<engine::ScrollRect>();
    if (GameObject* go = fields.ReadObject("leftBtn")) leftBtn = go->GetComponent<engine::Button>();
    if (GameObject* go = fields.ReadObject("rightBtn")) rightBtn = go->GetComponent<engine::Button>();
    if (GameObject* go = fields.ReadObject("toggleGroup")) toggleGroup = go->transform();
}

// Covers the four references that Deserialize reads. The content and the layout group are missing
// on purpose of order: Awake derives them from the scroll view, so that one must already be
// remapped by then.
void CenterOnChild::OnCloned(const engine::CloneMap& map) {
    _scrollView = map.Remap(_scrollView);
    leftBtn = map.Remap(leftBtn);
    rightBtn = map.Remap(rightBtn);
    toggleGroup = map.Remap(toggleGroup);
}

void CenterOnChild::Awake() {
    engine::ScrollRect* scroll = _scrollView.Get();
    if (!scroll) {
        engine::Debug::LogError("ScrollRect is null");
        return;
    }
    engine::RectTransform* content = scroll->content.Get();
    if (!content) {
        LogCtrl::Log(engine::lua::Value("没找到Content"));
        return;
    }
    _content = content->transform();
    _content_recttsf = content;
    layoutGroup = content->GetComponent<engine::LayoutGroup>();
    if (!layoutGroup) engine::Debug::LogError("LayoutGroup component is null");
    // The snap, not the scroll range, decides where the content rests.
    scroll->movementType = engine::ScrollRect::MovementType::Unrestricted;
}

// The names cross over: the left arrow calls Right(), which steps to the previous child, and the
// right arrow calls Left(), which steps to the next. The listeners hold a reference and test it,
// since a button may outlive this component.
void CenterOnChild::Start() {
    const engine::Ref<CenterOnChild> self(this);
    if (engine::Button* left = leftBtn.Get())
        left->onClick.AddListener([self] {
            if (CenterOnChild* c = self.Get()) c->Right();
        });
    if (engine::Button* right = rightBtn.Get())
        right->onClick.AddListener([self] {
            if (CenterOnChild* c = self.Get()) c->Left();
        });
}

// Works out, per child, where the content must stand for that child to sit in the middle of the
// view. The first offset comes from the view size and the child's half size; each later one adds
// the spacing and the two neighbouring half sizes. Vertical offsets grow with the index and
// horizontal ones shrink, because the content moves up or left to reach later children.
void CenterOnChild::ComputePositions() {
    engine::Transform* content = _content.Get();
    if (!content) return;
    const engine::Rect own = engine::RectTransform::Of(gameObject())->rect();
    const int n = content->childCount();
    const auto size = [content](int i) {
        return engine::RectTransform::Of(content->GetChild(i)->gameObject())->rect().size();
    };
    // At most one of these casts succeeds. When neither fits the direction, an error is logged and
    // the table stays empty, which Place and FindNearest treat as nothing to do.
    auto* line = dynamic_cast<engine::HorizontalOrVerticalLayoutGroup*>(layoutGroup.Get());
    auto* grid = dynamic_cast<engine::GridLayoutGroup*>(layoutGroup.Get());
    _childrenPos.clear();
    if (Vertical()) {
        if (line && dynamic_cast<engine::VerticalLayoutGroup*>(line)) {
            for (int i = 0; i < n; ++i) {
                const float h = size(i).y;
                _childrenPos.push_back(i == 0 ? h * 0.5f - own.height * 0.5f
                                              : _childrenPos.back() + line->spacing + h * 0.5f + size(i - 1).y * 0.5f);
            }
        } else if (grid) {
            // Steps one cell per child, so the grid is taken to be a single column here and a
            // single row in the horizontal case.
            for (int i = 0; i < n; ++i)
                _childrenPos.push_back(i == 0 ? grid->cellSize.y * 0.5f - own.height * 0.5f
                                              : _childrenPos.back() + grid->cellSize.y + grid->spacing.y);
        } else {
            engine::Debug::LogError("Vertical ScrollView is using HorizontalLayoutGroup");
        }
        return;
    }
    if (line && dynamic_cast<engine::HorizontalLayoutGroup*>(line)) {
        for (int i = 0; i < n; ++i) {
            LogCtrl::Log(engine::lua::Value("GetChild-->" + std::to_string(i)));
            LogCtrl::Log(engine::lua::Value("GetChild--1>" + std::to_string(n)));
            const float w = size(i).x;
            if (i == 0) {
                _childrenPos.push_back(own.width * 0.5f - w * 0.5f);
                LogCtrl::Log(engine::lua::Value("childPosX_" + Text(_childrenPos.back())));
            } else {
                // With a view 1000 wide, children 200 wide and spacing 20, the first offset is 400
                // and the next is 400 - (20 + 100 + 100) = 180.
                _childrenPos.push_back(_childrenPos.back() - (line->spacing + w * 0.5f + size(i - 1).x * 0.5f));
                LogCtrl::Log(engine::lua::Value("childPosX1_" + Text(_childrenPos.back())));
            }
        }
    } else if (grid) {
        for (int i = 0; i < n; ++i)
            _childrenPos.push_back(i == 0 ? own.width * 0.5f - grid->cellSize.x * 0.5f
                                          : _childrenPos.back() - (grid->cellSize.x + grid->spacing.x));
    } else {
        engine::Debug::LogError("Horizontal ScrollView is using VerticalLayoutGroup");
    }
}

// The table is built on the first call and kept, so children added or resized later do not change
// it; further calls just move to another child.
void CenterOnChild::InitValue(int value) {
    if (!isInit) {
        ComputePositions();
        isInit = true;
    }
    LogCtrl::Log(engine::lua::Value("当前展示界面" + std::to_string(value)));
    Place(value);
    ShowToggles();
    SetArrowColours();
}

// An index outside the table is ignored and the current one stays. The slide takes zero seconds,
// and its completion clears isEnterOrExit. All scales restart from 1, from where Update eases them
// apart.
void CenterOnChild::Place(int k) {
    LogCtrl::Log(engine::lua::Value("_childrenPos" + std::to_string(_childrenPos.size())));
    if (k < 0 || k >= static_cast<int>(_childrenPos.size())) return;
    _curCenterChildIndex = k;
    SlideContent(_childrenPos[static_cast<std::size_t>(k)], 0.0f, true);
    if (engine::Transform* content = _content.Get())
        for (int i = 0; i < content->childCount(); ++i) content->GetChild(i)->SetLocalScale(glm::vec3(1.0f));
}

float CenterOnChild::ContentAxis() const {
    const engine::Transform* content = _content.Get();
    if (!content) return 0.0f;
    return Vertical() ? content->localPosition().y : content->localPosition().x;
}

void CenterOnChild::SlideContent(float to, float seconds, bool endsEnterOrExit) {
    engine::Transform* content = _content.Get();
    if (!content) return;
    // Starting from the present position keeps the other two axes; the line below replaces the
    // scroll axis alone.
    glm::vec3 target = content->localPosition();
    (Vertical() ? target.y : target.x) = to;
    const int tween = engine::Tween::DOLocalMove(content, target, seconds);
    if (!endsEnterOrExit) return;
    const engine::Ref<CenterOnChild> self(this);
    engine::Tween::OnComplete(tween, [self] {
        if (CenterOnChild* c = self.Get()) c->isEnterOrExit = false;
    });
}

// Shifts every offset by moveDis against the drag before comparing, so that a short drag is enough
// to reach the neighbour. With offsets 400, 180 and -40, moveDis 50 and the content at 310, a drag
// to the left compares with 450 and 230 and picks child 1, though 400 is nearer. The target is the
// unshifted offset, 180.
void CenterOnChild::FindNearest(float x) {
    if (_childrenPos.empty()) return;
    const auto biased = [this](std::size_t i) { return _childrenPos[i] + (ToLeft ? moveDis : -moveDis); };
    std::size_t best = 0;
    float bestDistance = std::abs(biased(0) - x);
    for (std::size_t i = 1; i < _childrenPos.size(); ++i) {
        const float d = std::abs(biased(i) - x);
        // The offsets run in one direction, so the distance falls and then rises: the first one
        // that does not improve ends the search. On a tie the lower index stays.
        if (d >= bestDistance) break;
        best = i;
        bestDistance = d;
    }
    _curCenterChildIndex = static_cast<int>(best);
    _targetPos = _childrenPos[best];
}

// Kills a snap still under way, which would otherwise pull against the finger. Index -1 means no
// child is centred until the first OnDrag picks one, and moveDir remembers where the pointer went
// down.
void CenterOnChild::OnBeginDrag(engine::PointerEventData& eventData) {
    if (engine::Transform* content = _content.Get()) engine::Tween::Kill(content);
    _curCenterChildIndex = -1;
    moveDir = eventData.position.x;
}

void CenterOnChild::OnDrag(engine::PointerEventData& eventData) {
    // Compared with the start of the drag and not with the previous event, so the direction flips
    // when the pointer crosses its starting x and not at every small wobble.
    ToLeft = moveDir > eventData.position.x;
    FindNearest(ContentAxis());
    if (!Vertical()) ShowToggles();
    SetArrowColours();
}

// Searches again because the content may have moved since the last OnDrag; the direction is still
// the one found there.
void CenterOnChild::OnEndDrag(engine::PointerEventData& eventData) {
    FindNearest(ContentAxis());
    if (!_childrenPos.empty()) {
        SlideContent(_targetPos, ToCenterTime, false);
        if (!Vertical()) LogCtrl::Log(engine::lua::Value("当前targetPos" + Text(_targetPos)));
    }
    moveDir = eventData.position.x;
}

// Index -1 passes the test as well and leads to child 0. At the last child nothing slides, but the
// toggles and arrows are still refreshed.
void CenterOnChild::Left() {
    if (_curCenterChildIndex < static_cast<int>(_childrenPos.size()) - 1) {
        ++_curCenterChildIndex;
        SlideContent(_childrenPos[static_cast<std::size_t>(_curCenterChildIndex)], ToCenterTime, false);
        LogCtrl::Log(engine::lua::Value("点击左"));
    }
    ShowToggles();
    SetArrowColours();
}

// Stops at child 0. An index equal to the table size is let through because the decrement brings
// it back into range: with three offsets, 3 becomes 2.
void CenterOnChild::Right() {
    if (_curCenterChildIndex > 0 && _curCenterChildIndex <= static_cast<int>(_childrenPos.size())) {
        --_curCenterChildIndex;
        SlideContent(_childrenPos[static_cast<std::size_t>(_curCenterChildIndex)], ToCenterTime, false);
        LogCtrl::Log(engine::lua::Value("点击右"));
    }
    ShowToggles();
    SetArrowColours();
}

// Stops at the shorter of toggles and offsets, so surplus toggles are left as they are. The
// matching toggle is switched on, while the others are not switched off here.
void CenterOnChild::ShowToggles() const {
    engine::Transform* group = toggleGroup.Get();
    if (!group) return;
    const int n = static_cast<int>(_childrenPos.size());
    for (int i = 0; i < group->childCount() && i < n; ++i) {
        GameObject* go = group->GetChild(i)->gameObject();
        UIUtils::SetActive(go, true);
        if (i == _curCenterChildIndex)
            if (auto* toggle = go->GetComponent<engine::Toggle>()) toggle->SetIsOn(true);
    }
}

void CenterOnChild::SetArrowColours() const {
    // The coloured picture is the one on the button's first child. A missing button, child or
    // image gives null, and that arrow is skipped.
    const auto arrow = [](const engine::Ref<engine::Button>& button) -> engine::Image* {
        const engine::Button* b = button.Get();
        if (!b || b->transform()->childCount() == 0) return nullptr;
        return b->transform()->GetChild(0)->gameObject()->GetComponent<engine::Image>();
    };
    engine::Image* left = arrow(leftBtn);
    engine::Image* right = arrow(rightBtn);
    const glm::vec4 white{1.0f};
    const glm::vec4 grey{kGrey, kGrey, kGrey, 1.0f};
    // Both go back to white first, so an arrow regains its colour when the index leaves that end.
    // With a single child, index 0 is both first and last, and both turn grey.
    if (left) left->color = white;
    if (right) right->color = white;
    const int last = static_cast<int>(_childrenPos.size()) - 1;
    if (_curCenterChildIndex == 0 && left) left->color = grey;
    if (_curCenterChildIndex == last && right) right->color = grey;
}

void CenterOnChild::Update() {
    engine::Transform* content = _content.Get();
    if (!content) return;
    // Covers this share of the remaining gap each frame, so the motion slows towards the end: at
    // speed 10 and 0.02 s the share is 0.2, and a scale of 0.8 heading for 1 goes to 0.84, then
    // 0.872.
    const float k = _centerSpeed * engine::Time::deltaTime();
    for (int i = 0; i < content->childCount(); ++i) {
        engine::Transform* child = content->GetChild(i);
        const float target = i == _curCenterChildIndex ? CenterScale : UnCenterScale;
        const glm::vec3 s = child->localScale();
        child->SetLocalScale(s + (glm::vec3(target) - s) * k);
    }
}

// Tweens to the same two scales that Update aims for, in 0.1 s with flash and 0.5 s without.
void CenterOnChild::SetCellScale(bool flash) {
    engine::Transform* content = _content.Get();
    if (!content) return;
    for (int i = 0; i < content->childCount(); ++i) {
        const float target = i == _curCenterChildIndex ? CenterScale : UnCenterScale;
        engine::Tween::DOScale(content->GetChild(i), glm::vec3(target), flash ? 0.1f : 0.5f);
    }
}

// Slides the content along x to 2000 whatever the scroll direction is. isEnterOrExit is raised
// before the slide and lowered by its completion.
void CenterOnChild::HideAni() {
    isEnterOrExit = true;
    LogCtrl::Log(engine::lua::Value("关闭界面___"));
    engine::Transform* content = _content.Get();
    if (!content) return;
    glm::vec3 target = content->localPosition();
    target.x = 2000.0f;
    const engine::Ref<CenterOnChild> self(this);
    engine::Tween::OnComplete(engine::Tween::DOLocalMove(content, target, 0.8f), [self] {
        if (CenterOnChild* c = self.Get()) c->isEnterOrExit = false;
    });
}

GameObject* CenterOnChild::CurCenterChildItem() const {
    const engine::Transform* content = _content.Get();
    // Checked against the children present now and not against the table, which may have been
    // built for a different number.
    if (!content || _curCenterChildIndex < 0 || _curCenterChildIndex >= content->childCount()) return nullptr;
    return content->GetChild(_curCenterChildIndex)->gameObject();
}

}  // namespace game
