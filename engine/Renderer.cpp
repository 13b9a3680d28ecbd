/*
 * Holds the material slots of renderers and the playback of particle systems. Slot 0 is
 * sharedMaterial and later slots sit in moreMaterials_; asking for materials() swaps shared ones
 * for copies this renderer owns and deletes. A particle system is mostly a clock: Play starts it,
 * AdvanceAll moves each live system on, and aliveness follows from the time, duration and lifetime
 * rather than from simulated particles. The separate particles_ list is filled from outside and
 * only aged here. When a system stops being alive, Stopped carries out its stop action.
 */
#include "engine/Renderer.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/GameObject.h"
#include "engine/LiveList.h"
#include "engine/Log.h"
#include "engine/Material.h"
#include "engine/MaterialPropertyBlock.h"
#include "engine/SerializedObject.h"
#include "engine/World.h"

namespace engine {

// The private copies_ list is deliberately not taken over, since each copy must have one owner;
// the new renderer makes its own when materials() is called. Embedded materials are shared and
// live until the last holder goes, while the property block is duplicated so that the two
// renderers can change separately.
Renderer::Renderer(const Renderer& other)
    : Component(other),
      enabled(other.enabled),
      sortingLayerName(other.sortingLayerName),
      sortingOrder(other.sortingOrder),
      sharedMaterial(other.sharedMaterial),
      moreMaterials_(other.moreMaterials_),
      embedded_(other.embedded_),
      propertyBlock_(other.propertyBlock_ ? std::make_shared<MaterialPropertyBlock>(*other.propertyBlock_) : nullptr) {}

Renderer::~Renderer() {
    for (const Ref<Material>& copy : copies_) delete copy.Get();
}

std::vector<Material*> Renderer::sharedMaterials() const {
    // Slot 0 is listed even when null, so the result has at least one entry; material() relies on
    // that.
    std::vector<Material*> list{sharedMaterial.Get()};
    for (const Ref<Material>& m : moreMaterials_) list.push_back(m.Get());
    return list;
}

void Renderer::SetSharedMaterials(const std::vector<Material*>& list) {
    sharedMaterial = list.empty() ? nullptr : list.front();
    moreMaterials_.clear();
    for (std::size_t i = 1; i < list.size(); ++i) moreMaterials_.emplace_back(list[i]);
}

Material* Renderer::GetSharedMaterial(int slot) const {
    if (slot == 0) return sharedMaterial.Get();
    if (slot < 0 || slot >= materialCount()) return nullptr;
    return moreMaterials_[static_cast<std::size_t>(slot - 1)].Get();
}

void Renderer::SetSharedMaterial(int slot, Material* material) {
    if (slot < 0) return;
    if (slot == 0) {
        sharedMaterial = material;
        return;
    }
    // Slot 3 needs three extra entries, for slots 1 to 3, and is stored at index 2. Slots skipped
    // on the way are empty.
    if (slot >= materialCount()) moreMaterials_.resize(static_cast<std::size_t>(slot));
    moreMaterials_[static_cast<std::size_t>(slot - 1)] = material;
}

bool Renderer::IsOwnCopy(const Material* material) const {
    return std::any_of(copies_.begin(), copies_.end(),
                       [material](const Ref<Material>& c) { return c.Get() == material; });
}

std::vector<Material*> Renderer::materials() {
    std::erase_if(copies_, [](const Ref<Material>& c) { return !c; });
    std::vector<Material*> list = sharedMaterials();
    for (int slot = 0; slot < static_cast<int>(list.size()); ++slot) {
        Material* m = list[static_cast<std::size_t>(slot)];
        // Own copies are kept, so repeated calls return the same materials. Two slots sharing one
        // material get a copy each, and empty slots stay null.
        if (!m || IsOwnCopy(m)) continue;
        auto* copy = new Material(*m);
        copy->name = m->name + " (Instance)";
        copies_.emplace_back(copy);
        // The copy replaces the shared material in the slot itself, so sharedMaterials() returns
        // it from now on.
        SetSharedMaterial(slot, copy);
        list[static_cast<std::size_t>(slot)] = copy;
    }
    return list;
}

Material* Renderer::material() {
    // Copies the materials of all slots, not just the first.
    return materials().front();
}

void Renderer::AdoptCopy(Material* copy) {
    // Takes ownership: the destructor deletes the copy. The check keeps it from being listed, and
    // so deleted, twice.
    if (copy && !IsOwnCopy(copy)) copies_.emplace_back(copy);
}

std::vector<Material*> Renderer::ownMaterialCopies() const {
    std::vector<Material*> list;
    for (const Ref<Material>& c : copies_)
        if (Material* m = c.Get()) list.push_back(m);
    return list;
}

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block) {
    // Stores a snapshot; later changes to the caller's block have no effect until it is set again.
    propertyBlock_ = std::make_shared<MaterialPropertyBlock>(block);
}

void Renderer::GetPropertyBlock(MaterialPropertyBlock& block) const {
    // Without a stored block the caller's is reset to a default one, so old values do not linger
    // in it.
    block = propertyBlock_ ? *propertyBlock_ : MaterialPropertyBlock();
}

void Renderer::ReadMaterials(const SerializedObject& fields) {
    // A missing key leaves the present materials alone, whereas an empty list clears them.
    if (!fields.Has("materials")) return;
    const nlohmann::json& list = fields.Json().at("materials");
    if (!list.is_array()) {
        Debug::LogError(fields.Source() + ": \"materials\" is not a list of materials");
        return;
    }
    // A new list rather than a cleared one, because copies of this renderer may still share the
    // old one.
    embedded_ = std::make_shared<std::vector<std::unique_ptr<Material>>>();
    std::vector<Material*> slots;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const nlohmann::json& entry = list[i];
        std::unique_ptr<Material> m;
        if (entry.is_object())
            m = Material::Parse(entry.dump(), "Material", fields.Source() + " materials[" + std::to_string(i) + "]");
        else if (!entry.is_null())
            Debug::LogError(fields.Source() + ": materials[" + std::to_string(i) + "] is not a material");
        slots.push_back(m.get());  // a null entry is an empty slot
        // Moving the unique_ptr does not move the material, so the pointer already put in slots
        // stays valid.
        if (m) embedded_->push_back(std::move(m));
    }
    SetSharedMaterials(slots);
}

void Renderer::Deserialize(const SerializedObject& fields) {
    fields.Read("enabled", enabled);
    fields.Read("sortingLayerName", sortingLayerName);
    fields.Read("sortingOrder", sortingOrder);
}

void SpriteRenderer::Deserialize(const SerializedObject& fields) {
    Renderer::Deserialize(fields);
    fields.Read("color", color);
    fields.Read("flipX", flipX);
    fields.Read("flipY", flipY);
    fields.Read("size", size);
}

namespace {

LiveList<ParticleSystem>& Live() {
    static LiveList<ParticleSystem> list;
    return list;
}

}  // namespace

ParticleSystem::ParticleSystem() {
    Live().Add(this);
}

// A copy takes the settings, not the playback.
ParticleSystem::ParticleSystem(const ParticleSystem& other)
    : Behaviour(other),
      duration(other.duration),
      loop(other.loop),
      playOnAwake(other.playOnAwake),
      startLifetime(other.startLifetime),
      emissionEnabled(other.emissionEnabled),
      randomSeed(other.randomSeed),
      useAutoRandomSeed(other.useAutoRandomSeed),
      stopAction(other.stopAction),
      textureSheetAnimation(other.textureSheetAnimation),
      bursts(other.bursts),
      shapeScale(other.shapeScale),
      maxParticles(other.maxParticles),
      simulationSpace(other.simulationSpace),
      scalingMode(other.scalingMode) {
    // The default constructor does not run for a copy, so it has to join the live list itself.
    Live().Add(this);
}

ParticleSystem::~ParticleSystem() {
    Live().Remove(this);
}

template <class F>
void ParticleSystem::ForSystems(bool withChildren, F&& fn) {
    if (!withChildren || !gameObject() || !gameObject()->activeInHierarchy()) {
        fn(*this);
        return;
    }
    // Held as Refs and looked up one by one, because the function may run stop actions or
    // listeners that destroy systems later in the list.
    std::vector<Ref<ParticleSystem>> systems;
    for (ParticleSystem* ps : gameObject()->GetComponentsInChildren<ParticleSystem>()) systems.emplace_back(ps);
    for (const Ref<ParticleSystem>& ps : systems)
        if (ParticleSystem* p = ps.Get()) fn(*p);
}

void ParticleSystem::Play(bool withChildren) {
    ForSystems(withChildren, [](ParticleSystem& ps) {
        // On a paused system that is still playing this alone resumes it, with its time kept; only
        // a stopped one starts again from 0.
        ps.paused_ = false;
        if (ps.playing_) return;
        ps.playing_ = true;
        ps.time_ = 0.0f;
        if (ps.emissionEnabled) {  // the first burst
            ps.hasParticles_ = true;
            ps.particlesUntil_ = std::max(0.0f, ps.startLifetime);
        }
    });
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    // Plain stopping ends emission but leaves the system alive until particlesUntil_, and Advance
    // reports the end later. The before and after check makes Stopped run here only if this call
    // ended it, not for a system that was already dead.
    ForSystems(withChildren, [behavior](ParticleSystem& ps) {
        const bool wasAlive = ps.IsAliveSelf();
        ps.playing_ = false;
        if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) ps.hasParticles_ = false;
        if (wasAlive && !ps.IsAliveSelf()) ps.Stopped();
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForSystems(withChildren, [](ParticleSystem& ps) {
        ps.hasParticles_ = false;
        ps.particles_.clear();
    });
}

bool ParticleSystem::isEmitting() const {
    return playing_ && (loop || time_ < duration);
}

bool ParticleSystem::IsAliveSelf() const {
    // Both times are on the system's own clock; entries in particles_ do not count towards being
    // alive.
    return isEmitting() || (hasParticles_ && time_ < particlesUntil_);
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    if (!withChildren || !gameObject()) return IsAliveSelf();
    for (const ParticleSystem* ps : gameObject()->GetComponentsInChildren<ParticleSystem>())
        if (ps->IsAliveSelf()) return true;
    return IsAliveSelf();
}

void ParticleSystem::Deserialize(const SerializedObject& fields) {
    fields.Read("duration", duration);
    fields.Read("loop", loop);
    fields.Read("playOnAwake", playOnAwake);
    fields.Read("startLifetime", startLifetime);
    fields.Read("emissionEnabled", emissionEnabled);
    // Read as a signed int and converted back, so a stored -1 becomes the largest unsigned value.
    int seed = static_cast<int>(randomSeed);
    if (fields.Read("randomSeed", seed)) randomSeed = static_cast<unsigned>(seed);
    fields.Read("useAutoRandomSeed", useAutoRandomSeed);
    fields.Read("stopAction", stopAction);
    fields.Read("shapeScale", shapeScale);
    if (fields.Has("bursts")) {
        // A present key replaces the whole list; fields missing from a record keep the defaults of
        // a fresh burst.
        bursts.clear();
        for (const SerializedObject& b : fields.ReadRecords("bursts")) {
            ParticleBurst burst;
            b.Read("time", burst.time);
            b.Read("count", burst.count);
            b.Read("cycleCount", burst.cycleCount);
            b.Read("repeatInterval", burst.repeatInterval);
            b.Read("probability", burst.probability);
            bursts.push_back(burst);
        }
    }
    fields.Read("maxParticles", maxParticles);
    fields.Read("simulationSpace", simulationSpace);
    fields.Read("scalingMode", scalingMode);
    fields.Read("textureSheetEnabled", textureSheetAnimation.enabled);
    fields.Read("numTilesX", textureSheetAnimation.numTilesX);
    fields.Read("numTilesY", textureSheetAnimation.numTilesY);
    fields.Read("sheetAnimation", textureSheetAnimation.animation);
    fields.Read("sheetRowIndex", textureSheetAnimation.rowIndex);
    fields.Read("sheetCycleCount", textureSheetAnimation.cycleCount);
}

void ParticleSystem::OnEnable() {
    // Starts only itself, as each child system follows its own playOnAwake.
    if (playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
    // A deactivated system is stopped and cleared (it plays on its own again
    // when activated only with playOnAwake).
    if (gameObject() && gameObject()->activeInHierarchy()) return;
    // Disabling just the component, with its object still active, never gets here and keeps the
    // playback. The stop action is not run on this path.
    playing_ = false;
    hasParticles_ = false;
    time_ = 0.0f;
    particles_.clear();
}

void ParticleSystem::AdvanceAll(float dt) {
    Live().ForEach([dt](ParticleSystem& ps) {
        if (!ps.OwnerActive() || ps.paused_) return;
        World::SafeCall(ps, "ParticleSystem", [&ps, dt] { ps.Advance(dt); });
    });
}

void ParticleSystem::Advance(float dt) {
    // Comes before the alive check, so particles set from outside age even when the system is not
    // playing.
    AgeParticles(dt);
    const bool wasAlive = IsAliveSelf();
    if (!wasAlive) return;
    // Sampled before the clock moves, so the step that crosses the end still emits up to it. With
    // duration 1, lifetime 0.5 and steps of 0.4, the step to 1.2 sets particlesUntil_ to 1.5, and
    // the step to 1.6 ends the system.
    const bool emitting = isEmitting();
    time_ += dt;
    if (emitting && emissionEnabled) {
        hasParticles_ = true;
        const float emittedUntil = loop ? time_ : std::min(time_, duration);
        particlesUntil_ = emittedUntil + std::max(0.0f, startLifetime);
    }
    if (IsAliveSelf()) return;
    // Cleared before Stopped(), so a listener that calls Play really restarts the system instead
    // of being ignored as already playing.
    playing_ = false;
    hasParticles_ = false;
    Stopped();
}

void ParticleSystem::Stopped() {
    switch (stopAction) {
        case ParticleSystemStopAction::None:
            return;
        case ParticleSystemStopAction::Disable:
            if (gameObject()) gameObject()->SetActive(false);
            return;
        case ParticleSystemStopAction::Destroy:
            if (gameObject()) Destroy(gameObject());
            return;
        case ParticleSystemStopAction::Callback:
            break;
    }
    if (!gameObject()) return;
    // Listeners are gathered first and checked again before each call, since one may destroy or
    // disable another.
    std::vector<Ref<Behaviour>> listeners;
    for (Behaviour* b : gameObject()->GetComponents<Behaviour>())
        if (dynamic_cast<ParticleSystemStoppedHandler*>(b)) listeners.emplace_back(b);
    for (const Ref<Behaviour>& ref : listeners) {
        Behaviour* b = ref.Get();
        if (!b || !b->isActiveAndEnabled()) continue;
        World::SafeCall(*b, "OnParticleSystemStopped",
                        [b] { dynamic_cast<ParticleSystemStoppedHandler*>(b)->OnParticleSystemStopped(); });
    }
}

// The live-particle list: set from outside, aged by the frame step and by Simulate.

int ParticleSystem::GetParticles(Particle* out, int size) const {
    if (!out || size <= 0) return 0;
    // Copies no more than the buffer holds and returns the number written; entries of out beyond
    // that are left as they were.
    const int n = std::min(size, particleCount());
    std::copy_n(particles_.begin(), n, out);
    return n;
}

void ParticleSystem::SetParticles(const std::vector<Particle>& particles) {
    // Surplus particles are dropped from the end: 8 given with maxParticles 5 keeps the first 5. A
    // negative maximum counts as 0.
    const std::size_t keep = std::min(particles.size(), static_cast<std::size_t>(std::max(0, maxParticles)));
    particles_.assign(particles.begin(), particles.begin() + static_cast<std::ptrdiff_t>(keep));
}

void ParticleSystem::AgeParticles(float dt) {
    for (Particle& p : particles_) {
        p.remainingLifetime -= dt;
        p.position += p.velocity * dt;
    }
    // A particle is removed as soon as its remaining lifetime reaches exactly 0.
    std::erase_if(particles_, [](const Particle& p) { return p.remainingLifetime <= 0.0f; });
}

void ParticleSystem::Simulate(float t, bool withChildren, bool restart) {
    ForSystems(withChildren, [t, restart](ParticleSystem& ps) {
        if (restart) {
            // Play returns early for a playing system, so this must be cleared for the time to go
            // back to 0. Children are already covered by ForSystems, hence Play(false).
            ps.playing_ = false;
            ps.particles_.clear();
            ps.Play(false);
        }
        ps.Advance(t);
        // Freezes the system at the simulated time: AdvanceAll skips it until Play lifts the
        // pause, while further Simulate calls still move it.
        ps.paused_ = true;
    });
}

}  // namespace engine
