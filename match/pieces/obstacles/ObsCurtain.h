#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "core/events/MessageCenter.h"
#include "engine/Coroutine.h"
#include "engine/Object.h"
#include "match/pieces/obstacles/MultiGridObstacle.h"

namespace engine {
class GameObject;
class Sprite;
class SpriteMask;
class SpriteRenderer;
class Transform;
}  // namespace engine

namespace game {

/// The curtain (element 2121, scene type "Match.ObsCurtain"): hangs over a
/// block of cells and takes the destroyed pieces of the element it waits
/// for (`obsInfo.incId`) until its count runs out; then its chain breaks,
/// the cloth rolls up and the cells are freed. Hits do nothing to it.
class ObsCurtain : public MultiGridObstacle {
public:
    static void Register();

    ObsCurtain();
    ObsCurtain(const ObsCurtain&) = default;

    static constexpr float kCell = 1.09f;
    /// Seconds an arrival's sway lasts.
    static constexpr float kSwayTime = 1.3f;
    /// Drawing order of the first curtain's line; the next ones follow.
    static constexpr int kLineOrderBase = 214;

    // Cloth layout, in the curtain's units (one cell is 1.09).
    float leftWidth = 0.3f;
    float rightWidth = 0.3f;
    float middleWidth = 0.0f;
    float topHeight = 0.9f;
    float bottomHeight = 0.4f;
    float centerHeight = 0.0f;
    /// The first sprite of each list gives its band's current size.
    std::vector<engine::Ref<engine::SpriteRenderer>> centerList;
    std::vector<engine::Ref<engine::SpriteRenderer>> middleList;
    std::vector<engine::Ref<engine::SpriteRenderer>> bottomList;
    std::vector<engine::Ref<engine::SpriteRenderer>> topList;
    engine::Ref<engine::Transform> leftGroup;
    engine::Ref<engine::Transform> middleGroup;
    engine::Ref<engine::Transform> rightGroup;
    /// Icon, counter and chain line; its animator is the obstacle's root animator.
    engine::Ref<engine::GameObject> unlockRoot;
    engine::Ref<engine::SpriteMask> mask;
    engine::Ref<engine::SpriteRenderer> srUnlockType;
    engine::Ref<engine::SpriteRenderer> srChain;
    /// Its sorting order gives each curtain its own depth.
    engine::Ref<engine::SpriteRenderer> srLine;
    engine::Ref<engine::SpriteRenderer> srTen;
    engine::Ref<engine::SpriteRenderer> srOne;
    /// Where taken pieces fly, in match-interface space.
    glm::vec3 unlockPosInUI{0.0f};
    bool isSwaying = false;
    float rollbackSpeed = 5.0f;

    int LeftUnlockCount() const { return leftUnlockCount; }
    /// Stores the count and redraws the digits.
    void SetLeftUnlockCount(int value);

    using MultiGridObstacle::InitData;
    /// Lays the curtain out over its block, registers it and shows the counter.
    void InitData() override;
    using MultiGridObstacle::CanBeFlyTarget;
    /// True while it still waits for pieces.
    bool CanBeFlyTarget(int id) override;
    void ResetOrder() override;
    void SetSortingOrder(int order) override;
    void SetSortingLayer(const std::string& layerName) override;

    /// Offered a destroyed piece; true when the curtain took it (an icon then flies in).
    virtual bool CheckUnlock(BaseElement* item);
    /// Starts the roll-up.
    void RollbackCurtain();
    /// Keeps the icon's position in match-interface space.
    void GameBoardShowed(BaseMsg& msg);

    /// Shows `value` with one or two digits.
    void SetLeftCount(int value);
    /// The digit sprite of `num` (0 to 9), or null.
    engine::Sprite* LoadNumber(int num) const;
    void ShowCollectEffect();
    /// Removes the curtain: effects, cells freed, back to the pool.
    void PlayBrokenEffect();
    void SetMaskOrder();
    void InitPosition();
    /// Size 1.09 × 1.09 at local position 0.
    void ResetSrState(engine::SpriteRenderer* sr);
    /// One icon came in: sway, sparkle, counter; the last one breaks the chain.
    void OnIconArrived();

    engine::Routine ITextMeshFadeOut();
    engine::Routine IRollback();

    void Deserialize(const engine::SerializedObject& fields) override;
    void OnCloned(const engine::CloneMap& map) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    /// Leaves the controller's registry when destroyed from outside.
    void OnDestroy() override;

private:
    /// Cell (row i, column j) of the block from its own cell; null off the board.
    Square* BlockCell(int i, int j) const;
    /// One band's step of the roll-up; returns true when the curtain is gone.
    bool RollStep(float s);

    int leftUnlockCount = 0;
    MsgListener boardShowed_;
    /// Bumped by each InitData, so a pending sway end of an earlier life does nothing.
    int life_ = 0;
};

}  // namespace game
