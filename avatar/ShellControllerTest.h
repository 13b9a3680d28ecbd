#pragma once

#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/Material.h"
#include "engine/MaterialPropertyBlock.h"
#include "engine/MonoBehaviour.h"
#include "engine/Renderer.h"
#include "engine/Texture2D.h"
#include "engine/Transform.h"

namespace game {

/// Fur drawn as shells: `LayerCount` hidden copies of one renderer, each
/// pushed further out by the fur shader through its layer offset, moved each
/// frame (lagging behind the part with `isFurMove`), with the render-quality
/// code choosing how many are visible. Shells are unparented objects that
/// only this component moves, hides and destroys.
/// Template fields: "targetMatIndex", "Target" and "MoveTarget" (object
/// references), "BaseMat" (a material definition, the ".mat" JSON form),
/// "isURP", "isCanChange", "LayerCount", "FurLength", "FurForce",
/// "FurTenacity", "isFurMove". Scene type name "ShellControllerTest".
class ShellControllerTest : public engine::MonoBehaviour {
public:
    ShellControllerTest() = default;
    ShellControllerTest(const ShellControllerTest& other);
    ~ShellControllerTest() override;

    static void Register();

    int targetMatIndex = 0;
    engine::Ref<engine::Renderer> Target;
    engine::Ref<engine::Transform> MoveTarget;
    engine::Ref<engine::Material> BaseMat;
    bool isURP = true;
    bool isCanChange = true;
    int LayerCount = 40;
    float FurLength = 0.05f;
    glm::vec3 FurForce{0.0f, -0.05f, 0.0f};
    float FurTenacity = 1.0f;
    bool isFurMove = false;
    bool isRefreshData = false;
    std::vector<engine::Ref<engine::Transform>> layers;
    std::vector<engine::Ref<engine::Renderer>> renders;
    std::vector<glm::vec3> primals;
    std::vector<glm::quat> quaternions;
    engine::Ref<engine::Texture2D> _tempFurTexture;
    bool _isSkinned = false;
    bool isAlphaShader = false;
    glm::mat4 primalM4{1.0f};
    glm::mat4 primalM4_4{0.0f};
    glm::vec3 translation{0.0f};
    glm::vec3 scale{1.0f};
    int activeLayerCount = 0;
    bool _isActive = true;

    /// Every live controller, in the order they started.
    static const std::vector<ShellControllerTest*>& list();
    /// SetActiveLayer(layercount) on every live controller.
    static void SetLayerCount(int layercount);

    /// Shows the first `count` shells (-1: all, -2: the last count again);
    /// a count above the shell count is ignored.
    void SetActiveLayer(int count);
    void ChangeBaseMat(engine::Material* mat);
    void ChangeBaseMatTexture(engine::Texture2D* tex);
    void UpdateShellRunTime();
    void CreateShell();
    void ClearShellRunTime();
    void UpdateShellTrans();

    // Authoring aids (nothing in the game calls them).
    /// ClearShellEditor, then CreateShell.
    void UpdateShellEditor();
    /// Destroys at once every object tagged "Shell" while shells exist.
    void ClearShellEditor();
    /// Copies BaseMat's fur values into every shell's material copy where the first shell's differs.
    void CheckMat();
    void CheckTexture(const std::string& property);
    void CheckColor(const std::string& property);
    void CheckFloat(const std::string& property);

    void Deserialize(const engine::SerializedObject& fields) override;
    void OnCloned(const engine::CloneMap& map) override;

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

private:
    /// Writes a shell's values into its material copy (isURP) or the property block.
    template <class Write>
    void WriteShell(engine::Renderer& shell, Write&& write);
    void ApplyStoredLayerCount();
    /// Each shell's own material copy in slot targetMatIndex (the live ones).
    std::vector<engine::Material*> ShellCopies() const;
    template <class Get, class Set>
    void CheckValue(Get&& get, Set&& set);
    void Unlist();

    bool started_ = false;
    bool layerCountSet_ = false;  // SetActiveLayer has chosen a count
    std::unique_ptr<engine::MaterialPropertyBlock> block_;
    // The template's own BaseMat, shared with copies of the component.
    std::shared_ptr<engine::Material> ownBaseMat_;
    int maskId_ = 0;  // "_FurMaskTex", looked up before the first frame
    // Property names, looked up before the first frame.
    struct Names {
        std::string furLength, layerOffset, furOffset, furTargetOffset, skinnedFurM4, furMaskTex;
    } names_;
};

}  // namespace game
