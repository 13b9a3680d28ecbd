#pragma once

#include <glm/vec3.hpp>

#include "engine/Camera.h"
#include "engine/Delegate.h"
#include "engine/MeshRenderer.h"
#include "engine/MonoBehaviour.h"
#include "engine/PointerEventData.h"
#include "engine/Transform.h"

namespace game {

/// Touch codes sent to the tap callback.
enum class SceneTouchEvent { Release = 1, Press = 2 };

/// The avatar's turntable: turned by pressing and dragging on the character
/// (per frame, while allowed) or on a strip (RoleSlideCtrl), spun
/// automatically, and swung back to its start angle after a turn. Presses
/// and releases are reported to the scripts. Scene type name "CharacterRotate".
class CharacterRotate : public engine::MonoBehaviour,
                        public engine::IPointerDownHandler,
                        public engine::IPointerUpHandler {
public:
    using TapCallback = engine::Delegate<void(int)>;
    using TouchCallback = engine::Delegate<void(bool)>;

    /// The start angle before it is taken.
    static constexpr float kNoAngle = -10000.0f;

    CharacterRotate() = default;
    CharacterRotate(const CharacterRotate&) = default;

    static void Register();

    float MaxRotateValue = 10.0f;
    float AutoRotateValue = 2.0f;
    float resetRotateValue = 5.0f;
    glm::vec3 previousPosition{0.0f};
    glm::vec3 offset{0.0f};
    float rotateValue = 0.0f;
    engine::Ref<engine::Transform> tran;
    engine::Ref<engine::Camera> camera;
    TapCallback _callLuaFunction;
    TouchCallback touchcallback;
    int uiType = 1;
    bool is_touch = false;
    bool isRoting = false;
    bool isCanAutoRotate = false;
    bool isAutoReset = false;
    bool tempAutoReote = false;
    float tempAngle = kNoAngle;
    int dir = 0;
    float curAngle = 0.0f;
    float speed = 0.0f;
    /// Simulated time of the last press.
    float pressTime = 0.0f;
    engine::Ref<engine::Collider> collider;

    void Init(engine::Transform* cameraTransform, int uiType, TapCallback clickCallback);
    void SetCallback(TapCallback callback) { _callLuaFunction = std::move(callback); }
    void SetTouchCallback(TouchCallback callback) { touchcallback = std::move(callback); }
    bool IsCanRote() const { return uiType == 2; }
    void SetIsCanRote(bool value) { uiType = value ? 2 : 1; }
    void SetColliderEnable(bool enable);
    void InitAngle();
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void SetAutoReset(bool reset) { isAutoReset = reset; }
    void BeginRotate(int direction, bool reset);
    void StopRotate();
    void Rotate(int direction);
    void RotateRoleBySlide(const glm::vec3& slideOffset);
    void StartSlideRotate();
    void StopSlideRotate();

    void Deserialize(const engine::SerializedObject& fields) override;

protected:
    void Start() override;
    void Update() override;

private:
    /// min(|offset|, MaxRotateValue), negative for a move to the right.
    float DragTurn(const glm::vec3& move) const;
    void Turn(float degrees);
    void Tapped(SceneTouchEvent e) const;
    void Touching(bool begins) const;
};

/// An interface strip whose drags turn the bound character. Scene type name "RoleSlideCtrl".
class RoleSlideCtrl : public engine::MonoBehaviour,
                      public engine::IBeginDragHandler,
                      public engine::IDragHandler,
                      public engine::IEndDragHandler {
public:
    RoleSlideCtrl() = default;
    RoleSlideCtrl(const RoleSlideCtrl&) = default;

    static void Register();

    engine::Ref<CharacterRotate> role;
    bool startRotate = false;

    void BindRotateRole(CharacterRotate* r) { role = r; }
    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;
};

}  // namespace game
