#pragma once

#include <map>
#include <string>

#include <glm/vec3.hpp>

#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/Delegate.h"
#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/Transform.h"

namespace game {

/// The controller of a 3D room renovated task by task (type 1): task
/// animations through the room animator's "new"/"old" parameters, task
/// effects, the room's layer, and touch picking of room objects reported to
/// the scripts as SceneTouchEvent codes. Scene type name "SceneCtrl".
class SceneCtrl : public engine::MonoBehaviour {
public:
    using TouchCallback = engine::Delegate<void(int, std::string)>;

    /// The reference aspect ratio (16:9).
    static constexpr float defaultRadio = 1.7777778f;
    /// A release nearer than this (pixels) to its press is a click.
    static constexpr float kClickDistance = 0.005f;
    /// Seconds of game time after which "click" is set back to 0.
    static constexpr float kClickHold = 0.5f;

    SceneCtrl() = default;
    SceneCtrl(const SceneCtrl& other);

    static void Register();
    /// Fields "SceneCamera", "SceneRoot", "SceneVolume", "EffectRoot" (object
    /// references) and "IsNew".
    void Deserialize(const engine::SerializedObject& fields) override;
    void OnCloned(const engine::CloneMap& map) override;

    engine::Ref<engine::Transform> SceneCamera;
    engine::Ref<engine::GameObject> SceneRoot;
    engine::Ref<engine::GameObject> SceneVolume;
    engine::Ref<engine::GameObject> EffectRoot;
    bool IsNew = false;
    std::string SceneName;

    engine::Ref<engine::Animator> anim;
    engine::AnimatorStateInfo previousState;
    engine::AnimatorStateInfo currentState;
    int oldValue = 0;
    int newValue = 0;
    int oldTempValue = 0;
    int newTempValue = 0;
    int clickValue = 0;
    bool isCom = false;
    float clickObjTime = 0.0f;
    engine::Ref<engine::Camera> camera;
    int layer = 0;
    TouchCallback _callLuaFunction;
    glm::vec3 previousPosition{0.0f};
    engine::Ref<engine::GameObject> touchObject;

    virtual int CtrlType() const { return 1; }

    void Init(bool bNew, const std::string& scneName);
    void SetAnimActive(bool active);
    /// The room's active objects on "Scene" (pickable) or "UnUI".
    void SetActive(bool bShow);
    void ChangeSceneLayer(int layerNumber);
    void ChangeSceneLayer(const std::string& layerName);
    void SetCallback(engine::Transform* cameraTransform, TouchCallback callback);
    void SetAnim(int oldV, int newV, bool com, bool bEffect);
    /// Plays every active FixupEffect under EffectRoot's child "taskNN".
    void PlayEffect(int index);
    virtual void SetNewAnim(int v, bool com);
    virtual void SetOldAnim(int v, bool com);
    /// A click on a room object named "a_b_N" sets "click" to N.
    void SetClickAnim(const std::string& objectName);
    virtual void SetClickAnim(int v);

    /// "task" followed by the task number in two digits.
    static std::string TaskName(int index);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    virtual void _SetNewAnim(int v);
    virtual void _SetOldAnim(int v);
    virtual void SetInter(const std::string& key, int value);
    virtual bool IsPointerOverUI() const;
    virtual void AnimUpdate();

    /// The room animator, taken from SceneRoot when not yet taken.
    engine::Animator* Anim();
    void ResetClick();

private:
    void TouchUpdate();
    void PutRootOnLayer(int layerNumber);

    // The view offset Init applied, so a later Init replaces it.
    float appliedOffset_ = 0.0f;
};

/// The room controller of type 2: one animator layer per task ("taskNN",
/// with an integer parameter of the same name). Scene type name "SceneCtrlNew".
class SceneCtrlNew : public SceneCtrl {
public:
    SceneCtrlNew() = default;
    SceneCtrlNew(const SceneCtrlNew& other) = default;

    static void Register();

    /// Task layers waiting to be jumped to their end, with the state each was in.
    std::map<int, engine::AnimatorStateInfo> layerComs;
    int tempLayer = -1;

    int CtrlType() const override { return 2; }
    void SetNewAnim(int v, bool com) override;
    void SetOldAnim(int v, bool com) override;
    using SceneCtrl::SetClickAnim;
    void SetClickAnim(int v) override;

protected:
    void SetInter(const std::string& key, int value) override;
    void AnimUpdate() override;

private:
    void SetTaskAnim(int v, bool com);
};

}  // namespace game
