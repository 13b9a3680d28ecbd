#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/MonoBehaviour.h"
#include "match/level/GuideData.h"
#include "match/play/GuideManager.h"

namespace engine {
class Animator;
class Button;
class Camera;
class Image;
class Material;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class GuideHandAnim;

/// The tutorial panel: the dark overlay with its hole, the hand, the text box
/// and the background, next, finger and skip buttons. One instance, made from
/// its template on first use.
class GuideCtrl : public engine::MonoBehaviour {
public:
    static constexpr const char* kPrefabPath = "Modules/Match/Prefabs/UI/MatchGuide";

    GuideCtrl() = default;
    GuideCtrl(const GuideCtrl&) = default;

    engine::Ref<engine::Image> imgMask;
    engine::Ref<engine::GameObject> hand;
    engine::Ref<engine::GameObject> cgDialog;
    engine::Ref<engine::GameObject> cgHand;
    engine::Ref<engine::Button> btnBg;
    engine::Ref<engine::Button> btnNext;
    engine::Ref<engine::Button> btnFinger;
    engine::Ref<engine::Button> btnSkipGuide;
    engine::Ref<engine::Text> txtContent;
    engine::Ref<engine::GameObject> clickEffect;
    engine::Ref<engine::GameObject> arrow;

    engine::Ref<engine::RectTransform> rtSelf;
    engine::Ref<engine::RectTransform> rtFingerBtn;
    engine::Ref<GuideHandAnim> handAnim;
    engine::Ref<engine::Material> maskMaterial;
    engine::Ref<engine::Camera> uiCamera;

    GuideManager::Callback fingerEventCall;
    GuideManager::IndexCallback multiFingerEventCall;
    std::vector<engine::Ref<engine::Button>> tempBtns;
    GuideManager::Callback bgCall;
    glm::vec2 handOffset{150.0f, -110.0f};

    /// Registers the panel, the hand and the cell outline with the component registry.
    static void Register();
    /// The panel, made from its template when there is none; null when it cannot be made.
    static GuideCtrl* Ins();
    /// The panel when one exists.
    static GuideCtrl* Existing();
    static void DestroyGuidePanel();

    void ShowGuide(const GuideData& data, engine::RectTransform* target, GuideManager::Callback fingerEvent);
    void ShowGuide(const GuideData& data, const std::vector<engine::RectTransform*>& targets,
                   engine::RectTransform* highlight, GuideManager::IndexCallback multiFingerEvent);
    void HideGuide();
    /// The panel-local position of an interface node.
    glm::vec2 GetTransformPos(engine::RectTransform* target) const;
    static void SetObjectLayer(engine::GameObject* object, const std::string& layerName);
    void PlayHandAnim(const GuideData& data);

    void OnClickBg();
    void OnClickNext();
    void OnClickFinger();
    void OnClickFinger(int index);
    void OnClickSkipGuide();
    void ClearTempButtons();

    void Deserialize(const engine::SerializedObject& fields) override;
    void OnCloned(const engine::CloneMap& map) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void SetHole(glm::vec2 center, glm::vec2 size);
    void PlaceFingerButton(engine::Button* button, engine::RectTransform* target);

    std::shared_ptr<engine::Material> ownedMask_;
};

/// The tutorial hand: a click or a slide from one cell towards another.
class GuideHandAnim : public engine::MonoBehaviour {
public:
    GuideHandAnim() = default;
    GuideHandAnim(const GuideHandAnim&) = default;

    engine::Ref<engine::Animator> arrowAnim;
    engine::Ref<engine::Transform> arrow;
    engine::Ref<engine::Animator> anim;
    glm::vec3 originPos{0.0f};
    glm::vec3 slideTargetPos{0.0f};

    void PlayClickAnim();
    void PlaySlideAnim(glm::vec3 target);
    void OnSlideFirstPartComplete();
    void OnSlideComplete();

    void Deserialize(const engine::SerializedObject& fields) override;
    void OnCloned(const engine::CloneMap& map) override;

protected:
    void Awake() override;
};

}  // namespace game
