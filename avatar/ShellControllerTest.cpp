/*
 * Builds a stack of renderer copies that together look like fur, and keeps them placed on the part
 * they cover. Start looks up the shader property names, builds the stack with CreateShell and
 * enters the controller in a static list, through which SetLayerCount reaches all started
 * controllers. Update rebuilds on request and then moves the shells. The vectors layers, renders,
 * primals and quaternions share one index per shell, and an entry may be null. Rebuilds run
 * ClearShellRunTime before CreateShell, which overwrites the vectors without destroying what they
 * refer to.
 */
#include "avatar/ShellControllerTest.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "core/log/LogCtrl.h"
#include "engine/CloneMap.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/MeshRenderer.h"
#include "engine/SerializedObject.h"
#include "engine/Shader.h"
#include "engine/Time.h"

namespace game {

using engine::Material;
using engine::Renderer;

namespace {

// Holds raw pointers, so a controller must be taken out before its memory goes. Start adds an
// entry, and both OnDestroy and the destructor remove it.
std::vector<ShellControllerTest*>& Live() {
    static std::vector<ShellControllerTest*> live;
    return live;
}

// The clamp makes a long frame land on b instead of overshooting it.
glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

// Component-wise, the shorter way, normalised.
glm::quat Lerp(const glm::quat& a, glm::quat b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // q and -q are the same rotation. A negative dot product means b lies on the far side, so
    // blending without the flip would turn the long way round.
    if (glm::dot(a, b) < 0.0f) b = -b;
    return glm::normalize(
        glm::quat(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t));
}

}  // namespace

// A copy (an instantiated part) keeps the settings, not the shells.
ShellControllerTest::ShellControllerTest(const ShellControllerTest& other)
    : engine::MonoBehaviour(other),
      targetMatIndex(other.targetMatIndex),
      Target(other.Target),
      MoveTarget(other.MoveTarget),
      BaseMat(other.BaseMat),
      isURP(other.isURP),
      isCanChange(other.isCanChange),
      LayerCount(other.LayerCount),
      FurLength(other.FurLength),
      FurForce(other.FurForce),
      FurTenacity(other.FurTenacity),
      isFurMove(other.isFurMove),
      ownBaseMat_(other.ownBaseMat_) {}

// Unlisting again after OnDestroy does no harm, since erasing an absent pointer changes nothing.
ShellControllerTest::~ShellControllerTest() {
    Unlist();
}

void ShellControllerTest::Register() {
    engine::ComponentRegistry::Register<ShellControllerTest>("ShellControllerTest");
}

const std::vector<ShellControllerTest*>& ShellControllerTest::list() {
    return Live();
}

void ShellControllerTest::SetLayerCount(int layercount) {
    // A copy: a controller may go while the others are set.
    std::vector<engine::Ref<ShellControllerTest>> live;
    for (ShellControllerTest* c : Live()) live.emplace_back(c);
    for (const auto& c : live)
        if (ShellControllerTest* shell = c.Get()) shell->SetActiveLayer(layercount);
}

void ShellControllerTest::Unlist() {
    std::erase(Live(), this);
}

void ShellControllerTest::Deserialize(const engine::SerializedObject& fields) {
    fields.Read("targetMatIndex", targetMatIndex);
    if (engine::GameObject* go = fields.ReadObject("Target")) Target = go->GetComponent<Renderer>();
    if (engine::GameObject* go = fields.ReadObject("MoveTarget")) MoveTarget = go->transform();
    // A JSON object is parsed into a material that ownBaseMat_ keeps alive while BaseMat refers to
    // it. A null definition leaves BaseMat as it was, and any other kind of value is logged and
    // skipped.
    if (fields.Has("BaseMat")) {
        const nlohmann::json& def = fields.Json().at("BaseMat");
        if (def.is_object()) {
            std::unique_ptr<Material> m = Material::Parse(def.dump(), "FurBase", fields.Source() + " BaseMat");
            ownBaseMat_ = std::shared_ptr<Material>(std::move(m));
            BaseMat = ownBaseMat_.get();
        } else if (!def.is_null()) {
            engine::Debug::LogError(fields.Source() + ": BaseMat is not a material");
        }
    }
    fields.Read("isURP", isURP);
    fields.Read("isCanChange", isCanChange);
    fields.Read("LayerCount", LayerCount);
    fields.Read("FurLength", FurLength);
    fields.Read("FurForce", FurForce);
    fields.Read("FurTenacity", FurTenacity);
    fields.Read("isFurMove", isFurMove);
}

// Only the scene references are remapped. BaseMat is left alone, so a clone goes on using the same
// material as its source.
void ShellControllerTest::OnCloned(const engine::CloneMap& map) {
    Target = map.Remap(Target);
    MoveTarget = map.Remap(MoveTarget);
}

void ShellControllerTest::Start() {
    using engine::Shader;
    // The names must be filled in before CreateShell, which writes shader values through them.
    names_.furLength = Shader::PropertyName(Shader::PropertyToID("_FurLength"));
    names_.layerOffset = Shader::PropertyName(Shader::PropertyToID("_LayerOffset"));
    names_.furOffset = Shader::PropertyName(Shader::PropertyToID("_FurOffset"));
    names_.furTargetOffset = Shader::PropertyName(Shader::PropertyToID("_FurTargetOffset"));
    names_.skinnedFurM4 = Shader::PropertyName(Shader::PropertyToID("_SkinnedFurM4"));
    maskId_ = Shader::PropertyToID("_FurMaskTex");
    names_.furMaskTex = Shader::PropertyName(maskId_);
    started_ = true;
    // Applies a mask texture that ChangeBaseMatTexture had to put aside because the property name
    // was not known yet. It goes in before the shells are built so that their material copies
    // start with it.
    if (_tempFurTexture && BaseMat) BaseMat->SetTexture(names_.furMaskTex, _tempFurTexture.Get());
    primalM4_4 = glm::mat4(0.0f);
    ClearShellRunTime();
    CreateShell();
    Live().push_back(this);
}

void ShellControllerTest::OnEnable() {
    for (const auto& r : renders)
        if (Renderer* shell = r.Get()) shell->enabled = true;
    // Must be set before the stored count is applied, because SetActiveLayer ignores calls while
    // this is false. The loop above turns on every shell, and the stored count then hides the
    // surplus.
    _isActive = true;
    ApplyStoredLayerCount();
}

// The shells are separate, unparented objects, so hiding this component's own object would not
// hide them.
void ShellControllerTest::OnDisable() {
    for (const auto& r : renders)
        if (Renderer* shell = r.Get()) shell->enabled = false;
    _isActive = false;
}

void ShellControllerTest::OnDestroy() {
    ClearShellRunTime();
    Unlist();
    BaseMat = nullptr;
}

void ShellControllerTest::Update() {
    if (isRefreshData) {
        // Cleared first, so one request gives one rebuild. The new shells are then placed in the
        // same frame.
        isRefreshData = false;
        ClearShellRunTime();
        CreateShell();
    }
    UpdateShellTrans();
}

template <class Write>
void ShellControllerTest::WriteShell(Renderer& shell, Write&& write) {
    if (isURP) {
        if (Material* m = shell.GetSharedMaterial(targetMatIndex)) write(*m);
        return;
    }
    write(*block_);
    shell.SetPropertyBlock(*block_);
}

void ShellControllerTest::CreateShell() {
    // Without a BaseMat the flag keeps its earlier value.
    if (Material* base = BaseMat.Get()) isAlphaShader = base->renderQueue() >= 3000;
    if (!Target) Target = gameObject()->GetComponentInChildren<Renderer>();
    Renderer* target = Target.Get();
    if (!target) {
        LogCtrl::LogError(engine::lua::Value("ShellControllerTest on " + name() + ": no renderer to copy"));
        return;
    }
    _isSkinned = dynamic_cast<engine::SkinnedMeshRenderer*>(target) != nullptr;
    if (!MoveTarget) MoveTarget = target->transform();
    if (!block_) block_ = std::make_unique<engine::MaterialPropertyBlock>();

    // A negative LayerCount is treated as 0, which leaves the vectors empty and makes the
    // per-frame update return early.
    const int n = std::max(0, LayerCount);
    // Every slot starts out null, so a copy that fails leaves a gap at its own index instead of
    // shifting the later shells. Code that walks these vectors has to check each entry.
    layers.assign(static_cast<std::size_t>(n), nullptr);
    renders.assign(static_cast<std::size_t>(n), nullptr);
    primals.assign(static_cast<std::size_t>(n), glm::vec3(0.0f));
    quaternions.assign(static_cast<std::size_t>(n), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    primalM4 = glm::mat4(1.0f);

    engine::Transform* follow = MoveTarget.Get();
    const glm::vec3 pos = follow->position();
    const glm::quat rot = follow->rotation();
    const auto place = [&](const engine::GameObject* original) {
        engine::GameObject* copy = engine::Instantiate(original);
        if (copy) {
            copy->transform()->SetPosition(pos);
            copy->transform()->SetRotation(rot);
        }
        return copy;
    };
    // When the target carries a controller itself, a plain copy would bring that controller along
    // and it would build shells of its own. The first copy is therefore made with the controller
    // disabled and then stripped of it, and the other shells are copied from that stripped one. If
    // the first copy fails, no shells are made.
    ShellControllerTest* own = target->GetComponent<ShellControllerTest>();
    engine::GameObject* shellTemplate = nullptr;
    for (int i = 0; i < n; ++i) {
        engine::GameObject* copy = nullptr;
        if (!own) {
            copy = place(target->gameObject());
        } else if (i == 0) {
            own->SetEnabled(false);
            copy = place(target->gameObject());
            own->SetEnabled(true);
            // Removal has to be immediate, because the next pass of this loop already copies this
            // object.
            if (copy) engine::DestroyImmediate(copy->GetComponent<ShellControllerTest>());
            shellTemplate = copy;
        } else {
            copy = shellTemplate ? place(shellTemplate) : nullptr;
        }
        Renderer* shell = copy ? copy->GetComponent<Renderer>() : nullptr;
        if (!shell) continue;
        shell->SetSharedMaterial(targetMatIndex, BaseMat.Get());
        // Must follow SetSharedMaterial and precede WriteShell. Without own copies, the per-shell
        // values would all be written into the one shared BaseMat and the last shell's would win.
        if (isURP || isAlphaShader) shell->materials();  // the shell's own copies
        const auto k = static_cast<std::size_t>(i);
        primals[k] = copy->transform()->position();
        quaternions[k] = copy->transform()->rotation();
        renders[k] = shell;
        layers[k] = copy->transform();

        // Runs from 0 up to just below 1. With 40 shells, shell 0 gets 0, shell 20 gets 0.5 and
        // shell 39 gets 0.975. FurTenacity bends the curve of the force: for shell 20 and a
        // FurForce y of -0.05, a tenacity of 1 gives -0.025 and a tenacity of 2 gives -0.0125.
        const float offset = static_cast<float>(i) / static_cast<float>(n);
        const glm::vec4 furOffset(FurForce * std::pow(offset, FurTenacity), 0.0f);
        WriteShell(*shell, [&](auto& out) {
            out.SetFloat(names_.furLength, FurLength);
            out.SetFloat(names_.layerOffset, offset);
            out.SetVector(names_.furOffset, furOffset);
            out.SetVector(names_.furTargetOffset, glm::vec4(0.0f));
            out.SetMatrix(names_.skinnedFurM4, primalM4);
        });
        // Rising queue numbers make the shells draw from the innermost outwards, so 40 shells use
        // 3000 to 3039. This relies on each shell having its own material copy.
        if (isAlphaShader)
            if (Material* m = shell->GetSharedMaterial(targetMatIndex)) m->SetRenderQueue(3000 + i);
    }
    ApplyStoredLayerCount();
}

// The material copies go first, while the renderer can still be asked for them. Emptying layers
// makes a second call do nothing; primals and quaternions stay until CreateShell assigns them
// again.
void ShellControllerTest::ClearShellRunTime() {
    if (layers.empty()) return;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        if (Renderer* shell = i < renders.size() ? renders[i].Get() : nullptr)
            for (Material* copy : shell->ownMaterialCopies()) engine::Destroy(copy);
        if (engine::Transform* t = layers[i].Get()) engine::Destroy(t->gameObject());
    }
    layers.clear();
    renders.clear();
}

void ShellControllerTest::UpdateShellTrans() {
    engine::Transform* follow = MoveTarget.Get();
    if (renders.empty() || !follow) return;
    const int n = static_cast<int>(renders.size());
    const float dt = engine::Time::deltaTime();
    const glm::vec3 goal = follow->position();
    const glm::quat goalRot = follow->rotation();
    if (!_isSkinned) {
        const float s = isFurMove ? FurTenacity / static_cast<float>(n) : 0.0f;
        for (int i = 0; i < n; ++i) {
            engine::Transform* t = layers[static_cast<std::size_t>(i)].Get();
            if (!t) continue;
            if (!isFurMove) {
                t->SetPosition(goal);
                t->SetRotation(goalRot);
                continue;
            }
            // Shell 0 follows fastest and the last one slowest, which makes the outer fur trail
            // behind. With 40 shells, a FurTenacity of 1 and a frame of 0.02 s, shell 0 covers 0.4
            // of the remaining distance and shell 39 covers 0.01. Rotation closes at half those
            // rates.
            const float speed = s * static_cast<float>(n - i);
            t->SetPosition(Lerp(t->position(), goal, speed * dt * 20.0f));
            t->SetRotation(Lerp(t->rotation(), goalRot, speed * dt * 10.0f));
        }
        return;
    }
    // Skinned shells are not moved through their transforms. Their lag is tracked in primals and
    // quaternions and handed to the shader, so without isFurMove there is nothing to write.
    if (!isFurMove) return;
    const float s = FurTenacity / static_cast<float>(n);
    const glm::vec3 goalAngles = engine::Transform::QuatToEuler(goalRot);
    for (int i = 0; i < n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        Renderer* shell = renders[k].Get();
        if (!shell) continue;
        const float speed = s * static_cast<float>(n - i);
        primals[k] = Lerp(primals[k], goal, speed * dt * 20.0f);
        // How far the lagging point is from the part, which shrinks to zero as the shell catches
        // up.
        const glm::vec4 targetOffset(primals[k] - goal, 0.0f);
        quaternions[k] = Lerp(quaternions[k], goalRot, speed * dt * 10.0f);
        const glm::vec3 angles = engine::Transform::QuatToEuler(quaternions[k]) - goalAngles;
        // Scale applies first, then rotation, then translation. With translation at 0 and scale at
        // 1 this is a pure rotation, and it becomes the identity once the shell's rotation has
        // caught up.
        primalM4_4 = glm::translate(glm::mat4(1.0f), translation) *
                     glm::mat4_cast(engine::Transform::EulerToQuat(angles)) * glm::scale(glm::mat4(1.0f), scale);
        WriteShell(*shell, [&](auto& out) {
            out.SetVector(names_.furTargetOffset, targetOffset);
            out.SetMatrix(names_.skinnedFurM4, primalM4_4);
        });
    }
}

void ShellControllerTest::SetActiveLayer(int count) {
    const int n = static_cast<int>(renders.size());
    // Calls made while the component is disabled are dropped, not remembered for later.
    if (!_isActive || renders.empty() || count > n) return;
    // The order matters: -2 is first replaced by the stored count, and -1 by the current number of
    // shells. What gets stored is the resolved number, so after -1 with 40 shells it is 40, not
    // "all". With 40 shells, a count of 10 shows shells 0 to 9.
    if (count == -2) count = activeLayerCount;
    if (count == -1) count = n;
    for (int i = 0; i < n; ++i)
        if (Renderer* shell = renders[static_cast<std::size_t>(i)].Get()) shell->enabled = i < count;
    activeLayerCount = count;
    layerCountSet_ = true;
}

// Rebuilt or re-enabled shells keep the count the quality code chose.
void ShellControllerTest::ApplyStoredLayerCount() {
    // Until a count has been chosen activeLayerCount is 0, and applying that would hide every
    // shell.
    if (layerCountSet_) SetActiveLayer(activeLayerCount);
}

void ShellControllerTest::ChangeBaseMat(Material* mat) {
    LogCtrl::Log("ChangeBaseMat...{0}", maskId_);
    if (!isCanChange || !mat) return;
    // Before Start the property names are still empty, so the material is only stored and Start
    // builds from it.
    if (!started_) {
        BaseMat = mat;
        return;
    }
    // Carries the current fur mask over to the new material. This comes before the rebuild so that
    // the new shell copies include it.
    if (Material* old = BaseMat.Get()) mat->SetTexture(names_.furMaskTex, old->GetTexture(names_.furMaskTex));
    BaseMat = mat;
    ClearShellRunTime();
    CreateShell();
}

void ShellControllerTest::ChangeBaseMatTexture(engine::Texture2D* tex) {
    LogCtrl::Log("ChangeBaseMatTexture {0}", maskId_);
    if (!isCanChange) return;
    if (!started_) {
        _tempFurTexture = tex;
        return;
    }
    // The base material gets the texture for later rebuilds, and the loop then updates the copies
    // that already exist. A slot still holding a shared material is passed over.
    if (Material* base = BaseMat.Get()) base->SetTexture(names_.furMaskTex, tex);
    for (const auto& r : renders) {
        Renderer* shell = r.Get();
        if (!shell) continue;
        Material* slot = shell->GetSharedMaterial(targetMatIndex);
        const auto copies = shell->ownMaterialCopies();
        if (slot && std::find(copies.begin(), copies.end(), slot) != copies.end())
            slot->SetTexture(names_.furMaskTex, tex);
    }
}

void ShellControllerTest::UpdateShellEditor() {
    ClearShellEditor();
    CreateShell();
}

// The loop ends only because DestroyImmediate removes each object at once. With a delayed destroy,
// the search would keep finding the same one.
void ShellControllerTest::ClearShellEditor() {
    if (layers.empty()) return;
    while (engine::GameObject* tagged = engine::GameObject::FindWithTag("Shell")) engine::DestroyImmediate(tagged);
}

std::vector<Material*> ShellControllerTest::ShellCopies() const {
    std::vector<Material*> copies;
    for (const auto& r : renders) {
        Renderer* shell = r.Get();
        Material* slot = shell ? shell->GetSharedMaterial(targetMatIndex) : nullptr;
        if (!slot) continue;
        // A slot that holds a shared material is left out, so callers never write into BaseMat
        // through a shell.
        const auto own = shell->ownMaterialCopies();
        if (std::find(own.begin(), own.end(), slot) != own.end()) copies.push_back(slot);
    }
    return copies;
}

template <class Get, class Set>
void ShellControllerTest::CheckValue(Get&& get, Set&& set) {
    Material* base = BaseMat.Get();
    const std::vector<Material*> copies = ShellCopies();
    // Only the first copy is compared. If it already matches BaseMat, the others are taken to
    // match and are left alone.
    if (!base || copies.empty() || get(*copies.front()) == get(*base)) return;
    for (Material* m : copies) set(*m, get(*base));
}

void ShellControllerTest::CheckTexture(const std::string& property) {
    LogCtrl::Log(engine::lua::Value("CheckTexture {id}"));
    CheckValue([&](const Material& m) { return m.GetTexture(property); },
               [&](Material& m, engine::Texture2D* v) { m.SetTexture(property, v); });
}

void ShellControllerTest::CheckColor(const std::string& property) {
    CheckValue([&](const Material& m) { return m.GetColor(property); },
               [&](Material& m, const glm::vec4& v) { m.SetColor(property, v); });
}

void ShellControllerTest::CheckFloat(const std::string& property) {
    CheckValue([&](const Material& m) { return m.GetFloat(property); },
               [&](Material& m, float v) { m.SetFloat(property, v); });
}

// Covers values that are the same on every shell. Per-shell ones such as _LayerOffset are not
// listed, since copying them from BaseMat would make the shells alike.
void ShellControllerTest::CheckMat() {
    for (const char* p : {"_MainTex", "_FurTex", "_DyeTex"}) CheckTexture(p);
    for (const char* p : {"_Color", "_RootColor", "_Specular", "_RimColor", "_DyeColor1", "_DyeColor2", "_DyeColor3"})
        CheckColor(p);
    for (const char* p : {"_Shininess", "_RimPower", "_FurShadow"}) CheckFloat(p);
}

// Does the same rebuild as isRefreshData, but at once instead of in the next Update.
void ShellControllerTest::UpdateShellRunTime() {
    ClearShellRunTime();
    CreateShell();
}

}  // namespace game
