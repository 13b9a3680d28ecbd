#pragma once

#include "core/util/SingletonMono.h"
#include "engine/Coroutine.h"

namespace engine {
class Animator;
class Camera;
class UniversalAdditionalCameraData;
}  // namespace engine

namespace game {

class FieldBoard;

/// The board camera of the match scene: frames the board, counts the effects
/// that want post-processing, and plays the camera shakes.
class CameraManager : public SingletonMono<CameraManager> {
public:
    CameraManager() = default;
    CameraManager(const CameraManager&) = default;

    engine::Ref<engine::Camera> boardCamera;
    engine::Ref<engine::Animator> anim;
    engine::Ref<engine::UniversalAdditionalCameraData> uacData;
    int onCount = 0;

    void ResetCamera();
    void SetPostProcessing(bool isOn);
    /// Frames the running level's board; the UI margins are fractions of the visible half-width.
    void SetCameraSize(float uiLeftPart, float uiRightPart);
    void SetCameraSize(const FieldBoard& board, float uiLeftPart, float uiRightPart);
    void PlayShakeAnim(bool isStrong);
    void PlayPropShake();
    engine::Routine PropAttack();
    void ResetBgSize() {}

    void Deserialize(const engine::SerializedObject& fields) override;
    void OnCloned(const engine::CloneMap& map) override;

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace game
