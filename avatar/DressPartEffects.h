#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/MonoBehaviour.h"
#include "engine/Object.h"

namespace engine {
class GameObject;
class Material;
class Renderer;
}  // namespace engine

namespace game {

/// The appear effect of a dress part: a dissolve sweep (kind 1) or an alpha
/// fade-in on transparent copies (kind 2). Scene type name "DressPartAdd".
class DressPartAdd : public engine::MonoBehaviour {
public:
    DressPartAdd() = default;
    DressPartAdd(const DressPartAdd& other);

    static void Register();
    void Deserialize(const engine::SerializedObject& fields) override;

    std::string MaterialName;
    float DuringTime = 1.0f;
    float DelayTime = 0.0f;
    float FromValue = -1.0f;
    float ToValue = 1.0f;
    bool IsEnable = false;
    std::string key = "_DissolveOffset";

    /// Takes or (for a kind other than 0) adds `go`'s component and plays `index` on it.
    static DressPartAdd* OnShow(engine::GameObject* go, int index);
    void OnShow(int animIndex);
    /// Stops the running effect and a pending start, without their end.
    void OnKillTween();

    int showType() const { return _showType; }
    bool IsRunning() const { return tween_ != 0 || delay_ != 0; }
    std::vector<engine::Material*> Materials() const;

    void OnDestroy() override;

private:
    void Run();
    void DissolveAppear();
    void AlphaAppear();
    void AlphaAppearEnd();

    int _showType = 0;
    int tween_ = 0;
    int delay_ = 0;
    std::vector<engine::Ref<engine::Material>> mats;
    // Renderers of the alpha walk with the material each had before it
    // (none for a skin renderer, which keeps its own). Each renderer gets
    // its own back, so repeated renderer names do not mix materials.
    struct Saved {
        engine::Ref<engine::Renderer> renderer;
        engine::Ref<engine::Material> original;
    };
    std::vector<Saved> _originalMats;
};

/// The vanish effect of a dress part: dissolve (kind 1) or alpha fade
/// (kind 2), then the object is deactivated or destroyed. Scene type name
/// "DressPartDestroy".
class DressPartDestroy : public engine::MonoBehaviour {
public:
    DressPartDestroy() = default;
    DressPartDestroy(const DressPartDestroy& other);

    static void Register();
    void Deserialize(const engine::SerializedObject& fields) override;

    std::string HideMaterialName;
    float DuringTime = 1.0f;
    float DelayTime = 0.0f;
    std::string key = "_DissolveOffset";
    float alpFrom = 1.0f;
    float alpTo = 0.5f;
    float offerFrom = -1.0f;
    float offerTo = 1.0f;

    /// Kind 0 ends `go` at once (and gives none); otherwise plays the hide on its component.
    static DressPartDestroy* OnHide(engine::GameObject* go, int animType, bool bDestroy);
    void OnHide(int type, bool bDestroy = false);
    void AlphaHideReset();
    /// Cuts a running hide short; the object stays active.
    void OnBreakDestroy();
    /// Destroys `go` through the resource manager, or deactivates it.
    static void DestroyObject(engine::GameObject* go, bool bDestroy);

    int hideType() const { return _hideType; }
    bool IsRunning() const { return tween_ != 0; }

    void OnDestroy() override;

private:
    void DissolveHide();
    void AlphaHide();
    void KillTween();
    void RestoreOriginals();

    int _hideType = 0;
    bool _bDestroy = false;
    int tween_ = 0;
    std::vector<engine::Ref<engine::Material>> _HideMat;
    struct Saved {
        engine::Ref<engine::Renderer> renderer;
        engine::Ref<engine::Material> original;
        engine::Ref<engine::Material> copy;
    };
    std::vector<Saved> _originalMats;
};

/// Sets the main-colour alpha of a lit material.
void SetMainAlpha(engine::Material* m, float alpha);
/// Writes a float only to a material that has the property.
void SetDissolve(engine::Material* m, const std::string& property, float value);
/// A sequence of an optional wait and a float tween from `from` to `to` over
/// `seconds` (default ease) handing each value to `apply`, then `end`.
/// The tween dies with `target`. Returns the sequence.
int FloatSequence(engine::Object* target, float wait, float from, float to, float seconds,
                  std::function<void(float)> apply, std::function<void()> end);
/// Whether a material is skin (its lower-cased name holds "_skinc").
bool IsSkinMaterial(const engine::Material* m);

}  // namespace game
