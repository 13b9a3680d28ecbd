/*
 * Drives a 3D scene's animator, effects, layers and touches. Callers request old and new task
 * values, which become animator integers; Update then watches for the resulting state change and
 * clears the integers, and after that handles the pointer. A press and release on a scene object
 * reports to the callback and may set a click value that expires after a while. SceneCtrlNew
 * replaces the task part with one animator layer per task, but shares the click and touch
 * handling.
 */
#include "avatar/SceneCtrl.h"

#include <charconv>
#include <cstdio>
#include <vector>

#include <glm/geometric.hpp>

#include "avatar/FixupEffect.h"
#include "core/config/GameConfig.h"
#include "core/log/LogCtrl.h"
#include "engine/Application.h"
#include "engine/CloneMap.h"
#include "engine/ComponentRegistry.h"
#include "engine/EventSystem.h"
#include "engine/Input.h"
#include "engine/LayerMask.h"
#include "engine/MeshRenderer.h"
#include "engine/Physics.h"
#include "engine/SerializedObject.h"
#include "engine/Time.h"

namespace game {

// Copies just the template settings. The animator, camera, callback and touch state are left to
// their own initial values, so a copy has to look up or be given its own.
SceneCtrl::SceneCtrl(const SceneCtrl& other)
    : MonoBehaviour(other),
      SceneCamera(other.SceneCamera),
      SceneRoot(other.SceneRoot),
      SceneVolume(other.SceneVolume),
      EffectRoot(other.EffectRoot),
      IsNew(other.IsNew) {}

void SceneCtrl::Register() {
    engine::ComponentRegistry::Register<SceneCtrl>("SceneCtrl");
}

void SceneCtrlNew::Register() {
    engine::ComponentRegistry::Register<SceneCtrlNew>("SceneCtrlNew");
}

void SceneCtrl::Deserialize(const engine::SerializedObject& fields) {
    if (engine::GameObject* go = fields.ReadObject("SceneCamera")) SceneCamera = go->transform();
    if (engine::GameObject* go = fields.ReadObject("SceneRoot")) SceneRoot = go;
    if (engine::GameObject* go = fields.ReadObject("SceneVolume")) SceneVolume = go;
    if (engine::GameObject* go = fields.ReadObject("EffectRoot")) EffectRoot = go;
    fields.Read("IsNew", IsNew);
}

void SceneCtrl::OnCloned(const engine::CloneMap& map) {
    SceneCamera = map.Remap(SceneCamera);
    SceneRoot = map.Remap(SceneRoot);
    SceneVolume = map.Remap(SceneVolume);
    EffectRoot = map.Remap(EffectRoot);
}

std::string SceneCtrl::TaskName(int index) {
    char text[24];
    // Gives task03 for 3 and task120 for 120; the buffer holds even the longest int. Effect
    // groups, animator layers and animator integers share these names, so the format must match
    // the assets.
    std::snprintf(text, sizeof text, "task%02d", index);
    return text;
}

void SceneCtrl::Awake() {
    // Before the game has started, the scene uses its own camera; otherwise that camera is
    // switched off.
    const bool alone = !GameConfig::IsGameStart();
    if (engine::Transform* cam = SceneCamera.Get()) cam->gameObject()->SetActive(alone);
    if (alone) {
        oldValue = -1;
        // Preset as if already requested: with IsNew set, the base SetNewAnim(16, true) returns at
        // once.
        newValue = IsNew ? 16 : 0;
    }
    if (engine::GameObject* effects = EffectRoot.Get()) effects->SetActive(true);
    // Remembered because TouchUpdate accepts hits on this layer alone. SetActive(false) moves the
    // root to another layer name and so also affects touches.
    layer = engine::LayerMask::NameToLayer("Scene");
    PutRootOnLayer(layer);
}

void SceneCtrl::Start() {
    Anim();
}

engine::Animator* SceneCtrl::Anim() {
    // Looked up on first use and again while still missing, so Init may run before Start.
    if (!anim) {
        if (engine::GameObject* root = SceneRoot.Get()) anim = root->GetComponent<engine::Animator>();
    }
    return anim.Get();
}

void SceneCtrl::OnDestroy() {
    anim = nullptr;
    SceneCamera = nullptr;
    SceneRoot = nullptr;
}

void SceneCtrl::Init(bool bNew, const std::string& scneName) {
    IsNew = bNew;
    SceneName = scneName;
    if (engine::Animator* a = Anim(); a && !a->enabled()) a->SetEnabled(true);
    float offset = 0.0f;
    if (engine::Screen::height > 0) {
        const float aspect = static_cast<float>(engine::Screen::width) / static_cast<float>(engine::Screen::height);
        // Screens narrower than defaultRadio shift the scene along z: an aspect 0.2 below it gives
        // -1.0. Equal or wider screens give 0.
        if (defaultRadio > aspect) offset = (aspect - defaultRadio) * 5.0f;
    }
    // Applied once: a later call replaces the earlier offset.
    glm::vec3 p = transform()->localPosition();
    // Adds just the difference from the last offset. After -1.0, the same screen adds 0 and a wide
    // one adds 1.0, which restores the position.
    p.z += offset - appliedOffset_;
    appliedOffset_ = offset;
    transform()->SetLocalPosition(p);
}

void SceneCtrl::SetAnimActive(bool active) {
    if (engine::Animator* a = Anim()) a->SetEnabled(active);
}

void SceneCtrl::PutRootOnLayer(int layerNumber) {
    engine::GameObject* root = SceneRoot.Get();
    // A negative layer number is ignored, so the objects keep their layer.
    if (!root || layerNumber < 0) return;
    for (engine::Transform* t : root->GetComponentsInChildren<engine::Transform>())
        t->gameObject()->layer = layerNumber;
}

void SceneCtrl::SetActive(bool bShow) {
    ChangeSceneLayer(bShow ? "Scene" : "UnUI");
}

void SceneCtrl::ChangeSceneLayer(int layerNumber) {
    PutRootOnLayer(layerNumber);
}

void SceneCtrl::ChangeSceneLayer(const std::string& layerName) {
    PutRootOnLayer(engine::LayerMask::NameToLayer(layerName));
}

void SceneCtrl::SetCallback(engine::Transform* cameraTransform, TouchCallback callback) {
    _callLuaFunction = std::move(callback);
    // A null transform replaces the callback but keeps the earlier camera. An object without a
    // camera clears it, which stops touch handling.
    if (cameraTransform) camera = cameraTransform->gameObject()->GetComponent<engine::Camera>();
}

void SceneCtrl::SetAnim(int oldV, int newV, bool com, bool bEffect) {
    SetNewAnim(newV, com);
    SetOldAnim(oldV, com);
    // The effect follows the value that IsNew selects. For old 2 and new 5, it is task05 with
    // IsNew set and task02 without.
    if (bEffect) PlayEffect(IsNew ? newV : oldV);
}

void SceneCtrl::PlayEffect(int index) {
    engine::GameObject* root = EffectRoot.Get();
    if (!root) return;
    engine::Transform* group = nullptr;
    const std::string name = TaskName(index);
    for (engine::Transform* child : root->transform()->Children())
        if (child->gameObject()->name == name) {
            group = child;
            break;
        }
    if (!group) return;
    // The first child with the matching name is used, and effects that are inactive or disabled
    // are left out.
    for (FixupEffect* e : group->gameObject()->GetComponentsInChildren<FixupEffect>())
        if (e->isActiveAndEnabled()) e->Play();
}

void SceneCtrl::SetNewAnim(int v, bool com) {
    // newValue is the last value requested, while newTempValue is what the animator integer holds
    // now. A repeat with com set is dropped here.
    if (v == newValue && com) return;
    isCom = com;
    // Asking for the value still held clears the integer instead. With both fields at 3,
    // SetNewAnim(3, false) writes 0 and leaves newValue at 3; a second such call writes 3 again.
    if (v == newTempValue) {
        _SetNewAnim(0);
        return;
    }
    newValue = v;
    LogCtrl::Log("SetNewAnim SceneName = {0} v={1} com={2}", SceneName, v, LogCtrl::BoolText(com));
    _SetNewAnim(v);
}

void SceneCtrl::SetOldAnim(int v, bool com) {
    // Mirrors SetNewAnim on the "old" integer. Both share isCom, so the last call that gets past
    // this check decides it for both.
    if (v == oldValue && com) return;
    isCom = com;
    if (v == oldTempValue) {
        _SetOldAnim(0);
        return;
    }
    oldValue = v;
    LogCtrl::Log("SetOldAnim SceneName = {0} v={1} com={2}", SceneName, v, LogCtrl::BoolText(com));
    _SetOldAnim(v);
}

void SceneCtrl::_SetNewAnim(int v) {
    SetInter("new", v);
    newTempValue = v;
}

void SceneCtrl::_SetOldAnim(int v) {
    SetInter("old", v);
    oldTempValue = v;
}

void SceneCtrl::SetInter(const std::string& key, int value) {
    engine::Animator* a = Anim();
    if (!a) return;
    // Records the state before the integer changes, which is the baseline AnimUpdate compares
    // with. Each call moves the baseline, so clearing an integer also ends the detection of the
    // change just handled.
    previousState = a->GetCurrentAnimatorStateInfo(0);
    currentState = previousState;
    a->SetInteger(key, value);
}

void SceneCtrl::SetClickAnim(const std::string& objectName) {
    LogCtrl::Log("SetClickAnim" + objectName);
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = objectName.find('_', from);
        parts.push_back(objectName.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) break;
        from = at + 1;
    }
    // Needs exactly three parts: a_b_12 gives 12, while a_12 and a_b_c_12 are ignored.
    if (parts.size() != 3) return;
    // Only a whole number sets a click value.
    const std::string& third = parts[2];
    int value = 0;
    const char* end = third.data() + third.size();
    const auto [ptr, ec] = std::from_chars(third.data(), end, value);
    // An empty part, a number too large for int and trailing text such as 12x are all refused.
    if (third.empty() || ec != std::errc() || ptr != end) return;
    LogCtrl::Log("SetClickAnim22" + std::to_string(value));
    SetClickAnim(value);
}

void SceneCtrl::SetClickAnim(int v) {
    clickValue = v;
    SetInter("click", v);
    // Starts the hold time that ResetClick measures.
    clickObjTime = engine::Time::time();
}

void SceneCtrl::ResetClick() {
    // Clears the click once it has been held longer than kClickHold. The call sets clickValue to
    // 0, so this does not repeat.
    if (clickValue >= 1 && engine::Time::time() - clickObjTime > kClickHold) SetClickAnim(0);
}

bool SceneCtrl::IsPointerOverUI() const {
    const engine::EventSystem* events = engine::EventSystem::Current();
    const glm::vec3 pointer = engine::Input::mousePosition();
    // Without an event system nothing counts as interface, and presses reach the scene.
    return events && events->IsPointerOverGameObject(glm::vec2(pointer.x, pointer.y));
}

void SceneCtrl::AnimUpdate() {
    // With no value pending there is no state change to wait for.
    if (oldTempValue == 0 && newTempValue == 0 && clickValue == 0) return;
    engine::Animator* a = Anim();
    if (a) {
        currentState = a->GetCurrentAnimatorStateInfo(0);
        // A different hash means the animator has left the state recorded by SetInter.
        if (currentState.shortNameHash != previousState.shortNameHash) {
            if (isCom) {
                // With isCom the new state is played from its end, normalised time 1.0, so its
                // final pose shows without the animation. Both integers are then cleared, and
                // ResetClick waits until the next frame.
                a->Play(currentState.name, 0, 1.0f);
                _SetNewAnim(0);
                _SetOldAnim(0);
                return;
            }
            // The animation plays on normally; clearing the integers lets the same value start it
            // again later.
            if (oldTempValue != 0) _SetOldAnim(0);
            if (newTempValue != 0) _SetNewAnim(0);
        }
    }
    ResetClick();
}

void SceneCtrl::Update() {
    AnimUpdate();
    TouchUpdate();
}

void SceneCtrl::TouchUpdate() {
    engine::Camera* cam = camera.Get();
    if (!cam || !_callLuaFunction) return;
    const glm::vec3 pointer = engine::Input::mousePosition();
    // A press is taken up just while no other is held. The name goes out with code 2 at once, and
    // code 1 follows on release if it counts as a click.
    if (!touchObject && engine::Input::GetMouseButtonDown(0) && !IsPointerOverUI()) {
        engine::RaycastHit hit;
        if (engine::Physics::Raycast(engine::Physics::ScreenPointToRay(*cam, pointer), hit)) {
            engine::GameObject* go = hit.collider ? hit.collider->gameObject() : nullptr;
            if (go && go->layer == layer) {
                touchObject = go;
                previousPosition = pointer;
                _callLuaFunction(2, go->name);
            }
        }
    }
    if (touchObject && engine::Input::GetMouseButtonUp(0)) {
        // The name is copied before the reference is cleared, and the touch is over before the
        // callback runs.
        const std::string name = touchObject.Get()->name;
        touchObject = nullptr;
        // A pointer that moved kClickDistance or more is taken as a drag: the touch ends with no
        // click.
        if (glm::distance(pointer, previousPosition) < kClickDistance) {
            SetClickAnim(name);
            _callLuaFunction(1, name);
        }
    }
}

void SceneCtrlNew::SetNewAnim(int v, bool com) {
    // This filter and the one in SetOldAnim let one of the two values through. For old 2 and new 5
    // with IsNew set, just task05 is set.
    if (v >= 0 && IsNew) SetTaskAnim(v, com);
}

void SceneCtrlNew::SetOldAnim(int v, bool com) {
    if (v >= 0 && !IsNew) SetTaskAnim(v, com);
}

void SceneCtrlNew::SetTaskAnim(int v, bool com) {
    const std::string name = TaskName(v);
    engine::Animator* a = Anim();
    if (com && a) {
        const int index = a->GetLayerIndex(name);
        // Keeps the layer's state from before the integer is set, so AnimUpdate can tell when that
        // layer moves on. Without com nothing is recorded and the animation plays in full.
        layerComs[index] = index >= 0 ? a->GetCurrentAnimatorStateInfo(index) : engine::AnimatorStateInfo{};
    }
    SetInter(name, 1);
}

void SceneCtrlNew::SetClickAnim(int v) {
    LogCtrl::Log("SetClickAnim" + std::to_string(v));
    SceneCtrl::SetClickAnim(v);
}

void SceneCtrlNew::SetInter(const std::string& key, int value) {
    // Leaves out the base version's state recording, since changes here are tracked per layer in
    // layerComs.
    if (engine::Animator* a = Anim()) a->SetInteger(key, value);
}

void SceneCtrlNew::AnimUpdate() {
    if (layerComs.empty() && clickValue == 0) return;
    if (engine::Animator* a = Anim()) {
        // Starts at 1, so the base layer is not examined. A recorded layer whose state has changed
        // jumps to the end of the new state and is then forgotten; its integer stays at 1.
        for (int i = 1; i < a->layerCount(); ++i) {
            const auto it = layerComs.find(i);
            if (it == layerComs.end()) continue;
            const engine::AnimatorStateInfo now = a->GetCurrentAnimatorStateInfo(i);
            if (now.shortNameHash == it->second.shortNameHash) continue;
            a->Play(now.name, i, 1.0f);
            layerComs.erase(it);
        }
    }
    ResetClick();
}

}  // namespace game
