/*
 * Turns a character about its vertical axis from three inputs: a press on the character, a held
 * direction button and a slide area. Presses and buttons only set flags, which Update reads each
 * frame in the order press, button, return to the rest angle. Slides, forwarded by RoleSlideCtrl,
 * turn the character at once. Init must run first, because Update needs a camera and a UI type of
 * 2.
 */
#include "avatar/CharacterRotate.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "core/config/GameConfig.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/SerializedObject.h"
#include "engine/Time.h"

namespace game {

void CharacterRotate::Register() {
    engine::ComponentRegistry::Register<CharacterRotate>("CharacterRotate");
}
void RoleSlideCtrl::Register() {
    engine::ComponentRegistry::Register<RoleSlideCtrl>("RoleSlideCtrl");
}

void CharacterRotate::Deserialize(const engine::SerializedObject& fields) {
    fields.Read("MaxRotateValue", MaxRotateValue);
    fields.Read("AutoRotateValue", AutoRotateValue);
    fields.Read("resetRotateValue", resetRotateValue);
}

void CharacterRotate::Start() {
    collider = GetComponent<engine::Collider>();
}

void CharacterRotate::Init(engine::Transform* cameraTransform, int type, TapCallback clickCallback) {
    tran = transform();
    uiType = type;
    _callLuaFunction = std::move(clickCallback);
    if (cameraTransform) camera = cameraTransform->GetComponent<engine::Camera>();
    // If no main camera exists either, Update returns at once, though presses still reach the
    // callbacks.
    if (!camera) camera = engine::Camera::main();
}

void CharacterRotate::Tapped(SceneTouchEvent e) const {
    if (_callLuaFunction) _callLuaFunction(static_cast<int>(e));
}

void CharacterRotate::Touching(bool begins) const {
    if (touchcallback) touchcallback(begins);
}

void CharacterRotate::SetColliderEnable(bool enable) {
    // Start may not have run yet, so the collider is looked up when none is stored.
    engine::Collider* c = collider ? collider.Get() : GetComponent<engine::Collider>();
    if (c) c->enabled = enable;
}

void CharacterRotate::InitAngle() {
    // Captured once, before the first turn, so later returns aim for the original pose and not for
    // wherever the last drag ended.
    if (uiType == 2 && tempAngle == kNoAngle) tempAngle = transform()->localEulerAngles().y;
}

void CharacterRotate::OnPointerDown(engine::PointerEventData&) {
    InitAngle();
    is_touch = true;
    isRoting = false;
    previousPosition = engine::Input::mousePosition();
    Touching(true);
    Tapped(SceneTouchEvent::Press);
    pressTime = engine::Time::time();
}

void CharacterRotate::OnPointerUp(engine::PointerEventData&) {
    is_touch = false;
    if (!isRoting) Tapped(SceneTouchEvent::Release);
    Touching(false);
}

void CharacterRotate::BeginRotate(int direction, bool reset) {
    InitAngle();
    isCanAutoRotate = true;
    dir = direction;
    isAutoReset = reset;
    Touching(true);
}

void CharacterRotate::StopRotate() {
    isCanAutoRotate = false;
    Touching(false);
}

void CharacterRotate::Rotate(int direction) {
    Turn(MaxRotateValue * static_cast<float>(direction));
}

float CharacterRotate::DragTurn(const glm::vec3& move) const {
    // The whole drag length counts, but only x picks the direction: a move of (3, 4) with a limit
    // of 10 turns by -5. A purely vertical move turns the positive way.
    const float turn = std::min(glm::length(move), MaxRotateValue);
    return move.x > 0.0f ? -turn : turn;
}

void CharacterRotate::Turn(float degrees) {
    if (degrees != 0.0f) transform()->Rotate(glm::vec3(0.0f, degrees, 0.0f));
}

void CharacterRotate::RotateRoleBySlide(const glm::vec3& slideOffset) {
    InitAngle();
    rotateValue = DragTurn(slideOffset);
    // Cancels a return in progress, which would otherwise pull against the slide; StopSlideRotate
    // arms it again if resetting is on.
    tempAutoReote = false;
    Turn(rotateValue);
}

void CharacterRotate::StartSlideRotate() {
    Touching(true);
}

void CharacterRotate::StopSlideRotate() {
    tempAutoReote = isAutoReset;
    Touching(false);
}

void CharacterRotate::Update() {
    if (!camera) return;
    const GameConfig* config = GameConfig::Instance();
    if (!config || !config->IsCanCharacterRote || uiType != 2) return;
    if (is_touch) {
        const glm::vec3 pointer = engine::Input::mousePosition();
        offset = pointer - previousPosition;
        previousPosition = pointer;
        rotateValue = DragTurn(offset);
        // Set while the press lasts, so the return can begin in the first frame after release.
        tempAutoReote = isAutoReset;
    } else if (isCanAutoRotate) {
        isRoting = true;
        // The step is in degrees per Update and is not scaled by frame time.
        rotateValue = AutoRotateValue * static_cast<float>(dir);
        tempAutoReote = isAutoReset;
    } else if (tempAutoReote) {
        float diff = transform()->localEulerAngles().y - tempAngle;
        // Brings the difference into the half turn either side of zero so the return takes the
        // short way. From a rest angle of 350 to a current 10, the difference of -340 becomes 20,
        // and the character turns back by 20 and not forward by 340.
        if (diff > 180.0f)
            diff -= 360.0f;
        else if (diff < -180.0f)
            diff += 360.0f;
        curAngle = diff;
        float sign = 0.0f;
        if (diff > 0.0f) {
            dir = -1;
            sign = -1.0f;
        } else {
            dir = 1;
            diff = -diff;
            sign = 1.0f;
        }
        float step = AutoRotateValue;
        // The last step is cut to what remains, so the turn lands on the rest angle without
        // swinging past it. With 20 degrees to go and a step of 5, the fourth frame finishes and
        // clears the flag.
        if (diff <= AutoRotateValue) {
            step = diff;
            tempAutoReote = false;
        }
        speed = step;
        rotateValue = step * sign;
    } else {
        rotateValue = 0.0f;
    }
    Turn(rotateValue);
}

void RoleSlideCtrl::OnBeginDrag(engine::PointerEventData&) {
    startRotate = true;
    if (CharacterRotate* r = role.Get()) r->StartSlideRotate();
}

void RoleSlideCtrl::OnDrag(engine::PointerEventData& eventData) {
    // Drag events are ignored unless a begin event came first and no end event has followed.
    if (!startRotate) return;
    if (CharacterRotate* r = role.Get()) r->RotateRoleBySlide(glm::vec3(eventData.delta.x, eventData.delta.y, 0.0f));
}

void RoleSlideCtrl::OnEndDrag(engine::PointerEventData&) {
    startRotate = false;
    if (CharacterRotate* r = role.Get()) r->StopSlideRotate();
}

}  // namespace game
