// The tutorial panel and its hand. Board steps draw their hole with the
// board's own mask (the lit cells are lifted above it); interface steps use
// the panel's overlay image, whose material cuts a rectangle at "_Center"
// with size "_WH".
#include "match/play/GuideCtrl.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "core/config/GameConfig.h"
#include "core/log/LogCtrl.h"
#include "core/resources/ResManager.h"
#include "core/util/CSExtention.h"
#include "engine/Animator.h"
#include "engine/Application.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/CloneMap.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/LayerMask.h"
#include "engine/Material.h"
#include "engine/RectTransform.h"
#include "engine/SerializedObject.h"
#include "engine/Text.h"
#include "engine/Transform.h"
#include "engine/Tween.h"
#include "match/board/Square.h"
#include "match/play/GuideSquare.h"
#include "match/play/LevelManager.h"

namespace game {

namespace {

// The one live panel. Awake sets it; OnDestroy and DestroyGuidePanel clear it.
engine::Ref<GuideCtrl> instance;

constexpr float kPi = 3.1415927f;
constexpr float kHandSlideTime = 0.5f;
// Far outside the view: the finger button waits here until a step places it.
const glm::vec3 kParked{1000.0f, 1000.0f, 1000.0f};

// Falls back to 1 without a usable setting, so callers can divide by it.
float ScreenScale() {
    const GameConfig* config = GameConfig::Instance();
    return config && config->screenScale > 0.0f ? config->screenScale : 1.0f;
}

void SetShown(engine::GameObject* go, bool shown) {
    if (go) go->SetActive(shown);
}

template <class T>
T* ComponentOf(const engine::SerializedObject& fields, const char* key) {
    return fields.Has(key) ? fields.ReadComponent<T>(key) : nullptr;
}

// Interface parts (buttons, images) that template files cannot name: the
// panel puts them on the objects its fields name.
template <class T>
T* PartOf(const engine::SerializedObject& fields, const char* key) {
    engine::GameObject* go = fields.Has(key) ? fields.ReadObject(key) : nullptr;
    if (!go) return nullptr;
    // A component that is already there is reused, so reading the fields again does not add a
    // second one.
    T* part = go->GetComponent<T>();
    return part ? part : go->AddComponent<T>();
}

engine::GameObject* ObjectOf(const engine::SerializedObject& fields, const char* key) {
    return fields.Has(key) ? fields.ReadObject(key) : nullptr;
}

// Found by its tag or built on first need. It outlives scene changes, so later panels find the
// same canvas instead of making another.
engine::Transform* MatchCanvas() {
    if (engine::GameObject* found = engine::GameObject::FindWithTag("MatchCanvas")) return found->transform();
    engine::GameObject* go = engine::GameObject::Create("MatchCanvas");
    go->SetTag("MatchCanvas");
    go->AddComponent<engine::RectTransform>();
    engine::DontDestroyOnLoad(go);
    go->AddComponent<engine::Canvas>()->renderMode = engine::RenderMode::ScreenSpaceOverlay;
    go->AddComponent<engine::GraphicRaycaster>();
    auto* scaler = go->AddComponent<engine::CanvasScaler>();
    scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1920.0f, 1080.0f};
    scaler->screenMatchMode = engine::CanvasScaler::ScreenMatchMode::Expand;
    return go->transform();
}

}  // namespace

// ---- the one panel ---------------------------------------------------------

void GuideCtrl::Register() {
    // The template names its components by these strings, so this must run before Ins() spawns the
    // panel.
    engine::ComponentRegistry::Register<GuideCtrl>("Match.GuideCtrl");
    engine::ComponentRegistry::Register<GuideHandAnim>("Match.GuideHandAnim");
    engine::ComponentRegistry::Register<GuideSquare>("Match.GuideSquare");
}

// Looks without creating; null when no panel is alive.
GuideCtrl* GuideCtrl::Existing() {
    return instance.Get();
}

// Spawns the panel on first use. The instance is recorded by Awake rather than here, and the
// result is null, with an error logged, when the template has no panel component.
GuideCtrl* GuideCtrl::Ins() {
    if (GuideCtrl* live = instance.Get()) return live;
    engine::GameObject* go = LuaFramework::ResManager::SpawnPrefabAlone(kPrefabPath, nullptr);
    GuideCtrl* panel = go ? go->GetComponent<GuideCtrl>() : nullptr;
    if (!panel) LogCtrl::EngineError(std::string("GuideCtrl: the panel template ") + kPrefabPath + " has no panel");
    return panel;
}

void GuideCtrl::DestroyGuidePanel() {
    if (GuideCtrl* live = instance.Get()) LuaFramework::ResManager::OnDestroy(live->gameObject(), true);
    // Cleared at once, so that a following Ins() builds a new panel rather than returning the one
    // being destroyed.
    instance.Reset();
}

void GuideCtrl::Awake() {
    instance = this;
    // The offset is turned from layout units into screen pixels, once per panel. Board steps add
    // it as it is; interface steps divide the scale out again. With a scale of 1.5, 40 becomes 60
    // here and 40 again there.
    handOffset *= ScreenScale();
    // A panel that wakes up outside a guide hides itself; ShowGuide switches it on when it is
    // needed.
    if (gameObject()->activeSelf() && !GuideManager::Ins().IsGuiding()) gameObject()->SetActive(false);
    rtSelf = engine::RectTransform::Of(gameObject());
    if (engine::GameObject* h = cgHand.Get()) handAnim = h->GetComponent<GuideHandAnim>();
    if (engine::Button* finger = btnFinger.Get()) rtFingerBtn = engine::RectTransform::Of(finger->gameObject());
    if (imgMask) {
        // The hole is per panel: the overlay draws with a material of its own.
        ownedMask_ = std::make_shared<engine::Material>();
        ownedMask_->name = "GuideMask";
        maskMaterial = ownedMask_.get();
    }
    // Without this camera GetTransformPos takes the target's position as screen pixels.
    if (engine::GameObject* cam = engine::GameObject::FindWithTag("UICamera"))
        uiCamera = cam->GetComponent<engine::Camera>();
}

// Puts the panel under the shared canvas and stretches it over the whole of it: anchors from 0 to
// 1 with no extra size. The button listeners live only while the panel is enabled.
void GuideCtrl::OnEnable() {
    engine::Transform* canvas = MatchCanvas();
    transform()->SetParent(canvas, false);
    if (engine::RectTransform* rt = rtSelf.Get()) {
        rt->anchorMin = {0.0f, 0.0f};
        rt->anchorMax = {1.0f, 1.0f};
        rt->anchoredPosition = {0.0f, 0.0f};
        rt->sizeDelta = {0.0f, 0.0f};
    }
    transform()->SetLocalScale(glm::vec3(1.0f));
    if (engine::Button* b = btnBg.Get()) b->onClick.AddListener(engine::Action::Bind(this, &GuideCtrl::OnClickBg));
    if (engine::Button* b = btnNext.Get())
        CSExtention::AddNodeClick(b, engine::Action::Bind(this, &GuideCtrl::OnClickNext));
    if (engine::Button* b = btnFinger.Get())
        b->onClick.AddListener(
            engine::Action::Bind(this, static_cast<void (GuideCtrl::*)()>(&GuideCtrl::OnClickFinger)));
    if (engine::Button* b = btnSkipGuide.Get())
        CSExtention::AddNodeClick(b, engine::Action::Bind(this, &GuideCtrl::OnClickSkipGuide));
}

// Mirrors OnEnable. A listener added there but not removed here would be called twice after the
// panel is shown again.
void GuideCtrl::OnDisable() {
    if (engine::Button* b = btnBg.Get()) b->onClick.RemoveListener(engine::Action::Bind(this, &GuideCtrl::OnClickBg));
    if (engine::Button* b = btnNext.Get())
        CSExtention::RemoveNodeClick(b, engine::Action::Bind(this, &GuideCtrl::OnClickNext));
    if (engine::Button* b = btnFinger.Get())
        b->onClick.RemoveListener(
            engine::Action::Bind(this, static_cast<void (GuideCtrl::*)()>(&GuideCtrl::OnClickFinger)));
    if (engine::Button* b = btnSkipGuide.Get())
        CSExtention::RemoveNodeClick(b, engine::Action::Bind(this, &GuideCtrl::OnClickSkipGuide));
    LogCtrl::EngineLog("disable guide");
}

void GuideCtrl::OnDestroy() {
    // A newer panel may have taken the place already; only the current one may clear it.
    if (instance.Get() == this) instance.Reset();
    // The reference goes before the material it points to is released.
    maskMaterial.Reset();
    ownedMask_.reset();
}

// ---- showing and hiding ----------------------------------------------------

void GuideCtrl::ShowGuide(const GuideData& data, engine::RectTransform* target, GuideManager::Callback fingerEvent) {
    // Shows a single step: board steps use the board mask and the cells named in the step,
    // interface steps cut a hole around the target, and steps with neither react to a click
    // anywhere. The callback is stored first, ready for the finger button.
    fingerEventCall = fingerEvent;
    // Switched on before anything else is set up, so that OnEnable has put the panel on its canvas
    // by the time positions are written.
    if (!gameObject()->activeSelf()) gameObject()->SetActive(true);
    const bool onBoard = data.highlightType == HighlightType::Board || data.highlightType == HighlightType::Element;
    // Only one of the two masks is up at a time; both together would darken the screen twice.
    if (engine::Image* mask = imgMask.Get()) mask->gameObject()->SetActive(!onBoard);
    if (LevelManager* lm = LevelManager::Ins()) {
        if (onBoard) {
            lm->ShowMask("UI");
        } else {
            lm->HideMask();
        }
    }
    // Parked first, so that a step without a target does not leave the button at the previous
    // step's place, taking clicks.
    if (engine::RectTransform* finger = rtFingerBtn.Get()) finger->transform()->SetLocalPosition(kParked);
    SetShown(hand.Get(), data.fingerEvent != FingerEvent::None);
    if (onBoard) {
        PlayHandAnim(data);
    } else if (target) {
        const glm::vec2 at = GetTransformPos(target);
        const glm::vec2 size = target->rect().size();
        SetHole(at, size);
        PlaceFingerButton(btnFinger.Get(), target);
        // The hand is placed in canvas units here, so the pixel scale from Awake is divided out.
        if (engine::GameObject* h = cgHand.Get())
            h->transform()->SetLocalPosition(glm::vec3(at + handOffset / ScreenScale(), 0.0f));
        if (engine::GameObject* fx = clickEffect.Get()) {
            SetObjectLayer(fx, "UI");
            fx->transform()->SetPosition(target->transform()->position());
        }
    } else {
        // No cell and no target: the background takes over the step's callback, and the overlay is
        // hidden because there is nothing to cut out.
        bgCall = fingerEvent;
        if (engine::Image* mask = imgMask.Get()) mask->gameObject()->SetActive(false);
    }
    // The background may advance only steps without an end condition; other steps must be finished
    // their own way.
    if (engine::Button* b = btnBg.Get()) b->interactable = data.endCond == EndCondition::None;
    if (engine::Button* b = btnNext.Get()) b->gameObject()->SetActive(data.endCond == EndCondition::ClickNext);
    const bool hasText = !data.guideText.empty();
    SetShown(cgDialog.Get(), hasText);
    if (hasText) {
        // Both coordinates are read with at(), so a step with text needs two entries in guidePos;
        // a step without text may leave it empty.
        if (engine::GameObject* box = cgDialog.Get())
            box->transform()->SetLocalPosition(
                {static_cast<float>(data.guidePos.at(0)), static_cast<float>(data.guidePos.at(1)), 0.0f});
        if (engine::Text* text = txtContent.Get()) text->text = data.guideText;
    }
    if (engine::Button* b = btnFinger.Get()) b->interactable = data.fingerEvent != FingerEvent::None;
}

void GuideCtrl::ShowGuide(const GuideData& data, const std::vector<engine::RectTransform*>& targets,
                          engine::RectTransform* highlight, GuideManager::IndexCallback multiFingerEvent) {
    // Several targets: the single version sets up the panel with an empty callback, then each
    // target gets a button that reports its own index.
    ShowGuide(data, highlight, GuideManager::Callback{});
    engine::Button* finger = btnFinger.Get();
    if (!finger) return;
    tempBtns = {finger};
    // The finger button still carries the listener from OnEnable, which knows no index; it is
    // dropped so that a click answers once.
    finger->onClick.RemoveAllListeners();
    CSExtention::RemoveNodeClick(finger, {});
    finger->interactable = true;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        engine::Button* button = finger;
        // The first target uses the finger button itself; each later one gets a copy beside it
        // under the same parent.
        if (i > 0) {
            engine::GameObject* copy = engine::Instantiate(finger->gameObject(), finger->transform()->parent());
            button = copy->GetComponent<engine::Button>();
            // The copy starts with the first button's listener: it answers for its own index only.
            button->onClick.RemoveAllListeners();
            tempBtns.emplace_back(button);
        }
        // Taken by value, so each button keeps its own number after the loop has moved on.
        const int index = static_cast<int>(i);
        engine::Ref<GuideCtrl> self(this);
        button->onClick.AddListener(engine::Action([self, index] {
            if (GuideCtrl* panel = self.Get()) panel->OnClickFinger(index);
        }));
        // A missing target keeps its index, so the numbers after it do not shift.
        if (targets[i]) {
            PlaceFingerButton(button, targets[i]);
            LogCtrl::EngineLog("startguide" + targets[i]->gameObject()->name + " " + std::to_string(i));
        }
    }
    if (highlight) SetHole(GetTransformPos(highlight), highlight->rect().size());
    engine::Ref<GuideCtrl> self(this);
    // On a click the extra buttons go first, then the caller's event runs, then the guide moves
    // on. The panel is looked up again after the event, because the event may have destroyed it.
    multiFingerEventCall = GuideManager::IndexCallback([self, multiFingerEvent](int index) {
        if (GuideCtrl* panel = self.Get()) panel->ClearTempButtons();
        if (multiFingerEvent) multiFingerEvent(index);
        if (GuideCtrl* panel = self.Get()) panel->OnClickBg();
    });
}

void GuideCtrl::HideGuide() {
    gameObject()->SetActive(false);
    if (LevelManager* lm = LevelManager::Ins()) lm->HideMask();
    // An empty hole, so that the next step does not briefly show the old one.
    SetHole({0.0f, 0.0f}, {0.0f, 0.0f});
}

// Converts a target's position into panel units measured from the screen centre. On a 1920 × 1080
// screen the point (1200, 640) becomes (240, 100) at scale 1 and (120, 50) at scale 2.
glm::vec2 GuideCtrl::GetTransformPos(engine::RectTransform* target) const {
    if (!target) return {0.0f, 0.0f};
    const engine::Camera* cam = uiCamera.Get();
    const glm::vec3 screen =
        cam ? cam->WorldToScreenPoint(target->transform()->position()) : target->transform()->position();
    const glm::vec2 half{engine::Screen::width * 0.5f, engine::Screen::height * 0.5f};
    return (glm::vec2(screen) - half) / ScreenScale();
}

// Goes through the whole subtree, since a child does not take over its parent's layer.
void GuideCtrl::SetObjectLayer(engine::GameObject* object, const std::string& layerName) {
    if (!object) return;
    object->layer = engine::LayerMask::NameToLayer(layerName);
    for (engine::Transform* child : object->transform()->Children()) SetObjectLayer(child->gameObject(), layerName);
}

void GuideCtrl::PlayHandAnim(const GuideData& data) {
    LevelManager* lm = LevelManager::Ins();
    const engine::Camera* cam = lm ? lm->gameCamera.Get() : nullptr;
    std::vector<glm::vec3> points;
    glm::vec3 firstWorld{0.0f};
    for (int number : data.fingerParam) {
        Square* sq = lm ? lm->GetSquare(number) : nullptr;
        // Numbers without a cell are skipped, so the first point is the first cell that exists. If
        // none does, hand and arrow stay as they are.
        if (!sq) continue;
        const glm::vec3 world = sq->transform()->position();
        // The arrow and the click effect are placed in the world, the hand in screen pixels, so
        // the first cell's world position is kept as well.
        if (points.empty()) firstWorld = world;
        const glm::vec3 screen = cam ? cam->WorldToScreenPoint(world) : world;
        points.emplace_back(screen.x + handOffset.x, screen.y + handOffset.y, 0.0f);
    }
    if (points.empty()) return;
    engine::GameObject* handGroup = cgHand.Get();
    GuideHandAnim* anim = handAnim.Get();
    if (data.fingerEvent == FingerEvent::ElemSlide) {
        if (handGroup) handGroup->transform()->SetPosition(points[0]);
        // A slide needs two cells; with one the hand slides to where it already is.
        if (anim) anim->PlaySlideAnim(points.size() > 1 ? points[1] : points[0]);
        if (engine::GameObject* a = arrow.Get()) a->transform()->SetPosition(firstWorld);
    } else if (data.fingerEvent == FingerEvent::ElemClick) {
        if (handGroup) handGroup->transform()->SetPosition(points[0]);
        if (anim) anim->PlayClickAnim();
        if (engine::GameObject* fx = clickEffect.Get()) {
            // On the board the effect moves to the layer of the pieces; interface steps set it
            // back to "UI".
            SetObjectLayer(fx, "Item");
            fx->transform()->SetPosition(firstWorld);
        }
    }
}

// Centre and size must be in the units GetTransformPos returns. Without an overlay image there is
// no material and nothing happens.
void GuideCtrl::SetHole(glm::vec2 center, glm::vec2 size) {
    engine::Material* m = maskMaterial.Get();
    if (!m) return;
    m->SetVector("_Center", {center.x, center.y, 0.0f, 0.0f});
    m->SetVector("_WH", {size.x, size.y, 0.0f, 0.0f});
}

// Lays the button over the target with the same size, so that a click on the target's place
// reaches the guide.
void GuideCtrl::PlaceFingerButton(engine::Button* button, engine::RectTransform* target) {
    engine::RectTransform* rt = button ? engine::RectTransform::Of(button->gameObject()) : nullptr;
    if (!rt || !target) return;
    rt->transform()->SetLocalPosition(glm::vec3(GetTransformPos(target), 0.0f));
    rt->sizeDelta = target->rect().size();
}

// ---- buttons ---------------------------------------------------------------

void GuideCtrl::OnClickBg() {
    // The extra buttons go before the callbacks, so that they cannot be clicked during the next
    // step. The step's own callback then runs before OnClickNext moves the guide on.
    ClearTempButtons();
    if (bgCall) bgCall();
    OnClickNext();
}

void GuideCtrl::OnClickNext() {
    GuideManager& guide = GuideManager::Ins();
    // The current step is reported as done before the next one starts.
    guide.DoGuideAction(FingerEvent::None, {});
    guide.StartGuide();
    LevelManager* lm = LevelManager::Ins();
    // A prop picked before or during the step is still in hand, so the board highlight returns.
    // The status changes only from Playing, which keeps a finished level from being set back to
    // prop use.
    if (lm && lm->selectPropId > 0) {
        lm->SetBoardHighlight(true);
        if (lm->GameStatus() == GameState::Playing) lm->SetGameStatus(GameState::UseGameProp);
    }
}

void GuideCtrl::OnClickFinger() {
    if (fingerEventCall) fingerEventCall();
}

void GuideCtrl::OnClickFinger(int index) {
    if (multiFingerEventCall) multiFingerEventCall(index);
}

void GuideCtrl::OnClickSkipGuide() {
    // Removed before the guide is skipped, so no copy is left over the screen.
    ClearTempButtons();
    GuideManager::Ins().SkipGuide();
}

void GuideCtrl::ClearTempButtons() {
    // One entry is the finger button alone, so there are no copies to remove.
    if (tempBtns.size() <= 1) return;
    engine::Button* finger = btnFinger.Get();
    for (const auto& ref : tempBtns) {
        engine::Button* b = ref.Get();
        if (!b) continue;
        b->onClick.RemoveAllListeners();
        // Only the copies are destroyed; the finger button belongs to the panel and serves later
        // steps.
        if (b != finger) engine::Destroy(b->gameObject());
    }
    tempBtns.clear();
}

// Parts whose key is absent stay empty, which is why the other methods test each one. The hand
// offset is read unscaled, so this has to come before Awake.
void GuideCtrl::Deserialize(const engine::SerializedObject& fields) {
    imgMask = PartOf<engine::Image>(fields, "imgMask");
    hand = ObjectOf(fields, "hand");
    cgDialog = ObjectOf(fields, "cgDialog");
    cgHand = ObjectOf(fields, "cgHand");
    btnBg = PartOf<engine::Button>(fields, "btnBg");
    btnNext = PartOf<engine::Button>(fields, "btnNext");
    btnFinger = PartOf<engine::Button>(fields, "btnFinger");
    btnSkipGuide = PartOf<engine::Button>(fields, "btnSkipGuide");
    txtContent = ComponentOf<engine::Text>(fields, "txtContent");
    clickEffect = ObjectOf(fields, "clickEffect");
    arrow = ObjectOf(fields, "arrow");
    fields.Read("handOffset", handOffset);
}

// Copied references still point into the source panel; each is redirected to its counterpart in
// the copy. References that Awake looks up itself are not listed.
void GuideCtrl::OnCloned(const engine::CloneMap& map) {
    imgMask = map.Remap(imgMask);
    hand = map.Remap(hand);
    cgDialog = map.Remap(cgDialog);
    cgHand = map.Remap(cgHand);
    btnBg = map.Remap(btnBg);
    btnNext = map.Remap(btnNext);
    btnFinger = map.Remap(btnFinger);
    btnSkipGuide = map.Remap(btnSkipGuide);
    txtContent = map.Remap(txtContent);
    clickEffect = map.Remap(clickEffect);
    arrow = map.Remap(arrow);
}

// ---- the hand --------------------------------------------------------------

void GuideHandAnim::Awake() {
    // The search includes inactive children, because the hand may be hidden when the panel wakes
    // up.
    if (!anim) anim = gameObject()->GetComponentInChildren<engine::Animator>(true);
}

void GuideHandAnim::PlayClickAnim() {
    // A click has no direction, so an arrow left over from a slide step is hidden.
    if (engine::Animator* a = arrowAnim.Get(); a && a->gameObject()->activeSelf()) a->gameObject()->SetActive(false);
    if (engine::Animator* a = anim.Get()) a->Play("click", -1, 0.0f);
}

void GuideHandAnim::PlaySlideAnim(glm::vec3 target) {
    // The start is read from the hand's current place, so the caller must position the hand before
    // calling this.
    originPos = transform()->position();
    slideTargetPos = target;
    if (engine::Animator* a = anim.Get()) a->Play("slide", -1, 0.0f);
    engine::Animator* arrowAnimator = arrowAnim.Get();
    if (!arrowAnimator) return;
    arrowAnimator->gameObject()->SetActive(true);
    const glm::vec3 d = target - originPos;
    const float length = std::hypot(d.x, d.y);
    // The angle from straight up, between 0 and 180 degrees. The clamp keeps rounding from pushing
    // acos out of its range, and a slide of no length gives 0 instead of a division by zero.
    const float angle = length > 0.0f ? std::acos(std::clamp(d.y / length, -1.0f, 1.0f)) * 180.0f / kPi : 0.0f;
    // acos cannot tell left from right, so the sign is chosen here: a slide to the right turns the
    // arrow by −90 degrees, one to the left by +90, one straight down by −180.
    const bool leftward = std::abs(d.x) > std::abs(d.y) && d.x < 0.0f;
    arrowAnimator->transform()->SetLocalEulerAngles({0.0f, 0.0f, leftward ? angle : -angle});
    arrowAnimator->Play("slide_v", -1, 0.0f);
    if (engine::Transform* a = arrow.Get()) a->SetLocalPosition(glm::vec3(0.0f));
}

// Moves the hand to the target in half a second; PlaySlideAnim must have stored the target before.
void GuideHandAnim::OnSlideFirstPartComplete() {
    engine::Tween::DOMove(transform(), slideTargetPos, kHandSlideTime);
}

// Puts hand and arrow back at the start, so that the slide can play again from the same place.
void GuideHandAnim::OnSlideComplete() {
    transform()->SetPosition(originPos);
    if (engine::Transform* a = arrow.Get()) a->SetLocalPosition(glm::vec3(0.0f));
}

void GuideHandAnim::Deserialize(const engine::SerializedObject& fields) {
    arrowAnim = ComponentOf<engine::Animator>(fields, "arrowAnim");
    if (engine::GameObject* a = ObjectOf(fields, "arrow")) arrow = a->transform();
}

// The animator is redirected too: Awake searches only when it is empty and would otherwise keep
// the source's animator.
void GuideHandAnim::OnCloned(const engine::CloneMap& map) {
    arrowAnim = map.Remap(arrowAnim);
    arrow = map.Remap(arrow);
    anim = map.Remap(anim);
}

}  // namespace game
