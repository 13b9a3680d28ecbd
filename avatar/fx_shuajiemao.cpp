/*
 * Shows one object as soon as the component is enabled and a second one after a delay. OnEnable
 * sets both objects and starts a timer through handle_, and OnDestroy cancels that timer before
 * dropping the references.
 */
#include "avatar/fx_shuajiemao.h"

#include "engine/CloneMap.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/SerializedObject.h"

namespace game {
namespace {

// Accepts null, and skips the call when the object is already in the wanted state.
void SetActive(engine::GameObject* go, bool on) {
    if (go && go->activeSelf() != on) go->SetActive(on);
}

}  // namespace

void fx_shuajiemao::Register() {
    engine::ComponentRegistry::Register<fx_shuajiemao>("fx_shuajiemao");
}

void fx_shuajiemao::Deserialize(const engine::SerializedObject& fields) {
    if (engine::GameObject* go = fields.ReadObject("leftObj")) leftObj = go;
    if (engine::GameObject* go = fields.ReadObject("rightObj")) rightObj = go;
    fields.Read("DelayTime", DelayTime);
}

void fx_shuajiemao::OnCloned(const engine::CloneMap& map) {
    leftObj = map.Remap(leftObj);
    rightObj = map.Remap(rightObj);
}

void fx_shuajiemao::OnEnable() {
    SetActive(leftObj.Get(), true);
    SetActive(rightObj.Get(), false);
    // The callback captures a reference instead of this and looks it up when the timer fires, so a
    // component that is gone by then is skipped.
    const engine::Ref<fx_shuajiemao> self(this);
    // The handle replaces a call still pending from an earlier enable.
    vp_Timer::In(DelayTime,
                 vp_Timer::Callback(
                     [self] {
                         if (const fx_shuajiemao* fx = self.Get()) SetActive(fx->rightObj.Get(), true);
                     },
                     "ShowRight"),
                 &handle_);
}

void fx_shuajiemao::OnDestroy() {
    handle_.Cancel();
    leftObj.Reset();
    rightObj.Reset();
}

}  // namespace game
