/*
 * Switches the engine between the dress-up and match pipelines and keeps the target frame rate in
 * step. A device tier enters through SetURPAsset, which stores scale and rate and then activates
 * the main pipeline through SetRpAsset; that in turn calls ResetFrameRate. OnClickEvent restarts a
 * coroutine that lowers the rate when it runs out. GraphicsSettings receives raw pointers, so
 * dressRp and matchRp must keep the active asset alive, and Deserialize has to run before Awake
 * publishes one.
 */
#include "core/config/RPAssetMgr.h"

#include <string>

#include "core/config/AvatarRenderHook.h"
#include "core/log/LogCtrl.h"
#include "engine/Application.h"
#include "engine/ComponentRegistry.h"
#include "engine/GraphicsSettings.h"
#include "engine/QualitySettings.h"
#include "engine/SerializedObject.h"

namespace game {
namespace {

void ReadPipeline(const engine::SerializedObject& fields, const std::string& key,
                  std::shared_ptr<engine::RenderPipelineAsset>& asset) {
    if (!fields.Has(key)) return;
    const nlohmann::json& value = fields.Json().at(key);
    if (!value.is_object()) {
        LogCtrl::LogError(fields.Source() + ": RPAssetMgr." + key + " must be an object of pipeline settings");
        return;
    }
    const engine::SerializedObject settings(value, fields.Source() + " (" + key + ")");
    // A new asset is built instead of editing the old one, because copies of the component share
    // that one. Only the name carries over; settings missing from the object take a fresh asset's
    // defaults, not the previous values.
    auto pipeline = std::make_shared<engine::RenderPipelineAsset>(asset ? asset->name : key);
    settings.Read("name", pipeline->name);
    settings.Read("renderScale", pipeline->renderScale);
    settings.Read("supportsCameraOpaqueTexture", pipeline->supportsCameraOpaqueTexture);
    settings.Read("shadowDistance", pipeline->shadowDistance);
    asset = std::move(pipeline);
}

}  // namespace

RPAssetMgr::RPAssetMgr()
    : dressRp(std::make_shared<engine::RenderPipelineAsset>("DressRP")),
      matchRp(std::make_shared<engine::RenderPipelineAsset>("MatchRP")) {}

void RPAssetMgr::Register() {
    engine::ComponentRegistry::Register<RPAssetMgr>("RPAssetMgr");
}

RPAssetMgr* RPAssetMgr::instance() {
    return current.Get();
}

void RPAssetMgr::Awake() {
    // The last manager to wake replaces any earlier one as the shared instance.
    current = this;
    engine::GraphicsSettings::renderPipelineAsset = dressRp.get();
}

void RPAssetMgr::Deserialize(const engine::SerializedObject& fields) {
    ReadPipeline(fields, "dressRp", dressRp);
    ReadPipeline(fields, "matchRp", matchRp);
}

void RPAssetMgr::SetRpAsset(bool main) {
    engine::GraphicsSettings::renderPipelineAsset = main ? dressRp.get() : matchRp.get();
    // Must be set before ResetFrameRate below, which chooses the rate by it.
    isMain = main;
    LogCtrl::Log("SetRpAsset isMain= {0}", main);
    ResetFrameRate();
    // The idle drop belongs to the main pipeline only.
    if (!main) StopAllCoroutines();
}

void RPAssetMgr::SetURPAsset(SystemInfoMgr::MOBILE_TYPE tier) {
    const bool high = tier == SystemInfoMgr::MOBILE_TYPE::high;
    if (high) {
        curScaleRender = 1.0f;
        defaultFrame = FRAMERATEENUM::_45;
    } else {
        // Any tier other than high or mid ends here with 0.8 and 30 frames, including numbers
        // outside the enumeration: a saved quality level of 5 is cast unchecked by
        // SystemInfoMgr::Init and is treated like low.
        curScaleRender = tier == SystemInfoMgr::MOBILE_TYPE::mid ? 0.9f : 0.8f;
        defaultFrame = FRAMERATEENUM::_30;
    }
    if (dressRp) {
        dressRp->renderScale = curScaleRender;
        dressRp->supportsCameraOpaqueTexture = high;
    }
    engine::QualitySettings::SetShadows(high ? engine::ShadowQuality::All : engine::ShadowQuality::Disable);
    engine::QualitySettings::SetRealtimeReflectionProbes(high);
    engine::QualitySettings::SetBillboardsFaceCameraPosition(false);
    // Comes after defaultFrame is stored, since activation applies that rate at once: 45 for high,
    // 30 for the others.
    SetRpAsset(true);
    SystemInfoMgr::Instance().SetSystemType(tier);
}

void RPAssetMgr::SetRenderScale(float scale) {
    if (isMain) {
        curScaleRender = scale;
        if (dressRp) dressRp->renderScale = scale;
    } else if (matchRp) {
        matchRp->renderScale = curScaleRender;
    }
    // Reactivating the pipeline also resets the frame rate, so a scale change ends the idle rate.
    SetRpAsset(isMain);
}

void RPAssetMgr::SetShadowDistance(float distance) {
    if (dressRp) dressRp->shadowDistance = distance;
}

void RPAssetMgr::SetFrameRate(int frameRate) {
    engine::Application::targetFrameRate = frameRate;
}

void RPAssetMgr::SetFrameRate(FRAMERATEENUM frameRate) {
    SetFrameRate(static_cast<int>(frameRate));
}

void RPAssetMgr::ResetFrameRate() {
    isLowFPS = false;
    SetFrameRate(isMain ? static_cast<int>(defaultFrame) : kMatchFrameRate);
}

void RPAssetMgr::SetFurLayerCount(int count) {
    AvatarRenderHook::Current().SetFurLayerCount(count);
}

void RPAssetMgr::SetActiveMagicCloth(bool bActive) {
    AvatarRenderHook::Current().SetActiveMagicCloth(bActive);
}

void RPAssetMgr::OnClickEvent() {
    if (isLowFPS) ResetFrameRate();
    // Stopping first leaves a single wait pending, so the time counts from the latest input:
    // clicks at 0 s and 50 s give a drop at 110 s, not at 60 s.
    StopAllCoroutines();
    StartCoroutine(IdleDrop());
}

engine::Routine RPAssetMgr::IdleDrop() {
    co_await engine::WaitForSeconds{kIdleSeconds};
    // Tells the next OnClickEvent that there is a rate to restore. On tiers whose default is
    // already 30 the flag changes but the rate does not.
    isLowFPS = true;
    LogCtrl::Log("Setting LowFPS");
    SetFrameRate(kIdleFrameRate);
}

}  // namespace game
