#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/Sprite.h"

namespace engine {

class Material;
class MaterialPropertyBlock;

/// Something drawn with a sorting layer and order (headless: state only).
/// It draws with a list of material slots: slot 0 is `sharedMaterial`.
class Renderer : public Component {
public:
    Renderer() = default;
    /// A copy shares the slot materials; the copies the original made stay its own.
    Renderer(const Renderer& other);
    ~Renderer() override;

    bool enabled = true;
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;
    /// The material it draws with, shared with whoever else uses it.
    Ref<Material> sharedMaterial;

    /// Number of material slots (at least 1).
    int materialCount() const { return 1 + static_cast<int>(moreMaterials_.size()); }
    /// The slot materials as assigned (null for an empty or destroyed slot).
    std::vector<Material*> sharedMaterials() const;
    /// Replaces every slot (an empty list leaves one empty slot).
    void SetSharedMaterials(const std::vector<Material*>& list);
    /// One slot; null outside the list.
    Material* GetSharedMaterial(int slot) const;
    /// Sets one slot, growing the list when `slot` is past its end.
    void SetSharedMaterial(int slot, Material* material);
    /// The renderer's own copies of its slot materials: a slot whose material
    /// is not yet a copy of this renderer gets one ("<name> (Instance)") in
    /// its place; an empty slot stays empty. The copies are destroyed with
    /// the renderer.
    std::vector<Material*> materials();
    /// materials()[0].
    Material* material();
    /// Takes `copy` (made with new) as one of its own copies, destroyed with the renderer.
    void AdoptCopy(Material* copy);
    /// The copies made so far that are still alive.
    std::vector<Material*> ownMaterialCopies() const;

    /// Per-renderer values drawn on top of the materials'.
    void SetPropertyBlock(const MaterialPropertyBlock& block);
    void GetPropertyBlock(MaterialPropertyBlock& block) const;
    bool HasPropertyBlock() const { return propertyBlock_ != nullptr; }

    void Deserialize(const SerializedObject& fields) override;

protected:
    /// Reads "materials": a list of material definitions (the ".mat" JSON
    /// form) that become this renderer's slots, owned by it and its copies.
    void ReadMaterials(const SerializedObject& fields);

private:
    bool IsOwnCopy(const Material* material) const;

    std::vector<Ref<Material>> moreMaterials_;                          // slots 1..n-1
    std::vector<Ref<Material>> copies_;                                 // made by materials(), owned here
    std::shared_ptr<std::vector<std::unique_ptr<Material>>> embedded_;  // from the template's fields
    std::shared_ptr<MaterialPropertyBlock> propertyBlock_;
};

class SpriteRenderer : public Renderer {
public:
    SpriteRenderer() = default;
    SpriteRenderer(const SpriteRenderer&) = default;

    Ref<Sprite> sprite;
    glm::vec4 color{1.0f};
    bool flipX = false;
    bool flipY = false;
    /// Drawn size in local units (the sliced and tiled draw modes).
    glm::vec2 size{1.0f, 1.0f};

    void Deserialize(const SerializedObject& fields) override;
};

/// The renderer of a particle system: its sorting and material are what the game sets.
class ParticleSystemRenderer : public Renderer {
public:
    ParticleSystemRenderer() = default;
    ParticleSystemRenderer(const ParticleSystemRenderer&) = default;
};

/// A value that is one constant or drawn between two (the engine's min-max curve, constant forms only).
struct MinMaxCurve {
    enum class Mode { Constant, TwoConstants };
    Mode mode = Mode::Constant;
    float constant = 0.0f;
    float constantMin = 0.0f;
    float constantMax = 0.0f;
};

/// One burst of the emission module: `count` particles at `time` seconds.
struct ParticleBurst {
    float time = 0.0f;
    int count = 30;
    int cycleCount = 1;
    float repeatInterval = 0.01f;
    float probability = 1.0f;
};
enum class ParticleSystemAnimationType { WholeSheet = 0, SingleRow = 1 };

/// The texture-sheet animation module: which frames of the sheet the particles show.
struct TextureSheetAnimation {
    bool enabled = false;
    int numTilesX = 1;
    int numTilesY = 1;
    MinMaxCurve frameOverTime;
    ParticleSystemAnimationType animation = ParticleSystemAnimationType::WholeSheet;
    /// The row a single-row animation plays.
    int rowIndex = 0;
    /// How often the frames run through in a particle's life.
    int cycleCount = 1;
};

enum class ParticleSystemSimulationSpace { Local = 0, World = 1, Custom = 2 };
enum class ParticleSystemScalingMode { Hierarchy = 0, Local = 1, Shape = 2 };

/// One live particle. Headless: no modules change it over its life, so its
/// current size and colour are its start values.
struct Particle {
    /// In the system's simulation space.
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    /// Degrees about the view axis.
    float rotation = 0.0f;
    float startSize = 1.0f;
    glm::vec4 startColor{1.0f};
    float remainingLifetime = 1.0f;
    float startLifetime = 1.0f;

    float GetCurrentSize() const { return startSize; }
    glm::vec4 GetCurrentColor() const { return startColor; }
};

enum class ParticleSystemStopBehavior { StopEmittingAndClear, StopEmitting };
/// What happens when a system has stopped and its last particle died.
enum class ParticleSystemStopAction { None, Disable, Destroy, Callback };

/// Implemented by a behaviour that wants to hear when a particle system of
/// its object with stop action `Callback` has stopped.
class ParticleSystemStoppedHandler {
public:
    virtual void OnParticleSystemStopped() = 0;

protected:
    ~ParticleSystemStoppedHandler() = default;
};

/// A particle effect. Headless: no particles, only the timeline of one. A
/// played system emits for `duration` seconds (for ever with `loop`); the
/// last particle lives `startLifetime` seconds after emission ends. Advanced
/// by the frame loop's animation step while its object is active.
class ParticleSystem : public Behaviour {
public:
    ParticleSystem();
    ParticleSystem(const ParticleSystem& other);
    ~ParticleSystem() override;

    float duration = 1.0f;
    bool loop = false;
    bool playOnAwake = true;
    /// Seconds a particle lives (the start-lifetime multiplier of a constant lifetime).
    float startLifetime = 1.0f;
    /// Factor on the particles' start size.
    float startSizeMultiplier = 1.0f;
    bool emissionEnabled = true;
    unsigned randomSeed = 0;
    bool useAutoRandomSeed = true;
    ParticleSystemStopAction stopAction = ParticleSystemStopAction::None;
    TextureSheetAnimation textureSheetAnimation;
    /// The emission module's bursts.
    std::vector<ParticleBurst> bursts;
    /// The scale of the shape module's emitter.
    glm::vec3 shapeScale{1.0f};
    int maxParticles = 1000;
    ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
    ParticleSystemScalingMode scalingMode = ParticleSystemScalingMode::Local;

    /// The live particles (tests and effects set them; the stand-in emits none).
    int particleCount() const { return static_cast<int>(particles_.size()); }
    /// Copies up to `size` live particles into `out`; returns how many.
    int GetParticles(Particle* out, int size) const;
    /// Replaces the live particles (at most maxParticles are kept).
    void SetParticles(const std::vector<Particle>& particles);
    /// Advances by `t` seconds at once: the timeline and every particle's age
    /// (dead ones go); `restart` starts from 0 and without particles first.
    /// The system is paused afterwards (the frame step leaves it) until Play.
    void Simulate(float t, bool withChildren = true, bool restart = true);
    bool isPaused() const { return paused_; }

    /// Starts (or restarts when stopped) this system and, with `withChildren`, those of its active children.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    /// Removes every particle.
    void Clear(bool withChildren = true);
    bool isPlaying() const { return playing_; }
    /// Playing and still within its emission time.
    bool isEmitting() const;
    bool isStopped() const { return !playing_ && !IsAliveSelf(); }
    /// Emitting or with particles left (with `withChildren`, in any active child system too).
    bool IsAlive(bool withChildren = true) const;
    /// Seconds since Play.
    float time() const { return time_; }

    void Deserialize(const SerializedObject& fields) override;

    /// Frame loop only: advances every system of an active object.
    static void AdvanceAll(float dt);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    template <class F>
    void ForSystems(bool withChildren, F&& fn);
    bool IsAliveSelf() const;
    void Advance(float dt);
    void AgeParticles(float dt);
    void Stopped();

    std::vector<Particle> particles_;
    bool paused_ = false;

    bool playing_ = false;
    bool hasParticles_ = false;
    float time_ = 0.0f;
    float particlesUntil_ = 0.0f;  // the last particle's end, in `time_`
};

}  // namespace engine
