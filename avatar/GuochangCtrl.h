#pragma once

#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/Animation.h"
#include "engine/Camera.h"
#include "engine/Delegate.h"
#include "engine/Material.h"
#include "engine/MonoBehaviour.h"
#include "engine/Renderer.h"
#include "engine/Transform.h"

namespace game {

/// Step numbers the cutscene sends to the scripts.
enum class GuochangStep {
    PlaySceneAnim = 1,
    ShowOldDressBegin = 10,
    ShowOldDress = 11,
    ShowNewDressBegin = 20,
    ShowNewDress = 21,
    ShowSceneTransition = 30,
    HideSceneTransition = 31,
    Over = 100,
};

/// The scene-change cutscene: the old room's picture, the avatar and its pet
/// at the old-outfit and new-outfit anchors, a transition. Its animation's
/// events call the step methods by name; each step goes to the scripts'
/// callback. Scene type name "GuochangCtrl".
class GuochangCtrl : public engine::MonoBehaviour, public engine::AnimationEventReceiver {
public:
    using StepCallback = engine::Delegate<void(int)>;

    GuochangCtrl() = default;
    GuochangCtrl(const GuochangCtrl& other);

    static void Register();
    /// Fields: the editor references "oldSceneRender", "oldDressRoleTran",
    /// "oldDressPetTran", "newDressRoleTran", "newDressPetTran", "newDressTran".
    void Deserialize(const engine::SerializedObject& fields) override;
    void OnCloned(const engine::CloneMap& map) override;

    /// The current controller (null when none).
    static GuochangCtrl* Instance() { return instance_.Get(); }
    /// Starts a run on the current controller, or keeps the values for the
    /// controller created next.
    static void Init(int mapId, StepCallback callback, bool test);
    static int map_id() { return mapId_; }
    static bool bTest() { return test_; }
    static bool HasStepCallback() { return static_cast<bool>(stepCallback_); }

    engine::Ref<engine::Renderer> oldSceneRender;
    engine::Ref<engine::Transform> oldDressRoleTran;
    engine::Ref<engine::Transform> oldDressPetTran;
    engine::Ref<engine::Transform> newDressRoleTran;
    engine::Ref<engine::Transform> newDressPetTran;
    engine::Ref<engine::Transform> newDressTran;
    engine::Ref<engine::Transform> player;
    engine::Ref<engine::Transform> pet;
    int step = -1;

    void SetPlayer(engine::Transform* playerTran, engine::Transform* petTran);
    bool bInit() const { return bInit_; }
    const std::string& texName() const { return texName_; }
    engine::Material* mat() const { return mat_.Get(); }
    const std::vector<engine::Ref<engine::Camera>>& cameras() const { return cameras_; }

    // Animation events.
    void PlaySceneAnim();
    void ShowOldDress();
    void ShowNewDress();
    void ShowSceneTransition4();
    void HideSceneTransition4();
    void OnOver();
    bool OnAnimationEvent(const engine::AnimationEvent& event) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    // A character's place as it was before the cutscene moved it.
    struct Placement {
        engine::Ref<engine::Transform> who;
        engine::Ref<engine::Transform> parent;
        glm::vec3 position{0.0f};
        glm::vec3 euler{0.0f};
        glm::vec3 scale{1.0f};
    };

    void OnInit(int mapId, StepCallback callback, bool test);
    void Send(GuochangStep s) const;
    void ShowDress(GuochangStep begin, GuochangStep placed, engine::Transform* roleAnchor,
                   engine::Transform* petAnchor);
    static void Place(engine::Transform* who, engine::Transform* anchor, std::optional<Placement>& saved);
    static void Restore(std::optional<Placement>& saved);
    void Clear();

    inline static engine::Ref<GuochangCtrl> instance_;
    inline static StepCallback stepCallback_;
    inline static int mapId_ = 0;
    inline static bool test_ = false;

    bool bInit_ = false;
    std::string texName_;
    engine::Ref<engine::Material> mat_;
    std::vector<engine::Ref<engine::Camera>> cameras_;
    std::optional<Placement> roleTran_;
    std::optional<Placement> petTran_;
};

/// The older cutscene variant: fewer steps, and it destroys itself at the
/// end. Scene type name "GuoChangEffectCtrl".
class GuoChangEffectCtrl : public engine::MonoBehaviour, public engine::AnimationEventReceiver {
public:
    using StepCallback = engine::Delegate<void(int)>;

    GuoChangEffectCtrl() = default;
    GuoChangEffectCtrl(const GuoChangEffectCtrl& other);

    static void Register();
    /// Fields "CameraTran", "oldSceneRender" (references), "IsShowNew", "newAlpha", "IsDone".
    void Deserialize(const engine::SerializedObject& fields) override;
    void OnCloned(const engine::CloneMap& map) override;

    engine::Ref<engine::Transform> CameraTran;
    engine::Ref<engine::Renderer> oldSceneRender;
    bool IsShowNew = false;
    float newAlpha = 1.0f;
    bool IsDone = false;
    int step = -1;

    void Init(int mapId, StepCallback callback);
    void StartAnim();
    void SetPlayerPosition(engine::Transform* playerTran);
    void SetDressAlpha(float) {}
    const std::string& texName() const { return texName_; }

    // Animation events.
    void PlaySceneAnim();
    void SetShowNewDress();
    void PlayRoleAnim();
    void OnClear();
    bool OnAnimationEvent(const engine::AnimationEvent& event) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Send(int s) const;
    engine::Camera* CameraOf() const;

    engine::Ref<engine::Animation> animation_;
    engine::Ref<engine::Material> mat_;
    StepCallback stepCallback_;
    std::string texName_;
};

/// Sits on a transition animation: its event "OnShowComplete" dispatches
/// "TransitionAnimOver". Scene type name "SceneTransition".
class SceneTransition : public engine::MonoBehaviour, public engine::AnimationEventReceiver {
public:
    SceneTransition() = default;
    SceneTransition(const SceneTransition&) = default;

    static void Register();

    void OnShowComplete();
    bool OnAnimationEvent(const engine::AnimationEvent& event) override;

protected:
    void Awake() override;
};

/// "SceneTextures/{map}/oldScene": the old room's picture of a map.
std::string OldScenePicture(int mapId);

}  // namespace game
