/*
 * Drives scene-change cutscenes from animation events. OnAnimationEvent looks the event's name up
 * in a table and calls the method, which sends a step number to the callback given to Init;
 * GuochangCtrl also places the player and pet at anchors and puts them back at the end. Both
 * controllers show a picture of the old scene on a quad and keep its path so that it can be
 * unloaded. SceneTransition takes no callback and sends a message when its animation is over.
 */
#include "avatar/GuochangCtrl.h"

#include <cstddef>
#include <type_traits>
#include <utility>

#include "core/events/MessageCenter.h"
#include "core/log/LogCtrl.h"
#include "core/resources/ResManager.h"
#include "engine/Animator.h"
#include "engine/CloneMap.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/MeshRenderer.h"
#include "engine/SerializedObject.h"
#include "engine/Texture2D.h"
#include "ui/LUtils.h"

namespace game {

namespace {

// The scene field names an object; out gets that object's transform or its component of type T. A
// missing field leaves out as it was.
template <class T>
void ReadRef(const engine::SerializedObject& fields, const char* key, engine::Ref<T>& out) {
    engine::GameObject* go = fields.ReadObject(key);
    if (!go) return;
    if constexpr (std::is_same_v<T, engine::Transform>)
        out = go->transform();
    else
        out = go->GetComponent<T>();
}

// The picture of the map's old room on the quad's material; the path loaded, "" when none.
std::string ShowOldScene(engine::Material* mat, int mapId) {
    std::string path = OldScenePicture(mapId);
    engine::Texture2D* texture = LuaFramework::ResManager::LoadTexture(path);
    if (!texture) return {};
    // The path is returned even without a material, because the loaded texture still has to be
    // unloaded by it.
    if (mat) mat->SetTexture("_BaseMap", texture);
    return path;
}

// Calls the method of `table` named like the event; false when none is.
template <class T, std::size_t N>
bool CallByName(T& self, const engine::AnimationEvent& event, const std::pair<const char*, void (T::*)()> (&table)[N]) {
    for (const auto& [name, method] : table)
        if (event.functionName == name) {
            (self.*method)();
            return true;
        }
    return false;
}

void UnloadPicture(std::string& path) {
    // Empty means nothing is loaded. Clearing the path below makes a repeated call do nothing, as
    // when Clear runs in OnOver and again in OnDestroy.
    if (path.empty()) return;
    LuaFramework::ResManager::UnloadResAsset(path);
    path.clear();
}

}  // namespace

std::string OldScenePicture(int mapId) {
    // Map 12 gives "SceneTextures/12/oldScene".
    return "SceneTextures/" + std::to_string(mapId) + "/oldScene";
}

// Copies the scene references only; OnCloned then points them at the clone's objects. The
// picture's path is not copied, so a copy does not unload a picture it did not load.
GuochangCtrl::GuochangCtrl(const GuochangCtrl& other)
    : MonoBehaviour(other),
      oldSceneRender(other.oldSceneRender),
      oldDressRoleTran(other.oldDressRoleTran),
      oldDressPetTran(other.oldDressPetTran),
      newDressRoleTran(other.newDressRoleTran),
      newDressPetTran(other.newDressPetTran),
      newDressTran(other.newDressTran) {}

void GuochangCtrl::Register() {
    engine::ComponentRegistry::Register<GuochangCtrl>("GuochangCtrl");
}

void GuochangCtrl::Deserialize(const engine::SerializedObject& fields) {
    ReadRef(fields, "oldSceneRender", oldSceneRender);
    ReadRef(fields, "oldDressRoleTran", oldDressRoleTran);
    ReadRef(fields, "oldDressPetTran", oldDressPetTran);
    ReadRef(fields, "newDressRoleTran", newDressRoleTran);
    ReadRef(fields, "newDressPetTran", newDressPetTran);
    ReadRef(fields, "newDressTran", newDressTran);
}

void GuochangCtrl::OnCloned(const engine::CloneMap& map) {
    oldSceneRender = map.Remap(oldSceneRender);
    oldDressRoleTran = map.Remap(oldDressRoleTran);
    oldDressPetTran = map.Remap(oldDressPetTran);
    newDressRoleTran = map.Remap(newDressRoleTran);
    newDressPetTran = map.Remap(newDressPetTran);
    newDressTran = map.Remap(newDressTran);
}

void GuochangCtrl::Awake() {
    instance_ = this;
    for (engine::Camera* c : gameObject()->GetComponentsInChildren<engine::Camera>(true)) {
        cameras_.emplace_back(c);
        // Each synced camera is noted so that Clear can remove it again.
        LUtils::MainCameraSysnc(c, true);
    }
    if (engine::Transform* group = newDressTran.Get()) LUtils::ChangeSceneLayer(group->gameObject(), "guochang");
    // An Init made before this Awake left its arguments behind; a stored callback is the sign of
    // that.
    if (!bInit_ && stepCallback_) OnInit(mapId_, stepCallback_, test_);
}

void GuochangCtrl::Init(int mapId, StepCallback callback, bool test) {
    // An awake controller starts at once. Otherwise the arguments wait for Awake, and a second
    // Init before then replaces them.
    if (GuochangCtrl* current = instance_.Get()) {
        current->OnInit(mapId, std::move(callback), test);
        return;
    }
    mapId_ = mapId;
    stepCallback_ = std::move(callback);
    test_ = test;
}

void GuochangCtrl::OnInit(int mapId, StepCallback callback, bool test) {
    mapId_ = mapId;
    test_ = test;
    if (engine::Renderer* quad = oldSceneRender.Get()) mat_ = quad->material();
    if (!test) {
        // A second Init without an OnOver between would otherwise lose the earlier path and leave
        // its texture loaded. A test run loads no picture and keeps the one in place.
        UnloadPicture(texName_);
        texName_ = ShowOldScene(mat_.Get(), mapId);
    }
    stepCallback_ = std::move(callback);
    step = 0;
    // The animation's events need the callback, so it is enabled after that is stored.
    if (auto* animation = GetComponent<engine::Animation>()) animation->SetEnabled(true);
    bInit_ = true;
}

// Needed before the dress events: with no player or pet Place does nothing, though the steps are
// still sent.
void GuochangCtrl::SetPlayer(engine::Transform* playerTran, engine::Transform* petTran) {
    player = playerTran;
    pet = petTran;
}

void GuochangCtrl::Send(GuochangStep s) const {
    // A copy: the handler may clear or replace the stored callback.
    if (StepCallback callback = stepCallback_) callback(static_cast<int>(s));
}

void GuochangCtrl::PlaySceneAnim() {
    Send(GuochangStep::PlaySceneAnim);
    LogCtrl::Log("PlaySceneAnim");
}

void GuochangCtrl::ShowDress(GuochangStep begin, GuochangStep placed, engine::Transform* roleAnchor,
                             engine::Transform* petAnchor) {
    if (!stepCallback_) return;
    Send(begin);
    // player and pet are read after the begin step, so its handler can still set them with
    // SetPlayer.
    Place(player.Get(), roleAnchor, roleTran_);
    Place(pet.Get(), petAnchor, petTran_);
    Send(placed);
}

void GuochangCtrl::ShowOldDress() {
    ShowDress(GuochangStep::ShowOldDressBegin, GuochangStep::ShowOldDress, oldDressRoleTran.Get(),
              oldDressPetTran.Get());
    LogCtrl::Log("ShowOldDress");
}

void GuochangCtrl::ShowNewDress() {
    ShowDress(GuochangStep::ShowNewDressBegin, GuochangStep::ShowNewDress, newDressRoleTran.Get(),
              newDressPetTran.Get());
    LogCtrl::Log("ShowNewDress");
}

void GuochangCtrl::ShowSceneTransition4() {
    Send(GuochangStep::ShowSceneTransition);
}

void GuochangCtrl::HideSceneTransition4() {
    Send(GuochangStep::HideSceneTransition);
}

void GuochangCtrl::OnOver() {
    // The characters are back in place before the handler hears Over, and Clear comes after Send
    // because it drops the callback.
    Restore(roleTran_);
    Restore(petTran_);
    Send(GuochangStep::Over);
    Clear();
    LogCtrl::Log("OnOver");
}

// The first shot of a run saves the place; a later one keeps that save, so
// the end puts the character back where it stood before the cutscene.
void GuochangCtrl::Place(engine::Transform* who, engine::Transform* anchor, std::optional<Placement>& saved) {
    if (!who || !anchor) return;
    if (!saved || saved->who.Get() != who) {
        saved = Placement{engine::Ref<engine::Transform>(who), engine::Ref<engine::Transform>(who->parent()),
                          who->localPosition(), who->localEulerAngles(), who->localScale()};
    }
    // Takes the anchor's world position and rotation but not its scale, which is set to 1. The
    // parent is not changed.
    who->SetPosition(anchor->position());
    who->SetRotation(anchor->rotation());
    who->SetLocalScale(glm::vec3(1.0f));
}

void GuochangCtrl::Restore(std::optional<Placement>& saved) {
    if (!saved) return;
    // A character destroyed meanwhile is skipped, but its save is dropped too, so the next run
    // starts with a new one.
    if (engine::Transform* who = saved->who.Get()) {
        who->SetLocalPosition(saved->position);
        who->SetLocalEulerAngles(saved->euler);
        who->SetLocalScale(saved->scale);
    }
    saved.reset();
}

// Ends a run: later events send nothing and ShowDress returns early until the next Init. It leaves
// everything empty, so OnDestroy may call it again after OnOver.
void GuochangCtrl::Clear() {
    stepCallback_ = {};
    bInit_ = false;
    mapId_ = 0;
    for (const engine::Ref<engine::Camera>& c : cameras_) LUtils::RemoveCamera(c.Get());
    cameras_.clear();
    UnloadPicture(texName_);
}

bool GuochangCtrl::OnAnimationEvent(const engine::AnimationEvent& event) {
    using Method = void (GuochangCtrl::*)();
    // The names must match the function names in the animation's events; one not listed here
    // returns false.
    static const std::pair<const char*, Method> kEvents[] = {
        {"PlaySceneAnim", &GuochangCtrl::PlaySceneAnim},
        {"ShowOldDress", &GuochangCtrl::ShowOldDress},
        {"ShowNewDress", &GuochangCtrl::ShowNewDress},
        {"ShowSceneTransition4", &GuochangCtrl::ShowSceneTransition4},
        {"HideSceneTransition4", &GuochangCtrl::HideSceneTransition4},
        {"OnOver", &GuochangCtrl::OnOver},
    };
    return CallByName(*this, event, kEvents);
}

void GuochangCtrl::OnDestroy() {
    Clear();
    // Another controller may have become the current one in its Awake; that one is kept.
    if (instance_.Get() == this) instance_ = nullptr;
}

GuoChangEffectCtrl::GuoChangEffectCtrl(const GuoChangEffectCtrl& other)
    : MonoBehaviour(other),
      CameraTran(other.CameraTran),
      oldSceneRender(other.oldSceneRender),
      IsShowNew(other.IsShowNew),
      newAlpha(other.newAlpha),
      IsDone(other.IsDone) {}

void GuoChangEffectCtrl::Register() {
    engine::ComponentRegistry::Register<GuoChangEffectCtrl>("GuoChangEffectCtrl");
}

void GuoChangEffectCtrl::Deserialize(const engine::SerializedObject& fields) {
    ReadRef(fields, "CameraTran", CameraTran);
    ReadRef(fields, "oldSceneRender", oldSceneRender);
    fields.Read("IsShowNew", IsShowNew);
    fields.Read("newAlpha", newAlpha);
    fields.Read("IsDone", IsDone);
}

void GuoChangEffectCtrl::OnCloned(const engine::CloneMap& map) {
    CameraTran = map.Remap(CameraTran);
    oldSceneRender = map.Remap(oldSceneRender);
}

void GuoChangEffectCtrl::Awake() {
    animation_ = GetComponent<engine::Animation>();
}

// Looked up on each call; null when the transform is unset or gone, or has no camera.
engine::Camera* GuoChangEffectCtrl::CameraOf() const {
    engine::Transform* t = CameraTran.Get();
    return t ? t->gameObject()->GetComponent<engine::Camera>() : nullptr;
}

// Prepares the picture, camera and callback. Unlike GuochangCtrl::OnInit it does not start the
// animation; StartAnim does, so call Init before it or early events find no callback.
void GuoChangEffectCtrl::Init(int mapId, StepCallback callback) {
    if (engine::Renderer* quad = oldSceneRender.Get()) mat_ = quad->material();
    LUtils::MainCameraSysnc(CameraOf(), true);
    UnloadPicture(texName_);
    texName_ = ShowOldScene(mat_.Get(), mapId);
    stepCallback_ = std::move(callback);
    step = 0;
}

void GuoChangEffectCtrl::StartAnim() {
    if (engine::Animation* a = animation_.Get()) a->SetEnabled(true);
}

void GuoChangEffectCtrl::SetPlayerPosition(engine::Transform* playerTran) {
    if (!playerTran) return;
    // The first child with this name gives the position. Rotation and scale stay, and without such
    // a child the player does not move.
    for (engine::Transform* child : transform()->Children())
        if (child->gameObject()->name == "RolePoint") {
            playerTran->SetPosition(child->position());
            return;
        }
}

void GuoChangEffectCtrl::Send(int s) const {
    if (StepCallback callback = stepCallback_) callback(s);
}

void GuoChangEffectCtrl::PlaySceneAnim() {
    Send(1);
}

void GuoChangEffectCtrl::SetShowNewDress() {
    Send(5);
}

void GuoChangEffectCtrl::PlayRoleAnim() {
    Send(6);
}

void GuoChangEffectCtrl::OnClear() {
    // Sent before the object is handed to ResManager, so the handler still finds it whole.
    Send(100);
    LuaFramework::ResManager::OnDestroy(gameObject(), true);
}

bool GuoChangEffectCtrl::OnAnimationEvent(const engine::AnimationEvent& event) {
    using Method = void (GuoChangEffectCtrl::*)();
    static const std::pair<const char*, Method> kEvents[] = {
        {"PlaySceneAnim", &GuoChangEffectCtrl::PlaySceneAnim},
        {"SetShowNewDress", &GuoChangEffectCtrl::SetShowNewDress},
        {"PlayRoleAnim", &GuoChangEffectCtrl::PlayRoleAnim},
        {"OnClear", &GuoChangEffectCtrl::OnClear},
    };
    return CallByName(*this, event, kEvents);
}

void GuoChangEffectCtrl::OnDestroy() {
    LUtils::RemoveCamera(CameraOf());
    UnloadPicture(texName_);
    // The skinned renderers' own material copies are destroyed along with the controller.
    for (engine::SkinnedMeshRenderer* r : gameObject()->GetComponentsInChildren<engine::SkinnedMeshRenderer>())
        for (engine::Material* m : r->ownMaterialCopies()) engine::Destroy(m);
}

void SceneTransition::Register() {
    engine::ComponentRegistry::Register<SceneTransition>("SceneTransition");
}

// An animator's event is tied to OnShowComplete here, while a legacy animation comes in through
// OnAnimationEvent; both ways send the same message.
void SceneTransition::Awake() {
    // The transition may be a legacy animation or an animator.
    if (auto* animator = GetComponent<engine::Animator>())
        animator->AddEventHandler("OnShowComplete", this, &SceneTransition::OnShowComplete);
}

void SceneTransition::OnShowComplete() {
    MessageCenter::Dispatch("TransitionAnimOver", engine::lua::MakeValueArray());
}

bool SceneTransition::OnAnimationEvent(const engine::AnimationEvent& event) {
    if (event.functionName != "OnShowComplete") return false;
    OnShowComplete();
    return true;
}

}  // namespace game
