#pragma once

#include "engine/Coroutine.h"
#include "match/pieces/obstacles/MultiGridObstacle.h"

namespace engine {
class Animator;
class SpriteRenderer;
}  // namespace engine

namespace game {

/// A letter obstacle (elements 2111 to 2113): a multi-cell picture hidden
/// under covering obstacles of `coverElemId`, revealed and collected once
/// none of its cells holds one. Hits do nothing to it; fly bombs go to its covers.
class ObsLetter : public MultiGridObstacle {
public:
    ObsLetter() = default;
    ObsLetter(const ObsLetter&) = default;

    using MultiGridObstacle::InitData;
    /// The placeholders, then the controller's registry.
    void InitData() override;
    BaseElement* GetFlyTarget() override;
    /// The first cover obstacle of `sq`, or null.
    BaseElement* GetFlyTarget(Square* sq) override;
    using MultiGridObstacle::CanBeFlyTarget;
    bool CanBeFlyTarget(int id) override;
    bool CanBeFlyTarget(Square* sq, int instaceId) override;
    /// Collected: counted, off the board, cells freed, unregistered.
    void DestroyBehaviour() override;

protected:
    /// Cell (row i, column j) of the block from its own cell; null off the board.
    Square* BlockCell(int i, int j) const;
    void Collect();
    void OnDestroy() override;

private:
    bool collected_ = false;
};

/// Two cells: its own and the one to the right, or below when standing.
class ObsLetter_1 : public ObsLetter {
public:
    static void Register();
    ObsLetter_1();
    ObsLetter_1(const ObsLetter_1&) = default;

    engine::Ref<engine::SpriteRenderer> srObsIcon;

    using ObsLetter::InitData;
    void InitData() override;
    void SetUIIconTransform(TargetItem& target) override;
    void Deserialize(const engine::SerializedObject& fields) override;
    void OnCloned(const engine::CloneMap& map) override;

protected:
    void Awake() override;
};

/// A 2 × 2 block.
class ObsLetter_2 : public ObsLetter {
public:
    static void Register();
    ObsLetter_2();
    ObsLetter_2(const ObsLetter_2&) = default;

    using ObsLetter::InitData;
    void InitData() override;
    void SetUIIconTransform(TargetItem& target) override;

protected:
    void Awake() override;
};

/// 1 × 2 lying or 2 × 1 standing, or 2 × 4 / 4 × 2 in its large form
/// (`obsInfo.status` non-zero); plays a collect animation before it is taken.
class ObsLetter_3 : public ObsLetter {
public:
    static void Register();
    ObsLetter_3();
    ObsLetter_3(const ObsLetter_3&) = default;

    engine::Ref<engine::Animator> collectAnim;
    engine::Ref<engine::SpriteRenderer> srObsIcon;
    int typeScale = 1;

    using ObsLetter::InitData;
    void InitData() override;
    /// Holds the collecting count up and starts the collect animation.
    void DestroyBehaviour() override;
    void SetUIIconTransform(TargetItem& target) override;
    engine::Routine IDelayCollect();
    /// Animation events.
    void PlayParticle();
    void OnAnimComplete();

    void Deserialize(const engine::SerializedObject& fields) override;
    void OnCloned(const engine::CloneMap& map) override;

protected:
    void Awake() override;

private:
    bool animating_ = false;
};

}  // namespace game
