/*
 * Places and sizes the board camera around the occupied cells and plays screen effects on top.
 * Framing takes the bounding box of the cells' positions, picks one of two orthographic sizes and
 * moves the camera's parent, or the camera itself when it has none. Post-processing is counted, so
 * overlapping effects can share it. The prop shake varies the same orthographic size that framing
 * sets, while the other shakes go through the animator.
 */
#include "match/board/CameraManager.h"

#include <algorithm>

#include "core/config/GameConfig.h"
#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/CloneMap.h"
#include "engine/GameObject.h"
#include "engine/SerializedObject.h"
#include "engine/Transform.h"
#include "engine/UniversalAdditionalCameraData.h"
#include "match/board/BoardHost.h"
#include "match/board/FieldBoard.h"
#include "match/board/Square.h"

namespace game {

void CameraManager::Deserialize(const engine::SerializedObject& fields) {
    if (fields.Has("boardCamera")) boardCamera = fields.ReadComponent<engine::Camera>("boardCamera");
}

void CameraManager::OnCloned(const engine::CloneMap& map) {
    boardCamera = map.Remap(boardCamera);
}

void CameraManager::Awake() {
    anim = gameObject()->GetComponent<engine::Animator>();
    if (engine::Camera* camera = boardCamera.Get())
        uacData = camera->gameObject()->GetComponent<engine::UniversalAdditionalCameraData>();
}

void CameraManager::OnDestroy() {
    boardCamera.Reset();
    anim.Reset();
    uacData.Reset();
}

void CameraManager::ResetCamera() {
    onCount = 0;
    if (auto* data = uacData.Get()) data->renderPostProcessing = false;
}

void CameraManager::SetPostProcessing(bool isOn) {
    auto* data = uacData.Get();
    if (isOn) {
        ++onCount;
        if (data) data->renderPostProcessing = true;
        return;
    }
    --onCount;
    // Two effects on and one off leave the count at 1 and the rendering on; the last one to end
    // turns it off.
    if (onCount <= 0 && data) data->renderPostProcessing = false;
}

void CameraManager::SetCameraSize(float uiLeftPart, float uiRightPart) {
    if (FieldBoard* board = BoardHost::Current().CurrentBoard()) SetCameraSize(*board, uiLeftPart, uiRightPart);
}

void CameraManager::SetCameraSize(const FieldBoard& board, float uiLeftPart, float uiRightPart) {
    engine::Camera* camera = boardCamera.Get();
    if (!camera || board.nonEmtpySquares.empty()) return;
    glm::vec3 lo = board.nonEmtpySquares.front()->transform()->position();
    glm::vec3 hi = lo;
    for (const Square* sq : board.nonEmtpySquares) {
        const glm::vec3 p = sq->transform()->position();
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // Positions are cell centres, so one unit is added for the half cells at both edges: columns
    // at 0 to 8 give a width of 9.
    const float width = hi.x - lo.x + 1.0f;
    const GameConfig* config = GameConfig::Instance();
    const float ratio = config ? config->screenRadio : 1.78f;
    const float size = (width >= 11.0f && ratio < 1.5f) ? 5.5f : 5.0f;
    camera->orthographicSize = size;
    engine::Transform* rig = camera->transform()->parent();
    if (!rig) rig = camera->transform();
    // Size times aspect is the visible half-width, which turns the margins into world units; a
    // wider left margin moves the camera left and so the board right. For x from 0 to 8 with equal
    // margins the result is 0 + 4.5 − 0 − 0.5 = 4, the middle column.
    const float x = lo.x + width * 0.5f - (uiLeftPart - uiRightPart) * (size * camera->aspect()) - 0.5f;
    const float y = lo.y + (hi.y - lo.y + 1.0f) * 0.5f - 0.6f;
    rig->SetPosition({x, y, 0.0f});
}

void CameraManager::PlayShakeAnim(bool isStrong) {
    if (auto* animator = anim.Get()) animator->Play(isStrong ? "ViolentShaking" : "SlightSwaying", 0, 0.0f);
}

void CameraManager::PlayPropShake() {
    StartCoroutine(PropAttack());
}

engine::Routine CameraManager::PropAttack() {
    engine::Camera* camera = boardCamera.Get();
    if (!camera) co_return;
    const float s0 = camera->orthographicSize;
    // Three rounds of five frames; the last two frames of a round hold the starting size, so frame
    // 15 ends on it.
    for (int f = 1; f <= 15; ++f) {
        co_await engine::NextFrame{};
        // The camera may have gone during the wait, so it is fetched again.
        camera = boardCamera.Get();
        if (!camera) co_return;
        switch (f % 5) {
            case 1:
                camera->orthographicSize = s0 + 0.35f;
                break;
            case 2:
                camera->orthographicSize = s0 - 0.15f;
                break;
            case 3:
                camera->orthographicSize = s0 - 0.075f;
                break;
            default:
                camera->orthographicSize = s0;
                break;
        }
    }
}

}  // namespace game
