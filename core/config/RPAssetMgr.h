#pragma once

#include <memory>

#include "core/config/SystemInfoMgr.h"
#include "engine/Coroutine.h"
#include "engine/MonoBehaviour.h"
#include "engine/Object.h"
#include "engine/RenderPipelineAsset.h"

namespace game {

/// The render pipeline and frame-rate manager of the boot scene: holds the
/// dress-up (main) and match pipelines, applies a device tier's quality, and
/// drops the main pipeline to 30 frames per second after 60 s without input
/// once OnClickEvent armed the wait. Scene type name "RPAssetMgr".
class RPAssetMgr : public engine::MonoBehaviour {
public:
    enum class FRAMERATEENUM { _20 = 20, _30 = 30, _40 = 40, _45 = 45, _50 = 50, _60 = 60 };

    static constexpr float kIdleSeconds = 60.0f;
    static constexpr int kIdleFrameRate = 30;
    static constexpr int kMatchFrameRate = 60;

    RPAssetMgr();
    RPAssetMgr(const RPAssetMgr&) = default;

    /// Registers the component type so scene files can name it.
    static void Register();
    /// The manager that woke last; null before creation or once destroyed.
    static RPAssetMgr* instance();

    /// Activates the main (dress-up) or the match pipeline and its frame rate.
    void SetRpAsset(bool main);
    /// Applies a tier's render scale, frame rate, shadows, opaque texture and
    /// reflection probes, then activates the main pipeline.
    void SetURPAsset(SystemInfoMgr::MOBILE_TYPE tier);
    void SetRenderScale(float scale);
    void SetShadowDistance(float distance);
    void SetFrameRate(int frameRate);
    void SetFrameRate(FRAMERATEENUM frameRate);
    /// Leaves the idle rate: defaultFrame on the main pipeline, 60 on the match one.
    void ResetFrameRate();
    void SetFurLayerCount(int count);
    void SetActiveMagicCloth(bool bActive);
    /// User input: restores the frame rate when it had dropped and restarts the idle wait.
    void OnClickEvent();

    /// Reads "dressRp" and "matchRp" as objects of the pipeline's settings
    /// (name, renderScale, supportsCameraOpaqueTexture, shadowDistance).
    void Deserialize(const engine::SerializedObject& fields) override;

    /// Pipeline settings, shared with copies of the component (assets).
    std::shared_ptr<engine::RenderPipelineAsset> dressRp;
    std::shared_ptr<engine::RenderPipelineAsset> matchRp;
    bool isMain = true;
    float curScaleRender = 1.0f;
    bool isLowFPS = false;
    FRAMERATEENUM defaultFrame = FRAMERATEENUM::_45;

protected:
    void Awake() override;

private:
    engine::Routine IdleDrop();

    inline static engine::Ref<RPAssetMgr> current;
};

}  // namespace game
