#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "match/pieces/obstacles/MultiGridObstacle.h"

namespace engine {
class GameObject;
class SpriteRenderer;
class Transform;
}  // namespace engine

namespace game {

/// The base of the 2 × 2 furniture pieces: the block is its own cell, the
/// one to the right, below and below right; it covers itself, so the reveal
/// check never removes it; removal frees the four cells.
class FurnitureObstacle : public MultiGridObstacle {
public:
    FurnitureObstacle() = default;
    FurnitureObstacle(const FurnitureObstacle&) = default;

    using MultiGridObstacle::InitData;
    /// Fills the block, then the multi-cell set-up.
    void InitData() override;
    /// The obstacle removal, then the cells freed.
    void DestroyBehaviour() override;
    using MultiGridObstacle::CanBeFlyTarget;
    /// Fewer bombs aimed at the block than parts left, or this bomb is one of them.
    bool CanBeFlyTarget(int id) override;
    bool CanBeFlyTarget(Square* sq, int instaceId) override;

    /// Parts not yet broken.
    virtual int PartsLeft() const = 0;

protected:
    /// Fly bombs aimed at the block's cells.
    int AimedBombs() const;
    bool AimedBy(int id) const;
    /// Plays "shake" from its start on the root animator.
    void Shake();
    /// The block's centre from its own cell's position.
    glm::vec3 Centre(float offset) const;
};

/// The shoe cabinet (element 2141): one step per entry of `attackLayers`;
/// steps 0 and 5 are doors, every other step a shoe that flies to the target.
class ObsShoeCabinet : public FurnitureObstacle {
public:
    static void Register();

    ObsShoeCabinet();
    ObsShoeCabinet(const ObsShoeCabinet&) = default;

    engine::Ref<engine::Transform> layerRoot;
    /// In the order they are broken.
    std::vector<engine::SpriteRenderer*> attackLayers;
    int curAttactTimes = 0;
    bool playingSound = false;

    using FurnitureObstacle::InitData;
    void InitData() override;
    void SideImpact(int elemId) override;
    void DestroyBlock(int instanceId) override;
    int PartsLeft() const override;
    void SetUIIconTransform(TargetItem& target) override;
    void DestroyLayer();

    void Deserialize(const engine::SerializedObject& fields) override;
    void OnCloned(const engine::CloneMap& map) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    /// Steps at which one effect or one match counts once.
    bool IsDoorStep() const;
};

/// The nail-polish rack (element 2151): four bottles, one per cell, each of
/// a colour in `obsInfo.insideIds` (0: any colour).
class ObsNailPolish : public FurnitureObstacle {
public:
    static void Register();

    ObsNailPolish();
    ObsNailPolish(const ObsNailPolish&) = default;

    engine::Ref<engine::Transform> ballRoot;
    std::vector<engine::SpriteRenderer*> balls;
    std::vector<int> attackableIndexes;

    using FurnitureObstacle::InitData;
    void InitData() override;
    void SideImpact(int elemId) override;
    void DestroyBlockAtIndex(int instanceId, int index) override;
    using FurnitureObstacle::CanBeFlyTarget;
    bool CanBeFlyTarget(Square* sq, int instaceId) override;
    int PartsLeft() const override { return static_cast<int>(attackableIndexes.size()); }
    void DestroyBall(int index);

    void Deserialize(const engine::SerializedObject& fields) override;
    void OnCloned(const engine::CloneMap& map) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    bool IsBroken(int index) const;
    /// A remaining bottle drawn with the level's generator; −1 when none.
    int DrawRemaining();
};

/// The sculpture (element 2161): four layers, hits only, counted once.
class ObsSculpture : public FurnitureObstacle {
public:
    static void Register();

    ObsSculpture();
    ObsSculpture(const ObsSculpture&) = default;

    engine::Ref<engine::Transform> layerRoot;
    /// Image k shows while k + 1 layers remain.
    std::vector<engine::GameObject*> safesLayers;

    using FurnitureObstacle::InitData;
    void InitData() override;
    void SideImpact(int /*elemId*/) override {}
    void DestroyBlock(int instanceId) override;
    void RefreshLayer() override;
    int PartsLeft() const override { return layerCount; }
    void DestroyLayer();

    void Deserialize(const engine::SerializedObject& fields) override;
    void OnCloned(const engine::CloneMap& map) override;

protected:
    void Awake() override;
    void OnDestroy() override;
};

/// The wine cooler (element 2171): six bottles, each counted.
class ObsWineCooler : public FurnitureObstacle {
public:
    static void Register();

    ObsWineCooler();
    ObsWineCooler(const ObsWineCooler&) = default;

    engine::Ref<engine::Transform> layerRoot;

    using FurnitureObstacle::InitData;
    void InitData() override;
    void SideImpact(int elemId) override;
    void DestroyBlock(int instanceId) override;
    /// Shows the bottles left; never removes the cooler.
    void RefreshLayer() override;
    int PartsLeft() const override { return layerCount; }
    void DestroyLayer();

    void Deserialize(const engine::SerializedObject& fields) override;
    void OnCloned(const engine::CloneMap& map) override;

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace game
